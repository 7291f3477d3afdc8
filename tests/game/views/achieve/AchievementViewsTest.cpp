// The achievement screens over the sample content from the real game start:
// tabs and counts, the canvas three frames after each showing, rows with the
// local unlock date, the title picker in both modes and its answer to the
// attribute assignment, and the clue screen's panel heights and purchases.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/achieve/AchievementModel.h"
#include "game/systems/achieve/AchievementSystem.h"
#include "game/views/achieve/AchievementClueView.h"
#include "game/views/achieve/AchievementMainView.h"
#include "game/views/achieve/AchievementView.h"
#include "game/views/achieve/ActiveAchieveView.h"
#include "game/views/chapter/ChapterSelectView.h"
#include "game/views/hub/MainCityView.h"
#include "game/views/setup/AssignAttrView.h"
#include "game/views/setup/HeroineSelectView.h"
#include "game/views/setup/ImmortalSelectView.h"
#include "platform/render/Material.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIMaterial.h"
#include "tests/support/game/ScreenFixture.h"

namespace LifeScreensTest {
namespace {

using namespace App::Runtime;
using namespace App::Runtime::View;

// The local zone of a player in China for the test's life, restored after.
class ChinaTime {
 public:
  // Puts the process on UTC+8 by way of the TZ variable. The old value is copied into a string
  // first, because the pointer from getenv may not survive the setenv that follows.
  ChinaTime() {
    if (const char* tz = std::getenv("TZ")) _old = tz;
    // POSIX writes the offset as what is added to local time to reach UTC, so the zone eight hours
    // east of Greenwich carries a minus sign: 07:30 local - 8 h = 23:30 UTC the day before.
    setenv("TZ", "CST-8", 1);
    // The C library reads TZ into its own state here; local-time conversions such as localtime_r
    // need not look at the variable again by themselves.
    tzset();
  }
  // Puts back exactly what was there: an unset TZ is unset again rather than left as an empty
  // string, which is a different setting. The closing tzset applies either outcome to the C
  // library.
  ~ChinaTime() {
    if (_old) {
      setenv("TZ", _old->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  // Empty when TZ was not set at all, which keeps that case apart from a TZ set to "".
  std::optional<std::string> _old;
};

// Starts the game before each test and gives short ways to the achievement system, its model and
// the main screen's rows. The tests change state through the system, the model or a tap, then read
// the widgets' text and active flags.
class AchievementViewsTest : public GameTest::ScreenFixture {
 protected:
  void SetUp() override {
    GameTest::ScreenFixture::SetUp();
    Start();
  }
  static AchievementSystem& Achieve() { return *QXArchitecture::Interface().GetSystem<AchievementSystem>(); }
  static AchievementModel& Model() { return *QXArchitecture::Interface().GetModel<AchievementModel>(); }
  static AchievementMainViewController& Of(const AchievementMainView& v) {
    return *v.ControllerAs<AchievementMainViewController>();
  }
  // Searches the rows the scroll view currently shows, so an id of another group gives null.
  // Callers assert the result, or expect null-free rows, right after choosing the tab.
  static AchievementViewItem* RowOf(const AchievementMainView& v, std::int32_t id) {
    for (auto* item : Of(v).scrollView->Shown())
      if (item->RowId() == id) return item;
    return nullptr;
  }
  static std::string Text(const Engine::Ref<Engine::Text>& t) { return t ? t->text() : "<none>"; }
  // Unlocks at a given instant (the model stamps the clock's time).
  void UnlockAt(double unixSeconds, std::vector<std::int32_t> ids) {
    Clock().Set(unixSeconds);
    Achieve().AddPersistAchievement(ids);
    Pump(3);
  }
  // The expected counter, worked out from the system's list rather than from the screen: with two
  // of five rows unlocked it gives "2/5".
  static std::string CountOf(std::int32_t group) {
    const auto rows = Achieve().getListByType(group);
    const auto unlocked = std::count_if(rows.begin(), rows.end(), [](const auto* r) { return r->IsUnlock(); });
    return std::to_string(unlocked) + "/" + std::to_string(rows.size());
  }
};

TEST_F(AchievementViewsTest, TabsCountsCanvasAndRowsWithTheLocalUnlockDate) {
  // Declared first so that the zone is in force when the rows format their dates and until the
  // test ends. Under UTC the same instant would read 2024/2/29.
  ChinaTime china;
  // 2024-02-29 23:30 UTC is 2024-03-01 07:30 in UTC+8.
  UnlockAt(1709249400.0, {3, 7});
  auto view = Await(UI()->OpenView<AchievementMainView>());
  ASSERT_NE(view, nullptr);
  AchievementMainViewController& c = Of(*view);
  EXPECT_FALSE(c.canvas->enabled()) << "off until three frames after the showing";
  // One frame is too early. The next pump brings the total since the opening to kCanvasFrames + 2,
  // which leaves a margin past the moment of enabling.
  Pump(1);
  EXPECT_FALSE(c.canvas->enabled());
  Pump(AchievementMainView::kCanvasFrames + 1);
  EXPECT_TRUE(c.canvas->enabled());

  ASSERT_EQ(view->TabList.size(), 3u);
  // Groups count from 1 while TabList counts from 0, so group 2 is TabList[1] in the taps below.
  for (std::int32_t g = 1; g <= 3; ++g) EXPECT_EQ(view->Counts().at(g), CountOf(g)) << g;
  EXPECT_EQ(c.CountText->text(), CountOf(1));
  EXPECT_EQ(c.scrollView->Items().size(), Achieve().getListByType(1).size());

  AchievementViewItem* unlocked = RowOf(*view, 3);
  ASSERT_NE(unlocked, nullptr);
  // Month and day are written without leading zeros.
  EXPECT_EQ(Text(unlocked->statusTime), "<color=#FFFFFF>2024/3/1</color>") << "the player's date, not UTC's";
  EXPECT_EQ(Text(unlocked->tipText), "您已解锁");
  // An unlocked icon has no material of its own; the locked row below must have one, so the pair
  // tells the two looks apart.
  EXPECT_EQ(Engine::UIMaterial::Of(unlocked->Icon.Get()), nullptr);
  EXPECT_TRUE(unlocked->title->sceneObject()->activeSelf()) << "a title row";
  EXPECT_TRUE(unlocked->attrText->sceneObject()->activeSelf()) << "with cumulative effects";
  // Id 2 was not among the ids unlocked above, and belongs to group 1, the group shown first.
  AchievementViewItem* locked = RowOf(*view, 2);
  ASSERT_NE(locked, nullptr);
  EXPECT_EQ(Text(locked->tipText), "<color=#8C8C8C>尚未解锁</color>");
  EXPECT_NE(Engine::UIMaterial::Of(locked->Icon.Get()), nullptr) << "the template's grey look";
  EXPECT_FALSE(locked->title->sceneObject()->activeSelf()) << "not a title";
  EXPECT_FALSE(locked->statusTime->sceneObject()->activeSelf());

  // Group 2: the tab, its mark, its count and its rows; a row with clues.
  Tap(Engine::Ref<Engine::Button>(view->TabList[1]->sceneObject()->GetComponent<Engine::Button>()));
  EXPECT_EQ(view->iType, 2);
  EXPECT_EQ(c.CountText->text(), CountOf(2));
  EXPECT_FALSE(c.AchievementTypeTransform[0]->sceneObject()->activeSelf());
  EXPECT_TRUE(c.AchievementTypeTransform[1]->sceneObject()->activeSelf());
  // The chosen tab is marked by its image's alpha, 1 against 0, not by switching the tab object
  // off; the tab must stay active to be tapped.
  EXPECT_FLOAT_EQ(view->TabList[1]->sceneObject()->GetComponent<Engine::Image>()->color().a, 1.0f);
  EXPECT_FLOAT_EQ(view->TabList[0]->sceneObject()->GetComponent<Engine::Image>()->color().a, 0.0f);
  AchievementViewItem* withClues = RowOf(*view, 5);
  ASSERT_NE(withClues, nullptr);
  EXPECT_TRUE(withClues->ClueButton->sceneObject()->activeSelf());
  ASSERT_NE(RowOf(*view, 7), nullptr);
  EXPECT_FALSE(RowOf(*view, 7)->ClueButton->sceneObject()->activeSelf());

  // A cached screen shown again starts at group 1, canvas off, then on.
  view->Close();
  Pump(30);
  auto again = Await(UI()->OpenView<AchievementMainView>());
  // Beyond proving the reuse, this keeps `c` meaningful: it was bound to the first showing's
  // controller and is read again below.
  ASSERT_EQ(again, view);
  EXPECT_EQ(again->iType, 1);
  EXPECT_FALSE(c.canvas->enabled());
  Pump(AchievementMainView::kCanvasFrames + 2);
  EXPECT_TRUE(c.canvas->enabled());
}

// Goes through the hub's first button and the title button, so it covers the wiring between the
// screens as well as the picker's mode 2.
TEST_F(AchievementViewsTest, TheHubOpensTheScreenAndTheTitleButtonOpensALookOnlyPicker) {
  UnlockAt(Clock().Now(), {3});
  auto hub = WaitFor<MainCityView>();
  ASSERT_NE(hub, nullptr);
  Tap(hub->ControllerAs<MainCityViewController>()->Btn[0]);
  auto view = WaitFor<AchievementMainView>();
  ASSERT_NE(view, nullptr);
  // Read before the picker opens, so the comparison at the end covers opening, showing and closing
  // it.
  const std::int32_t stored = Model().preSelect;
  Tap(Of(*view).watchBtn, 5);
  auto picker = WaitFor<AchievementView>();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->Type(), 2);
  auto* list = picker->ControllerAs<AchievementViewController>()->scrollview.Get();
  ASSERT_FALSE(list->Shown().empty());
  for (ItemAchievement* row : list->Shown()) {
    EXPECT_FALSE(row->goSelect->activeSelf()) << "no marks when looking";
    EXPECT_FALSE(row->buttonSelect->enabled()) << "rows cannot be tapped";
  }
  picker->OnButtonCloseClick();
  EXPECT_EQ(Model().preSelect, stored) << "looking stores nothing";
}

// Walks from the hub through chapter, immortal and heroine to the attribute assignment. Each tap
// needs the screen before it to have arrived, hence a wait and an assertion between the steps.
TEST_F(AchievementViewsTest, ThePickerChoosesForTheAssignmentScreenAndAReusedPickerChoosesAgain) {
  UnlockAt(Clock().Now(), {3, 7});
  // The set-up up to the attribute assignment.
  auto hub = WaitFor<MainCityView>();
  ASSERT_NE(hub, nullptr);
  Tap(hub->ControllerAs<MainCityViewController>()->Btn[7]);
  auto chapters = WaitFor<ChapterSelectView>();
  ASSERT_NE(chapters, nullptr);
  Tap(chapters->ControllerAs<ChapterSelectViewController>()->Adapter->Cells()[0]->EntryButton);
  auto immortal = WaitFor<ImmortalSelectView>();
  ASSERT_NE(immortal, nullptr);
  Tap(immortal->ControllerAs<ImmortalSelectViewController>()->button1);
  auto heroine = WaitFor<HeroineSelectView>();
  ASSERT_NE(heroine, nullptr);
  Tap(heroine->ControllerAs<HeroineSelectViewController>()->gonextButtonn);
  auto assign = WaitFor<AssignAttrView>();
  ASSERT_NE(assign, nullptr);

  // A look-only opening first, so the reused picker must enable its rows again.
  auto look = OpenAndWait<AchievementView>(std::make_shared<AchievementViewParam>(2));
  look->OnButtonCloseClick();
  Pump(30);

  Tap(assign->ControllerAs<AssignAttrViewController>()->buttonSelectAchieve, 5);
  auto picker = WaitFor<AchievementView>();
  ASSERT_NE(picker, nullptr);
  // Without the same object, the check that the rows are enabled again would pass on a new picker
  // and prove nothing about the reuse.
  ASSERT_EQ(picker, look) << "the cached picker";
  EXPECT_EQ(picker->Type(), 1) << "the assignment screen chooses";
  // The pending choice starts from the stored one, which is why closing without a tap leaves the
  // stored title alone.
  EXPECT_EQ(picker->tempSelectId, Model().preSelect);
  ItemAchievement* target = nullptr;
  for (ItemAchievement* row : picker->ControllerAs<AchievementViewController>()->scrollview->Shown())
    if (row->RowId() == 7) target = row;
  ASSERT_NE(target, nullptr);
  ASSERT_TRUE(target->goActive->activeSelf()) << "unlocked";
  EXPECT_TRUE(target->buttonSelect->enabled());
  Tap(target->buttonSelect);
  EXPECT_EQ(picker->tempSelectId, 7);
  EXPECT_TRUE(target->goSelect->activeSelf());
  // Taken after the row was tapped and before the picker closes, so the rise checked below must
  // come from the closing.
  const int saves = Model().SaveCount();
  Tap(picker->ControllerAs<AchievementViewController>()->buttonClose, 30);
  EXPECT_EQ(Model().preSelect, 7);
  EXPECT_GT(Model().SaveCount(), saves);
  // Searched for rather than compared whole, as the label may hold more than the title's name.
  EXPECT_NE(assign->ControllerAs<AssignAttrViewController>()->textAchieve->text().find("破雾者"), std::string::npos)
      << "the assignment screen shows the new title";

  // Closing without a pick keeps the stored title.
  Tap(assign->ControllerAs<AssignAttrViewController>()->buttonSelectAchieve, 5);
  picker = WaitFor<AchievementView>();
  Tap(picker->ControllerAs<AchievementViewController>()->buttonClose, 30);
  EXPECT_EQ(Model().preSelect, 7);
}

// First the panel's height by number of clues, then two purchases on achievement 5: clue 1 with
// points, clue 2 with gold, after a refused try.
TEST_F(AchievementViewsTest, TheCluePanelFollowsTheClueCountAndCluesAreBoughtWithEitherCurrency) {
  const auto& table = ZEL::App::Config::ConfigManager::Tables().Achievement();
  struct Case {
    std::int32_t id;
    float height;
  };
  // Declared outside the loop because the four-clue check below reads the height through the
  // pointer left by the last pass, that of achievement 12. It relies on the clue screen being
  // reused.
  auto* panel = static_cast<Engine::RectTransform*>(nullptr);
  // Achievement 5 has two clues and 12 has three, so the single entry added to 12 further down
  // makes four.
  for (const Case& k : {Case{6, 532.0f}, Case{5, 908.0f}, Case{12, 1278.0f}}) {
    auto param = std::make_shared<AchievementClueViewParam>();
    param->achievementCfg = table.GetOrDefault(k.id);
    auto view = OpenAndWait<AchievementClueView>(param);
    ASSERT_NE(view, nullptr);
    auto& c = *view->ControllerAs<AchievementClueViewController>();
    panel = c.Panel.Get();
    EXPECT_FLOAT_EQ(panel->sizeDelta().y, k.height) << k.id;
    EXPECT_EQ(c.GridAdapter->Items().size(), Model().GetAchievementClueDict().at(k.id).size());
    view->Close();
    Pump(30);
  }
  // Four clues leave the height as it was.
  Model().GetAchievementClueDict()[12][4] = false;
  auto param = std::make_shared<AchievementClueViewParam>();
  param->achievementCfg = table.GetOrDefault(12);
  auto view = OpenAndWait<AchievementClueView>(param);
  EXPECT_FLOAT_EQ(panel->sizeDelta().y, 1278.0f);
  view->Close();
  Pump(30);
  Model().GetAchievementClueDict()[12].erase(4);

  // Achievement 5: clue 1 costs 10 points or 20 gold.
  Item* points = ItemHelper::GetItemByFlag("Prestige");
  ASSERT_NE(points, nullptr);
  // Emptying the purse before adding 10 makes the balance exactly 10, whatever the start of the
  // game gave. Clue 1 is then just affordable and clue 2, at 20, is not.
  ItemHelper::UseItem(points->ID(), points->LeftNum(), false);
  ItemHelper::AddItem(points->ID(), 10, false);
  param = std::make_shared<AchievementClueViewParam>();
  param->achievementCfg = table.GetOrDefault(5);
  view = OpenAndWait<AchievementClueView>(param);
  auto& c = *view->ControllerAs<AchievementClueViewController>();
  // Held through both purchases, so the refreshes in between must keep the same cell objects for
  // the same clues.
  auto cells = c.GridAdapter->Shown();
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0]->PointCost->text(), "<color=#000000>10</color>") << "black at equality";
  EXPECT_EQ(cells[1]->PointCost->text(), "<color=#FF0000>20</color>");
  // Measured while the clue is still on offer, as the purchase below changes the row's size.
  const float offered = c.GridAdapter->list->LineSizeOf(0);
  Tap(cells[0]->UnlockByPointButton);
  EXPECT_EQ(points->LeftNum(), 0);
  EXPECT_TRUE(Model().GetAchievementClueDict().at(5).at(1));
  // The clue's text is shown and hidden by its parent object, so that is the one to look at.
  EXPECT_TRUE(cells[0]->ClueText->transform()->parent()->sceneObject()->activeSelf());
  EXPECT_FALSE(cells[0]->UnlockByPointButton->sceneObject()->activeSelf());
  EXPECT_LT(c.GridAdapter->list->LineSizeOf(0), offered) << "a bought clue's row is shorter";
  EXPECT_EQ(cells[1]->PointCost->text(), "<color=#FF0000>20</color>") << "the cost follows the count";

