// The tips screen and the other set-up screens (difficulty list, character,
// starting place, maps), driven by taps.
#include <algorithm>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/plot/PlotManager.h"
#include "game/systems/soul/GeneralSoulModel.h"
#include "game/views/common/ViewKit.h"
#include "game/views/hub/MainCityView.h"
#include "game/views/role/StrengthenView.h"
#include "game/views/setup/CharacterSelectView.h"
#include "game/views/setup/ImmortalSelectView.h"
#include "game/views/setup/MapSelectView.h"
#include "game/views/setup/SelectDiffView.h"
#include "game/views/setup/SelectPlaceView.h"
#include "game/views/soul/GeneralSoulBagView.h"
#include "tests/support/game/ScreenFixture.h"

namespace LifeScreensTest {
namespace {

using namespace App::Runtime;
using namespace App::Runtime::View;
using ZEL::App::Config::ConfigManager;

// Opens set-up screens in a started game, presses their widgets and checks the resulting texts,
// locks, run state and next screens. A test calls Start(), opens a view with OpenAndWait, reaches
// its widgets through the view's controller, and lets frames run before it reads the outcome.
// Expected texts come mostly from the loaded config tables, so changed content does not break
// them. The tips tests also rewrite those tables in place while a screen is open. The closing grid
// test checks how a long list reuses its cells.
class StrengthenTest : public GameTest::ScreenFixture {
 protected:
  // Sets the tips' age sections, one per row in table order (the rest of
  // the rows get a section that never qualifies).
  static void SetSections(const std::vector<std::vector<std::int32_t>>& sections) {
    // A reference to the loaded table: an open screen sees the new sections at its next draw, so
    // tests can change them without reopening it.
    auto& rows = ConfigManager::Tables().StrengthTips().DataList();
    // Overwrites all rows, so nothing of an earlier call survives. With {{35, 99}}, row 0 gets
    // that section and the others get {1}, leaving a single candidate at age 35.
    for (std::size_t i = 0; i < rows.size(); ++i)
      rows[i]->RandomSection() = i < sections.size() ? sections[i] : std::vector<std::int32_t>{1};
  }
  // at() throws for a row the table lacks, so a shorter table stops the test instead of reading
  // past the end.
  static std::string TipOf(std::size_t row) { return ConfigManager::Tables().StrengthTips().DataList().at(row)->Desc(); }
  std::shared_ptr<StrengthenView> Open(std::int32_t age) {
    auto param = std::make_shared<StrengthenViewParam>();
    param->LifeNum = age;
    param->CallBack = [this] { ++callbacks; };
    return OpenAndWait<StrengthenView>(param);
  }
  // Starts at 0 in each test, because the test framework builds a new fixture object per test.
  int callbacks = 0;
};

TEST_F(StrengthenTest, TheTipsFollowTheAgeAndTheChangeButtonDrawsANewPair) {
  Start();
  // Ages 0 to 20, 30 to 40 and every age: at 35 the last two, in table order.
  SetSections({{0, 20}, {30, 40}, {}, {7}, {1, 2, 3}});
  // {7} and {1, 2, 3} are not a pair of bounds and do not qualify. That leaves exactly rows 1 and
  // 2 for age 35, which makes the drawn pair predictable.
  auto view = Open(35);
  auto* c = view->ControllerAs<StrengthenViewController>();
  EXPECT_EQ(c->LifeText->text(), "当前享年：35");
  EXPECT_EQ(c->Tips1->text(), TipOf(1));
  EXPECT_EQ(c->Tips2->text(), TipOf(2));
  Tap(c->ChangeTipsBtn);
  // Two candidates leave nothing to choose, so the redraw has to give the same pair in the same
  // order.
  EXPECT_EQ(c->Tips1->text(), TipOf(1));
  EXPECT_EQ(c->Tips2->text(), TipOf(2));

  // Three qualify: two different ones each time.
  SetSections({{}, {30, 40}, {35, 35}});
  // The draw can differ from tap to tap, so the checks accept any two distinct candidates, and
  // eight rounds make a repeated tip likelier to show. The section {35, 35} also qualifies, so
  // both bounds are inclusive.
  for (int i = 0; i < 8; ++i) {
    Tap(c->ChangeTipsBtn, 1);
    const std::string a = c->Tips1->text(), b = c->Tips2->text();
    EXPECT_NE(a, b);
    for (const auto& tip : {a, b}) EXPECT_TRUE(tip == TipOf(0) || tip == TipOf(1) || tip == TipOf(2)) << tip;
  }
  // One qualifies: Tips2 keeps its text; none: Tips1 empty.
  SetSections({{35, 99}});
  // A text that no tip supplies, so finding it afterwards proves that the draw left Tips2 alone.
  c->Tips2->SetText("kept");
  Tap(c->ChangeTipsBtn);
  EXPECT_EQ(c->Tips1->text(), TipOf(0));
  EXPECT_EQ(c->Tips2->text(), "kept");
  SetSections({});
  Tap(c->ChangeTipsBtn);
  EXPECT_EQ(c->Tips1->text(), "");
  Tap(c->CloseBtn, 30);
  EXPECT_FALSE(IsOpen<StrengthenView>());
  // The redraws above must not have run the callback; closing runs it once.
  EXPECT_EQ(callbacks, 1);
}

TEST_F(StrengthenTest, EveryGoToRowClosesTheScreenOnceAndOpensItsTarget) {
  Start();
  auto view = Open(10);
  auto* c = view->ControllerAs<StrengthenViewController>();
  const auto& goTo = ConfigManager::Tables().StrengthGoTo().DataList();
  // The loop below uses one index for both the list and the table, so their sizes must agree
  // first.
  ASSERT_EQ(c->ScrollView->Data().size(), goTo.size());
  for (std::size_t i = 0; i < goTo.size(); ++i) {
    StrengthTipsItem* row = c->ScrollView->ShownItem(static_cast<int>(i));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Title->text(), goTo[i]->Title());
    EXPECT_EQ(row->Desc->text(), goTo[i]->Desc());
  }
  // The list takes inserts and removals through its data.
  c->ScrollView->AddItemsAt(1, {TipsItemData{"新", "新行", {}}});
  Pump(2);
  // The insert moves the table's row 1 to index 2. Removing one row from index 1 brings it back,
  // so the original order is restored before row 0 is tapped.
  EXPECT_EQ(c->ScrollView->ShownItem(1)->Title->text(), "新");
  c->ScrollView->RemoveItemsFrom(1, 1);
  Pump(2);
  EXPECT_EQ(c->ScrollView->ShownItem(1)->Title->text(), goTo[1]->Title());

