// A life played by the headless driver: what the play screen does on each
// plot, and the answer policy of the screens it stands in for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/architecture/QXArchitecture.h"
#include "game/core/chapter/ChapterManagerModel.h"
#include "game/core/play/HeadlessPlayDriver.h"
#include "game/core/seams/ViewParams.h"
#include "game/core/userdata/UserDataManager.h"
#include "tests/support/game/PlotEngineSupport.h"

namespace {

using namespace PlotEngineTest;
using App::Runtime::HeadlessPlayDriver;
using App::Runtime::PlotManager;
using cfg::TypeEvent;

// Handlers as the plot events open their screens.
struct Choice : App::Runtime::PlotEvent {
  // Passes on the row together with two parallel lists: entry i of ListEvent is the plot that
  // option i of ListSelect leads to. plotDefine is a plain pointer to the table's own row, so the
  // table has to outlive the open choice.
  void DoAction(const PlotDefine& plot) override {
    auto param = std::make_shared<App::Runtime::View::SelectEventViewParam>();
    param->plotDefine = &plot;
    param->ListEvent = plot.ListEvent();
    param->ListEventContent = plot.ListSelect();
    App::Runtime::Seams::PlotEventScreens::Get()->OpenSelectEvent(param);
  }
  bool AnswersLater() const override { return true; }
};
struct Shop : App::Runtime::PlotEvent {
  // Reads the first two ListEvent entries by index, so a row given to this handler needs at least
  // two. Here the second one is where the life goes on when nothing is bought: row 5 lists 50 and
  // 6, and 6 is shown next.
  void DoAction(const PlotDefine& plot) override {
    auto param = std::make_shared<App::Runtime::View::BuyItemViewParam>();
    param->plots = {plot.ListEvent()[0], plot.ListEvent()[1]};
    param->title = "驾驭恶灵";
    App::Runtime::Seams::PlotEventScreens::Get()->OpenBuyItem(param);
  }
  bool AnswersLater() const override { return true; }
};
struct Success : App::Runtime::PlotEvent {
  // The plot itself is ignored; IsSucc alone makes the driver end with Outcome::Success.
  void DoAction(const PlotDefine&) override {
    auto param = std::make_shared<App::Runtime::View::FinishViewParam>();
    param->IsSucc = true;
    App::Runtime::Seams::ScreenFlow::Get()->OpenFinishView(param);
  }
  bool AnswersLater() const override { return true; }
};
// Claims a later answer but overrides no DoAction to open a screen, which is the situation the
// driver has to report as a stall.
struct Silent : App::Runtime::PlotEvent {
  bool AnswersLater() const override { return true; }
};

class HeadlessPlayDriverTest : public EngineFixture {
 protected:
  // Lays out a life of four year indexes: plot 1 at 0, the choice 2 at 1, the shop 5 at 2 and the
  // ending 7 at 3. Plots 3, 4, 6 and 50 have a Pid and are reached through the ListEvent of 2 or
  // 5, not by the year.
  void BuildPlots(GameTest::TestConfig& c) override {
    using Main = cfg::Plot::Plot_1_1;
    c.Add<cfg::Plot::PlotEffect>(EffectRow(1, cfg::PlotEffectType::ADDSTONE, {100}));
    c.Add<cfg::Plot::PlotEffect>(EffectRow(2, cfg::PlotEffectType::SETPERIOD, {1002}));
    c.Add<Main>(PlotRow(1, 0, {"出生"}))->SetEffects({1});
    c.Add<Main>(EventRow(2, 1, TypeEvent::SelectAB, {3, 4}))->SetListSelect({"开门", "蒙头"});
    for (std::int32_t id : {3, 4, 6, 50}) {
      auto row = PlotRow(id, 1, {"后来" + std::to_string(id)});
      row->SetPid(1);
      // Only the second option carries an effect, so taking it shows up as a change of period to
      // 1002.
      if (id == 4) row->SetEffects({2});
      c.Add<Main>(row);
    }
    c.Add<Main>(EventRow(5, 2, TypeEvent::TreasureDrawCard, {50, 6}));
    c.Add<Main>(EventRow(7, 3, TypeEvent::Succ, {}));
    auto endings = std::make_shared<cfg::ChapterManager::ChapterEndingCfg>();
    endings->SetId(1);
    endings->SetEndingList({7});
    c.Add<cfg::ChapterManager::ChapterEnding>(endings);
    // Plot 3 is locked behind weapon 77, which no test here grants. The first option of the choice
    // is therefore closed, and the first open one is plot 4.
    auto lock = std::make_shared<cfg::PlotLockCfg>();
    lock->SetID(3);
    auto weapon = std::make_shared<cfg::PlotLockWeaponType>();
    weapon->SetWeaponId(77);
    lock->SetType({weapon});
    c.Add<cfg::PlotLock>(lock);
  }
  void SetUp() override {
    EngineFixture::SetUp();
    Storage();
    MakeFull();
    Plots().SetEventHandler(TypeEvent::SelectAB, std::make_shared<Choice>());
    Plots().SetEventHandler(TypeEvent::TreasureDrawCard, std::make_shared<Shop>());
    Plots().SetEventHandler(TypeEvent::Succ, std::make_shared<Success>());
    driver->Install();
    ASSERT_TRUE(HeadlessPlayDriver::SetUpNewLife(1, std::nullopt));
  }
  // The driver leaves the seams before the base fixture takes the world down. A test may already
  // have uninstalled it, so Uninstall has to bear a second call.
  void TearDown() override {
    driver->Uninstall();
    EngineFixture::TearDown();
  }
  // The limit of 50 steps turns a life that never ends into a failed expectation instead of a
  // hang; the full life here has six lines.
  void Play() {
    driver->Begin(false);
    for (int i = 0; i < 50 && !driver->IsOver(); ++i) driver->Next();
  }
  // A step whose line has no plot counts as id 0, which keeps the positions equal to those in
  // Steps().
  std::vector<std::int32_t> ShownIds() const {
    std::vector<std::int32_t> ids;
    for (const auto& s : driver->Steps()) ids.push_back(s.line.plot != nullptr ? s.line.plot->ID() : 0);
    return ids;
  }