  Item* gold = ItemHelper::GetItemByFlag("LingYu");
  ASSERT_NE(gold, nullptr);
  // With no gold left the first tap has to be refused: the clue stays unbought and a toast says
  // why.
  ItemHelper::UseItem(gold->ID(), gold->LeftNum(), false);
  Tap(cells[1]->UnlockByLingYuButton);
  EXPECT_FALSE(Model().GetAchievementClueDict().at(5).at(2));
  EXPECT_NE(std::find(Toasts().begin(), Toasts().end(), "黄金不足"), Toasts().end());
  // The screen is open while the gold arrives, so its label must follow the change without being
  // shown again. The purchase below takes 40: 45 - 40 = 5.
  ItemHelper::AddItem(gold->ID(), 45, false);
  EXPECT_EQ(c.LingYuText->text(), "45") << "the held count follows";
  Tap(cells[1]->UnlockByLingYuButton);
  EXPECT_TRUE(Model().GetAchievementClueDict().at(5).at(2));
  EXPECT_EQ(gold->LeftNum(), 5);
  EXPECT_EQ(c.LingYuText->text(), "5");
  view->Close();
  Pump(30);
  ItemHelper::AddItem(gold->ID(), 1, false);
  // The gold is now 6, so a label still at 5 shows that closing ended the updates.
  EXPECT_EQ(c.LingYuText->text(), "5") << "a closed screen no longer follows";
}

// The expected text comes from the same AlertContent the system offers, so a change of wording in
// the table does not break the test; what is checked is that the popup shows the row named by
// achieveID.
TEST_F(AchievementViewsTest, TheCongratulationPopupShowsTheRowsText) {
  auto param = std::make_shared<ActiveAchieveParam>();
  param->achieveID = 3;
  auto view = OpenAndWait<ActiveAchieveView>(param);
  ASSERT_NE(view, nullptr);
  const auto* row = ZEL::App::Config::ConfigManager::Tables().Achievement().GetOrDefault(3);
  EXPECT_EQ(view->ControllerAs<ActiveAchieveViewController>()->textContent->text(), AchievementSystem::AlertContent(*row));
  EXPECT_FALSE(view->IsSingleton());
}

}  // namespace
}  // namespace LifeScreensTest