  // "恶灵": the soul bag.
  Tap(c->ScrollView->ShownItem(0)->GoToBtn, 30);
  EXPECT_FALSE(IsOpen<StrengthenView>());
  // Leaving through a row reports back just as the close button does, and only once although
  // another screen opens.
  EXPECT_EQ(callbacks, 1);
  EXPECT_NE(WaitFor<GeneralSoulBagView>(), nullptr);

  // Without its parameter the screen fills nothing and calls nothing back.
  auto bare = OpenAndWait<StrengthenView>();
  ASSERT_NE(bare, nullptr);
  bare->Close(true);
  Pump(5);
  // Still the 1 from the first showing; a callback from the bare screen would have made it 2.
  EXPECT_EQ(callbacks, 1);
}

class OtherSetUpTest : public GameTest::ScreenFixture {};

TEST_F(OtherSetUpTest, TheDifficultyRowsLockByTheirRowOrTheirPlotAndAnOpenRowStartsTheLife) {
  Start();
  // The hub has to be open first, or the later check that starting a life closes it would prove
  // nothing.
  WaitFor<MainCityView>();
  auto* souls = QXArchitecture::Interface().GetModel<GeneralSoulModel>();
  // Gives the attribute a value of 5, so that the 0 read after opening shows a real clearing.
  souls->AttrsCtrl.AddValue(AttrType::ZSP, 5, "Partner", true);
  auto view = OpenAndWait<SelectDiffView>();
  EXPECT_EQ(souls->AttrsCtrl.GetFinalAttrValue(AttrType::ZSP), 0);  // cleared at showing
  const auto& rows = ConfigManager::Tables().Lock().DataList();
  ASSERT_EQ(view->Rows().size(), 3u);
  ASSERT_EQ(rows.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(view->Rows()[i]->sceneObject()->name(), "ItemDiff" + std::to_string(i + 1));
  EXPECT_FLOAT_EQ(view->ControllerAs<SelectDiffViewController>()->BGRect->sizeDelta().y, 790.0f);
  // Row 1 open, row 2 waits for its plot, row 3 locked by its row.
  EXPECT_FALSE(view->Rows()[0]->IsLock());
  EXPECT_TRUE(view->Rows()[1]->IsLock());
  EXPECT_TRUE(view->Rows()[2]->IsLock());
  EXPECT_TRUE(view->Rows()[1]->objMask->activeSelf());
  EXPECT_EQ(view->Rows()[1]->txtName->text(), rows[1]->Desc());
  view->Rows()[2]->btnClick->Press();
  Pump(3);
  EXPECT_EQ(Toasts().back(), rows[2]->LockDesc());
  EXPECT_TRUE(IsOpen<SelectDiffView>());

  // Once its plot has been shown in any life the row opens, also on a
  // screen shown again.
  UserDataManager::Instance()->plotUserData->plots.push_back(rows[1]->NeedPassPlotID());
  UI()->CloseView<SelectDiffView>();
  Pump(5);
  view = OpenAndWait<SelectDiffView>();
  EXPECT_FALSE(view->Rows()[1]->IsLock());
  EXPECT_FALSE(view->Rows()[1]->objMask->activeSelf());
  // An arbitrary marker, set just before the tap so that any write to ChapterId during the start
  // would show.
  RunState().ChapterId = 7;
  Tap(view->Rows()[1]->btnClick, 10);
  EXPECT_EQ(PlotManager::Instance()->PlotType(), PLOTTYPE::PlotType1);
  EXPECT_EQ(static_cast<int>(RunState().gameDifficult), rows[1]->DiffSet());
  EXPECT_EQ(RunState().ChapterId, 7);  // not touched
  EXPECT_EQ(RunState().PromotionCtrl().CurPeriodDefine()->ID(), ItemDiffComponent::kBirthPeriod);
  EXPECT_FALSE(IsOpen<MainCityView>());
  EXPECT_NE(WaitFor<ImmortalSelectView>(), nullptr);
  EXPECT_FALSE(IsOpen<SelectDiffView>());
}

TEST_F(OtherSetUpTest, TheCharacterAndThePlaceGiveTheirTalentsAndLeadToTheImmortalChoice) {
  Start();
  // Set before the tap because the character screen goes on to the place choice for this plot
  // type; the second half repeats the tap with PlotType2 and nothing opens.
  PlotManager::Instance()->SetPlotType(PLOTTYPE::PlotType1);
  auto view = OpenAndWait<CharacterSelectView>();
  auto* c = view->ControllerAs<CharacterSelectViewController>();
  Tap(c->buttonCharacter2, 10);
  EXPECT_EQ(UserDataManager::Instance()->idCharacter, 1002);
  // A reference to the live list, so the same helper also sees the talents added later by the
  // place choice.
  const auto& talents = RunState().listTalent;
  // Counts how many of the given ids the life holds. A result of 1 for {303, 304} means exactly
  // one of the pair was given, whichever it was; both would give 2.
  const auto has = [&](std::initializer_list<std::int32_t> ids) {
    return std::count_if(ids.begin(), ids.end(),
                         [&](std::int32_t id) { return std::find(talents.begin(), talents.end(), id) != talents.end(); });
  };
  EXPECT_EQ(has({303, 304}), 1);
  EXPECT_EQ(RunState().PromotionCtrl().CurPeriodDefine()->ID(), 1001);
  EXPECT_FALSE(IsOpen<CharacterSelectView>());
  auto place = WaitFor<SelectPlaceView>();
  ASSERT_NE(place, nullptr);
  Tap(place->ControllerAs<SelectPlaceViewController>()->button2, 10);
  EXPECT_EQ(RunState().RolePlace, 1002);
  EXPECT_EQ(has({313, 314}), 1);
  EXPECT_FALSE(IsOpen<SelectPlaceView>());
  EXPECT_NE(WaitFor<ImmortalSelectView>(), nullptr);

  // Another plot type: the character is kept and nothing opens.
  UI()->CloseView<ImmortalSelectView>();
  Pump(5);
  PlotManager::Instance()->SetPlotType(PLOTTYPE::PlotType2);
  view = OpenAndWait<CharacterSelectView>();
  Tap(view->ControllerAs<CharacterSelectViewController>()->buttonCharacter1, 10);
  EXPECT_EQ(UserDataManager::Instance()->idCharacter, 1001);
  // The id went from 1002 to 1001, so the tap was handled and the missing place screen is due to
  // the plot type.
  EXPECT_FALSE(IsOpen<SelectPlaceView>());
}

TEST_F(OtherSetUpTest, EveryMapIsLockedAndAnswersWithTheLockTextOfTheLifesDifficulty) {
  Start();
  RunState().gameDifficult = GameDifficult::NORMAL;
  auto view = OpenAndWait<MapSelectView>();
  auto* c = view->ControllerAs<MapSelectViewController>();
  // Taken once the map screen is open, so an equal count at the end means that no tap opened
  // another screen.
  const std::size_t openings = GameTest::MainViewDouble::Openings().size();
  for (const auto& [button, image, lock] : {std::tuple{c->button1, c->Image1, c->Lock1}, std::tuple{c->button2, c->Image2, c->Lock2},
                                             std::tuple{c->button3, c->Image3, c->Lock3}}) {
    EXPECT_TRUE(lock->sceneObject()->activeSelf());
    // Colour channels run from 0 to 1, so an alpha of 210 out of 255 is about 0.82.
    EXPECT_FLOAT_EQ(image->color().a, 210.0f / 255.0f);
    Tap(button);
    EXPECT_EQ(Toasts().back(), ConfigManager::Tables().Lock().DataList()[1]->Desc());
  }
  EXPECT_TRUE(IsOpen<MapSelectView>());
  EXPECT_EQ(GameTest::MainViewDouble::Openings().size(), openings);
}

}  // namespace
}  // namespace LifeScreensTest