  std::shared_ptr<HeadlessPlayDriver> driver = std::make_shared<HeadlessPlayDriver>();
};

TEST_F(HeadlessPlayDriverTest, ALifeTakesTheFirstOpenOptionBuysNothingAndEnds) {
  Play();
  EXPECT_EQ(driver->GetOutcome(), HeadlessPlayDriver::Outcome::Success);
  EXPECT_EQ(ShownIds(), (std::vector<std::int32_t>{1, 2, 4, 5, 6, 7}));
  const auto& steps = driver->Steps();
  EXPECT_EQ(steps[0].effects, (std::vector<std::string>{"金币+100"}));
  EXPECT_EQ(steps[0].line.attrText, "（金币+100）");
  // The answer to a choice is recorded on the line that follows it: step 2 is plot 4, so it holds
  // the option picked at plot 2 and then plot 4's own effect. Leaving the shop at plot 5 likewise
  // appears on step 4, plot 6.
  EXPECT_EQ(steps[2].effects, (std::vector<std::string>{"选择:蒙头", "境界:通灵"}));
  EXPECT_EQ(steps[4].effects, (std::vector<std::string>{"离开:驾驭恶灵"}));
  EXPECT_EQ(steps[5].year, 3);
  // The success plot is a reached ending of the chapter, at its index.
  auto* chapters = App::Runtime::QXArchitecture::Interface().GetModel<App::Runtime::ChapterManagerModel>();
  ASSERT_NE(chapters, nullptr);
  EXPECT_TRUE(chapters->GetPassedEndingDict().at(7));
  EXPECT_EQ(chapters->GetEndingIndexDict().at(7), 3);

  HeadlessPlayDriver::Step line;
  line.year = 3;
  line.line.text = "雾";
  line.line.attrText = "（金币+100）";
  line.effects = {"金币+100", "选择:蒙头"};
  EXPECT_EQ(HeadlessPlayDriver::LineText(line), "  3  0      雾（金币+100）  | 金币+100, 选择:蒙头");
  // Without effects the separator bar must go too, not just the list after it.
  line.effects.clear();
  EXPECT_EQ(HeadlessPlayDriver::LineText(line), "  3  0      雾（金币+100）");
}

TEST_F(HeadlessPlayDriverTest, EachLineIsRecordedAsSeenAndTheRunSaved) {
  Play();
  const auto& history = *App::Runtime::UserDataManager::Instance()->plotUserData;
  // The list of this life and the list of the account agree only because the account starts with
  // no plots seen.
  EXPECT_EQ(history.EachGamePlots, (std::vector<std::int32_t>{1, 2, 4, 5, 6, 7}));
  EXPECT_EQ(history.plots, history.EachGamePlots);
  EXPECT_TRUE(Storage().Record().IsHasSave);
  EXPECT_EQ(Storage().Record().PlotDefineID, 7);
  EXPECT_EQ(Storage().Record().ContentIndex, 3);
  EXPECT_EQ(Plots().PlotKillPlayBackQueue.size(), 6u);
  EXPECT_EQ(Plots().PlotKillPlayBackQueue.front().AttrText, "（金币+100）");
}

TEST_F(HeadlessPlayDriverTest, ARestoredLifeShowsItsPlotOnceWithoutItsEffects) {
  driver->Begin(false);
  driver->Uninstall();  // the first play screen closes
  // Read after plot 1 was shown, so it already includes the 100 gold of effect 1. Applying the
  // effect again on resuming would leave the life 100 richer.
  const std::int32_t stone = Life().stone();
  // The engine is cleared before the save is loaded; in the other order the reset would wipe what
  // was just restored.
  Plots().ResetValue();
  Storage().UseData();
  auto resumed = std::make_shared<HeadlessPlayDriver>();
  resumed->Install();
  resumed->Begin(true);
  ASSERT_EQ(resumed->Steps().size(), 1u);
  EXPECT_EQ(resumed->Steps()[0].line.plot->ID(), 1);
  EXPECT_TRUE(resumed->Steps()[0].effects.empty());
  EXPECT_EQ(resumed->Steps()[0].line.attrText, "（金币+100）");
  EXPECT_EQ(Life().stone(), stone);
  // TearDown only knows the fixture's own driver, so this second one has to be taken out here.
  resumed->Uninstall();
}

TEST_F(HeadlessPlayDriverTest, AnEventThatNobodyAnswersStallsTheLife) {
  // Replaces the Choice handler from SetUp, so the life gets as far as plot 2 and no screen opens
  // there.
  Plots().SetEventHandler(TypeEvent::SelectAB, std::make_shared<Silent>());
  Play();
  EXPECT_EQ(driver->GetOutcome(), HeadlessPlayDriver::Outcome::Stalled);
  EXPECT_EQ(driver->EndDetail(), "plot 2: the step showed nothing and nothing answers it");
}

TEST_F(HeadlessPlayDriverTest, EveryOptionLockedStallsTheLife) {
  driver->Begin(false);
  auto only = Plots().MainPlot()->GetOrDefault(2);
  auto param = std::make_shared<App::Runtime::View::SelectEventViewParam>();
  param->plotDefine = only;
  // Leaves just the locked plot 3 on offer. The screen is opened directly, because the table's own
  // row also offers plot 4.
  param->ListEvent = {3};
  driver->OpenSelectEvent(param);
  EXPECT_EQ(driver->GetOutcome(), HeadlessPlayDriver::Outcome::Stalled);
  EXPECT_EQ(driver->EndDetail(), "plot 2: the choice has no open option");
}

TEST_F(HeadlessPlayDriverTest, ALifeWithoutAPlotForTheYearEndsOnTheData) {
  Plots().SetEventHandler(TypeEvent::Succ, nullptr);  // the ending plot is passed over
  Play();
  EXPECT_EQ(driver->GetOutcome(), HeadlessPlayDriver::Outcome::NoPlot);
  EXPECT_EQ(driver->EndDetail(), "no plot to show at year index 4");
  // The failure is itself recorded as a last step, with the error text in place of a plot's
  // content. The rows end at index 3, so the first year without one is index 4.
  EXPECT_TRUE(driver->Steps().back().line.error);
  EXPECT_EQ(driver->Steps().back().line.text, "没有找到相应的剧情");
  EXPECT_EQ(driver->Steps().back().line.years, "异常");
}

}  // namespace
