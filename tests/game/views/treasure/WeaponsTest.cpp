// The paranormal item collection and its level screen: categories by
// quality with locks and stars, and the level screen's states.
#include "game/systems/common/SystemEvents.h"
#include "game/systems/fetter/FetterSystem.h"
#include "game/systems/treasure/TreasureModel.h"
#include "game/systems/treasure/TreasureSystem.h"
#include "game/views/treasure/WeaponsBagView.h"
#include "game/views/treasure/WeaponsUpLevelView.h"
#include "tests/game/views/treasure/DetailFixture.h"

namespace SoulScreensTest {
namespace {

using namespace App::Runtime;
using namespace App::Runtime::View;
using ZEL::Core::UI::Widgets::CellType;

// These tests drive the weapons bag and its level screen through the real model, views and
// controllers. They first force an item into a known state by editing the model's unlock list and
// level table directly, then open a screen, pump frames and read the widgets back. The bag is read
// through two helpers, one that collects its category headings and one that brings an item's row
// into view. Model edits alone are not relied on to redraw an open screen, so a refresh event is
// sent or the view is opened again.
class WeaponsTest : public DetailFixture {
 protected:
  static TreasureModel& Model() { return *QXArchitecture::Interface().GetModel<TreasureModel>(); }
  static WeaponsBagViewController* Ctrl(const std::shared_ptr<WeaponsBagView>& v) { return v->ControllerAs<WeaponsBagViewController>(); }
  static std::vector<std::string> Headers(WeaponsGridView& grid) {
    std::vector<std::string> out;
    for (const auto& cell : grid.Data()) {
      auto category = std::dynamic_pointer_cast<CategoryWeaponsModel>(cell->ParentCategory());
      // A heading is added only when it differs from the last one kept, so neighbouring separator
      // rows of one category give one name, while a category that came back later would be listed
      // twice and fail the order check. The empty test must come first, because back() needs an
      // element.
      if (cell->Type() == CellType::IN_ROW_SEPARATING_CATEGORIES && category && (out.empty() || out.back() != category->name))
        out.push_back(category->name);
    }
    return out;
  }
  WeaponsItem* CellOf(WeaponsGridView& grid, std::int32_t id) {
    for (std::size_t i = 0; i < grid.Data().size(); ++i)
      if (grid.Data()[i]->Type() == CellType::VALID && grid.Data()[i]->WeaponsId == id) {
        // An item's widget is asked for only after its row has been scrolled to and frames have
        // run. The index is a position in the full data, separator rows included, not a count of
        // items.
        grid.list->ScrollTo(static_cast<int>(i));
        Pump();
        return grid.ShownItem(static_cast<int>(i));
      }
    // Null means that the current tab's data has no valid cell with this id.
    return nullptr;
  }
};

TEST_F(WeaponsTest, TheCollectionGroupsByQualityWithLocksAndStars) {
  Start();
  const std::int32_t locked = LifeItemOfKind(2, 0)->ID();
  const std::int32_t open = LifeItemOfKind(2, 1)->ID();
  auto& unlocked = Model().UnlockList();
  // The erase drops every copy of the id and does nothing if there is none, so the item is locked
  // whatever list Start() left.
  unlocked.erase(std::remove(unlocked.begin(), unlocked.end(), locked), unlocked.end());
  if (!Model().IsUnLockById(open)) Model().AddUnLockById(open);
  // Level 2 is what the count of two lit stars below rests on.
  Model().LevelDict()[open] = 2;

  auto view = OpenAndWait<WeaponsBagView>();
  Pump(5);
  WeaponsGridView& grid = *Ctrl(view)->GridView;
  EXPECT_EQ(Headers(grid), (std::vector<std::string>{"神话", "传说", "史诗", "普通"}));
  WeaponsItem* cell = CellOf(grid, locked);
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(cell->Mask->activeSelf());
  cell = CellOf(grid, open);
  ASSERT_NE(cell, nullptr);
  EXPECT_FALSE(cell->Mask->activeSelf());
  int lit = 0;
  for (const auto& s : cell->StarObjList) lit += s->activeSelf() ? 1 : 0;
  EXPECT_EQ(lit, 2);
  EXPECT_FALSE(cell->UpTips->activeSelf());

  // The count is taken before the tap, so the later comparison shows that a refresh followed it.
  const auto before = view->RefreshCount();
  Tap(Ctrl(view)->TabContent[3], 5);
  Pump(10);
  EXPECT_EQ(view->iType, 3);
  EXPECT_GT(view->RefreshCount(), before);
  EXPECT_EQ(Headers(grid), std::vector<std::string>{"史诗"});

  Tap(Ctrl(view)->TabContent[0], 5);
  // Tab 3 listed a single category, so tab 0 is chosen first to get the locked item's row back.
  Tap(CellOf(grid, locked)->GoBtn, 3);
  auto level = WaitFor<WeaponsUpLevelView>();
  ASSERT_NE(level, nullptr) << "a locked item opens its level screen too";
}

TEST_F(WeaponsTest, TheLevelScreenShowsLockTopLevelAndStars) {
  Start();
  const std::int32_t item = LifeItemOfKind(2, 0)->ID();
  auto& unlocked = Model().UnlockList();
  unlocked.erase(std::remove(unlocked.begin(), unlocked.end(), item), unlocked.end());
  auto p = std::make_shared<WeaponsUpLevelParam>();
  p->Id = item;
  auto view = OpenAndWait<WeaponsUpLevelView>(p);
  Pump(2);
  auto* c = view->ControllerAs<WeaponsUpLevelViewController>();
  // The three lambdas read the widgets afresh on each call, so the same checks serve the locked,
  // top level and reopened states.
  const auto label = [&] { return c->UpBtn->transform()->Find("label")->sceneObject()->GetComponent<Engine::Text>()->text(); };
  const auto height = [&] { return dynamic_cast<Engine::RectTransform*>(c->MainPanel->transform())->sizeDelta().y; };
  const auto lit = [&] {
    int n = 0;
    for (int i = 0; i < c->StarTransform->childCount(); ++i) n += c->StarTransform->GetChild(i)->sceneObject()->activeSelf() ? 1 : 0;
    return n;
  };
  EXPECT_EQ(label(), WeaponsUpLevelView::kLocked);
  EXPECT_FLOAT_EQ(height(), WeaponsUpLevelView::kShortPanel);

  Model().AddUnLockById(item);
  Model().LevelDict()[item] = 5;
  // The unlock and the level were written straight into the model, so the event is what tells the
  // open screen to redraw.
  ZEL::Event::TypeEventSystem::Global().Send(WeaponRefreshEvent{});
  Pump(2);
  EXPECT_EQ(lit(), 5);
  // The top level texts are checked only if the configuration makes level 5 this item's maximum.
  if (Model().IsMaxLevelById(item)) {
    EXPECT_EQ(label(), WeaponsUpLevelView::kTopStar);
    EXPECT_FLOAT_EQ(height(), WeaponsUpLevelView::kShortPanel);
  }
  Model().LevelDict()[item] = 2;
  // No event follows the change to level 2; opening the view again must pick it up. The lambdas
  // still use the controller fetched at the first opening, so these checks depend on the view
  // being reused.
  view = OpenAndWait<WeaponsUpLevelView>(p);
  Pump(2);
  EXPECT_EQ(lit(), 2) << "after one at level 5";
  EXPECT_FLOAT_EQ(height(), WeaponsUpLevelView::kTallPanel);
  EXPECT_EQ(label(), WeaponsUpLevelView::kUpLevel) << "after a locked one and one at the top";
  // Checked before the tap as well, so that the message can only be credited to the button.
  EXPECT_FALSE(Toasted(WeaponsUpLevelView::kCannotRaise));
  Tap(c->UpBtn, 3);
  EXPECT_TRUE(Toasted(WeaponsUpLevelView::kCannotRaise)) << "the level button says why nothing happens";
  EXPECT_EQ(c->MaterialsContent->childCount(), 0);
  const auto* row = QXArchitecture::Interface().GetSystem<TreasureSystem>()->getTreasCfgById(item);
  const bool inSets = !QXArchitecture::Interface().GetSystem<FetterSystem>()->GetFettersCfgList(row->FetterIdList()).empty();
  // The object shows only when none of the item's fetter ids yields a configured entry.
  EXPECT_EQ(c->FetterObj->activeSelf(), !inSets);
}

}  // namespace
}  // namespace SoulScreensTest