#include "game/views/chapter/ChapterSelectView.h"

namespace LifeScreensTest {
namespace {

using namespace App::Runtime;
using namespace App::Runtime::View;

class ChapterGridTest : public GameTest::ScreenFixture {};

TEST_F(ChapterGridTest, ALongGridKeepsCellsOnlyForTheChaptersInViewAndFillsThemAsTheyScrollIn) {
  Start();
  auto view = OpenAndWait<ChapterSelectView>();
  ASSERT_NE(view, nullptr);
  Pump(60);  // the showing's own scroll ends
  ChapterGridAdapter& grid = *view->ControllerAs<ChapterSelectViewController>()->Adapter;
  std::vector<ChapterGridInfo> items;
  for (int i = 0; i < 60; ++i) {
    // Reuses the first three real items in turn, so item 59 copies item 59 % 3 = 2. Chapter ids
    // therefore repeat, and the numbered brief is what tells the cells apart.
    ChapterGridInfo info = grid.Items().at(static_cast<std::size_t>(i % 3));
    info.ChapterBrief = "第" + std::to_string(i) + "格";
    items.push_back(info);
  }
  grid.SetItems(items);
  Pump(3);
  // Sixty items with at most six live cells: cells must be reused rather than built per item.
  EXPECT_LE(grid.list->cellsAlive(), 6);
  ASSERT_NE(grid.ShownCell(0), nullptr);
  EXPECT_EQ(grid.ShownCell(0)->ChapterBrief->text(), "第0格");
  EXPECT_EQ(grid.ShownCell(59), nullptr);

  grid.SmoothScrollTo(57, 0.2f);
  EXPECT_EQ(grid.ScrollTarget(), 57);
  grid.SmoothScrollTo(3, 0.2f);  // a scroll is running: ignored
  EXPECT_EQ(grid.ScrollTarget(), 57);
  // At roughly 65 frames a second this is about 0.3 s, longer than the 0.2 s scroll. Stopping at
  // 57 also brings the last item, 59, into view.
  Pump(20);
  ASSERT_NE(grid.ShownCell(59), nullptr);
  EXPECT_EQ(grid.ShownCell(59)->ChapterBrief->text(), "第59格");
  EXPECT_EQ(grid.ShownCell(59)->ChapterId(), items[59].ChapterId);
  EXPECT_EQ(grid.ShownCell(0), nullptr);
  EXPECT_LE(grid.list->cellsAlive(), 6);
}

}  // namespace
}  // namespace LifeScreensTest
