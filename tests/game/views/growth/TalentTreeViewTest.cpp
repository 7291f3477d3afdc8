/*
 * Runs the talent trees from the chooser to the grid, the goods panel and the node screen, and
 * compares the shown cells, texts and toasts with the talent system and the inventory. Items in
 * the goods panel are exchanged for a tree's currency, that currency pays for node levels, and a
 * reset pays it back. The fixture holds the system and the controller of the tree opened last,
 * through which the lookups find their cells. Upgrades and tree changes rebuild the grid or the
 * panel, so the tests look cells up again afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/ui/dialogs/AlertView.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/items/StorageItemStore.h"
#include "game/core/storage/StorageManager.h"
#include "game/systems/growth/TalentNode.h"
#include "game/systems/growth/TalentTreeModel.h"
#include "game/systems/growth/TalentTreeSystem.h"
#include "game/views/growth/TalentNodeView.h"
#include "game/views/growth/TalentTreeMainView.h"
#include "game/views/growth/TalentTreeView.h"
#include "game/views/growth/TalentTreeViews.h"
#include "framework/extensions/ColorExtension.h"
#include "platform/render/Material.h"
#include "platform/ui/UIMaterial.h"
#include "platform/ui/controls/EventSystem.h"
#include "tests/support/game/ScreenFixture.h"
#include "tests/support/ViewTaps.h"

namespace LifeScreensTest {
namespace {

using namespace App::Runtime;
using App::Runtime::View::ItemTalentNode;
using App::Runtime::View::TalentElixirHolder;
using App::Runtime::View::TalentNodeView;
using App::Runtime::View::TalentNodeViewController;
using App::Runtime::View::TalentTreeMainView;
using App::Runtime::View::TalentTreeMainViewController;
using App::Runtime::View::TalentTreeView;
using App::Runtime::View::TalentTreeViewController;
using App::Runtime::View::TalentTreeViewParam;
using TreeType = ::cfg::TalentTreeType;

constexpr std::int32_t kGFExp = 4005006;    // currency of the paranormal item tree
constexpr std::int32_t kGFPage = 700101;    // its experience item: one gives 10
constexpr std::int32_t kZFPage = 700102;

// The save store as the inventory reaches it, counting the requests.
class CountingItemStore : public IItemStore {
 public:
  // Passes the wrapped store's own data on, so the inventory works on the same data that SaveData
  // later writes.
  std::shared_ptr<ItemsData> GetItemsData() override { return _store.GetItemsData(); }
  // Counts calls, whether or not the upload is immediate, and still saves, so the inventory
  // behaves as with the plain store.
  void SaveData(bool immediateUpload) override {
    ++requests;
    _store.SaveData(immediateUpload);
  }
  int requests = 0;

 private:
  StorageItemStore _store;
};

// Each test gets the talent system from SetUp, but c stays null until a tree is opened. CellOf and
// GoodsCellOf read it unchecked and see the tree now shown in that screen.
class TalentTreeTest : public GameTest::ScreenFixture {
 protected:
  void SetUp() override {
    GameTest::ScreenFixture::SetUp();
    Start();
    trees = QXArchitecture::Interface().GetSystem<TalentTreeSystem>();
    ASSERT_NE(trees, nullptr);
  }
  // Takes a null parameter as well, which stands for a jump that names no tree. Sets c anew, since
  // a later opening may have another controller.
  std::shared_ptr<TalentTreeView> OpenTree(std::shared_ptr<TalentTreeViewParam> p) {
    auto view = OpenAndWait<TalentTreeView>(std::move(p));
    c = view->ViewObject()->GetComponent<TalentTreeViewController>();
    return view;
  }
  std::shared_ptr<TalentTreeView> OpenTree(TreeType type) {
    auto p = std::make_shared<TalentTreeViewParam>();
    p->type = type;
    return OpenTree(p);
  }
  // The node screen is closed before the tree it was opened from, and the frames after that let
  // the closing finish before the next opening.
  void CloseAll() {
    UI()->CloseView<TalentNodeView>();
    UI()->CloseView<TalentTreeView>();
    Pump(5);
  }
  static std::int32_t Held(std::int32_t id) {
    Item* item = ItemHelper::GetItem(id);
    return item == nullptr ? 0 : item->LeftNum();
  }
  // A place in the data has the same index as its cell in the grid. Places without a node hold
  // null and are skipped, and a node of another tree gives null.
  ItemTalentNode* CellOf(std::int32_t nodeId) {
    const auto& data = c->GridView->Data();
    for (std::size_t i = 0; i < data.size(); ++i)
      if (data[i] != nullptr && data[i]->ParentCfgId() == nodeId) return c->GridView->CellAt(static_cast<int>(i));
    return nullptr;
  }
  // Finds an exchange cell by the item its button would use; null when the shown panel has no such
  // item.
  TalentElixirHolder* GoodsCellOf(std::int32_t id) {
    for (TalentElixirHolder* h : c->elixirScrollView->Shown())
      if (h->buttonHelper && h->buttonHelper->itemID == id) return h;
    return nullptr;
  }
  static std::string TextOf(const Engine::Ref<Engine::Text>& t) { return t ? t->text() : std::string("<none>"); }
  // An icon without a material component counts as not grey, so a node that was never greyed
  // passes as coloured.
  static bool Grey(const Engine::Ref<Engine::Image>& icon) {
    auto* m = icon->sceneObject()->GetComponent<Engine::UIMaterial>();
    return m != nullptr && m->material() == Engine::Material::Grey();
  }
  // Looks through the whole list of toasts, where other checks read just the last one, so the
  // order of messages doesn't matter here.
  bool HasToast(const std::string& text) const {
    const auto toasts = Toasts();
    return std::find(toasts.begin(), toasts.end(), text) != toasts.end();
  }
  // Confirms the open alert whose text begins with `prefix`.
  void ConfirmAlert(const std::string& prefix) {
    // Looks for up to 30 frames, since the alert may open some frames after the tap. rfind with
    // position 0 can match only at the start of the text, which makes it a test for the prefix.
    ZEL::App::Views::AlertViewController* found = nullptr;
    for (int i = 0; i < 30 && found == nullptr; ++i) {
      Pump();
      if (const auto* alerts = UI()->GetViews<ZEL::App::Views::AlertView>())
        for (const auto& a : *alerts)
          if (auto* ac = a->ControllerAs<ZEL::App::Views::AlertViewController>();
              ac != nullptr && ac->txtContent && ac->txtContent->text().rfind(prefix, 0) == 0)
            found = ac;
    }
    // A failure here ends this helper but not the test that called it; that test goes on and its
    // later checks fail as well.
    ASSERT_NE(found, nullptr) << "no alert " << prefix;
    Pump(40);
    Tap(found->btnConfirm, 40);
  }

  TalentTreeSystem* trees = nullptr;
  TalentTreeViewController* c = nullptr;
};

TEST_F(TalentTreeTest, TheChooserOpensTheTreeOfEachButtonAndAJumpWithoutATreeShowsTheLastOne) {
  // Without any parameter the first time: the spirit candle tree, not an empty screen.
  auto view = OpenTree(std::shared_ptr<TalentTreeViewParam>());
  ASSERT_NE(view->CurrentTree(), nullptr);
  EXPECT_EQ(view->CurrentTree()->type, TreeType::FLTREE);
  EXPECT_EQ(TextOf(c->titleText), "灵烛天赋");
  EXPECT_FALSE(c->GridView->Data().empty());
  CloseAll();

  auto chooser = OpenAndWait<TalentTreeMainView>();
  auto* mc = chooser->ViewObject()->GetComponent<TalentTreeMainViewController>();
  ASSERT_EQ(mc->TaletnTreeItemList.size(), 4u);
  // The order of the chooser's buttons, which is also the order in which the arrows step through
  // the trees.
  const TreeType expected[] = {TreeType::FLTREE, TreeType::ZFTREE, TreeType::DYTREE, TreeType::GFTREE};
  const char* titles[] = {"灵烛天赋", "灵媒天赋", "特殊能力天赋", "灵异物品天赋"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    Tap(mc->TaletnTreeItemList[static_cast<std::size_t>(i)], 5);
    auto tree = WaitFor<TalentTreeView>();
    ASSERT_NE(tree, nullptr);
    c = tree->ViewObject()->GetComponent<TalentTreeViewController>();
    EXPECT_EQ(tree->CurrentTree()->type, expected[i]);
    EXPECT_EQ(TextOf(c->titleText), titles[i]);
    // The tree is closed before the next round, so that WaitFor can't return the one opened by the
    // previous button.
    Tap(c->closeBtn, 10);
    EXPECT_FALSE(IsOpen<TalentTreeView>());
  }
  // The last one shown was the paranormal item tree.
  view = OpenTree(std::shared_ptr<TalentTreeViewParam>());
  EXPECT_EQ(view->CurrentTree()->type, TreeType::GFTREE);
}

TEST_F(TalentTreeTest, TheGridPlacesNodesByPositionWithLinksGreyLockedNodesAndFollowsUpgrades) {
  ItemHelper::AddItem(kGFExp, 1000, false);
  auto view = OpenTree(TreeType::GFTREE);
  const auto& data = c->GridView->Data();
  // The highest position in use is 7, and counting from 0 that makes 8 places. Place 0 has no node
  // but keeps its cell, so that the others stay at their positions.
  ASSERT_EQ(data.size(), 8u) << "one place per position up to the highest";
  EXPECT_EQ(data[0], nullptr);
  ASSERT_NE(data[1], nullptr);
  EXPECT_EQ(data[1]->ParentCfgId(), 1101);
  EXPECT_EQ(data[7]->ParentCfgId(), 1104);
  // An empty place shows nothing.
  ItemTalentNode* empty = c->GridView->CellAt(0);
  ASSERT_NE(empty, nullptr);
  EXPECT_FALSE(empty->name->sceneObject()->activeInHierarchy());

  ItemTalentNode* root = CellOf(1101);
  ItemTalentNode* last = CellOf(1104);
  ASSERT_NE(root, nullptr);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(TextOf(root->name), "器灵护主");
  EXPECT_TRUE(Grey(root->icon)) << "a locked node is grey";
  EXPECT_FALSE(root->objLvlInfo->activeSelf());
  // 1104 links to 1102 (line 1) and 1103 (line 2), neither reached: the inactive lines.
  ASSERT_GE(last->_activeLinkObjs.size(), 3u);
  // Slot i of both lists draws the same link: a link that exists shows one of the two lines, and a
  // slot without a link shows neither inactive nor active line.
  EXPECT_FALSE(last->_activeLinkObjs[0]->activeSelf());
  EXPECT_TRUE(last->_disableLinkObjs[0]->activeSelf());
  EXPECT_TRUE(last->_disableLinkObjs[1]->activeSelf());
  EXPECT_FALSE(last->_disableLinkObjs[2]->activeSelf()) << "no third link";

  // Upgrades made anywhere rebuild the grid.
  ASSERT_TRUE(trees->Upgrade(1101));
  ASSERT_TRUE(trees->Upgrade(1103));
  Pump(3);
  // The rebuild may give a node another cell, so the pointers from before the upgrades are fetched
  // again.
  root = CellOf(1101);
  last = CellOf(1104);
  EXPECT_FALSE(Grey(root->icon));
  EXPECT_TRUE(root->objLvlInfo->activeSelf());
  EXPECT_EQ(TextOf(root->num), "1/3");
  // Only the second slot changes, because it is the link to 1103.
  EXPECT_TRUE(last->_activeLinkObjs[1]->activeSelf()) << "1103 reached level 1";
  EXPECT_FALSE(last->_disableLinkObjs[1]->activeSelf());
  EXPECT_EQ(last->_activeLinkObjs[1]->GetComponent<Engine::Image>()->color(),
            ZEL::Core::Extensions::ColorExtension::ToColor("#9A3E3F"));
  // The top level shows its effect.
  ItemTalentNode* third = CellOf(1103);
  // 1103 is at level 1 from above; these two upgrades take it to 3, its top level.
  ASSERT_TRUE(trees->Upgrade(1103));
  ASSERT_TRUE(trees->Upgrade(1103));
  Pump(3);
  third = CellOf(1103);
  EXPECT_TRUE(third->maxEffect->sceneObject()->activeSelf());
  EXPECT_EQ(TextOf(third->num), "3/3");
}

TEST_F(TalentTreeTest, TheArrowsCycleTheTreesAndRebuildAnOpenGoodsPanel) {
  ItemHelper::AddItem(kGFPage, 3, false);
  ItemHelper::AddItem(kZFPage, 2, false);
  auto view = OpenTree(TreeType::FLTREE);
  Tap(c->LeftBtn);
  // The four trees form a ring: one step left of 0 wraps to 3, and one step right of 3 wraps to 0.
  EXPECT_EQ(view->CurrentTree()->type, TreeType::GFTREE) << "left of place 0 is place 3";
  Tap(c->goodsBtn);
  ASSERT_TRUE(c->elixirScrollView->sceneObject()->activeSelf());
  EXPECT_EQ(c->elixirScrollView->Data(), std::vector<std::int32_t>{kGFPage});
  Tap(c->RightBtn);
  EXPECT_EQ(view->CurrentTree()->type, TreeType::FLTREE) << "right of place 3 is place 0";
  // The open panel follows the tree. No item for this tree was added, so its list is empty, while
  // the next tree lists its own page.
  EXPECT_TRUE(c->elixirScrollView->Data().empty());
  Tap(c->RightBtn);
  EXPECT_EQ(view->CurrentTree()->type, TreeType::ZFTREE);
  EXPECT_EQ(c->elixirScrollView->Data(), std::vector<std::int32_t>{kZFPage});
  // The currency count follows its item.
  ItemHelper::AddItem(4005007, 7, false);
  // Compared with the held count rather than with 7, so an amount held from the start doesn't
  // matter. No frame is pumped in between: the text has to change with the item itself.
  EXPECT_EQ(TextOf(c->consumText), std::to_string(Held(4005007)));
  // A node cell hides the panel and opens the node screen.
  ItemTalentNode* cell = CellOf(1201);
  ASSERT_NE(cell, nullptr);
  Tap(cell->btn, 5);
  EXPECT_FALSE(c->elixirScrollView->sceneObject()->activeSelf());
  EXPECT_TRUE(IsOpen<TalentNodeView>());
}

TEST_F(TalentTreeTest, HoldingAnExchangeButtonExchangesAtMostOnceAFrameAndTheReleaseAddsNoUnit) {
  // The inventory keeps its store: put the counting one in before it starts again.
  auto counting = std::make_shared<CountingItemStore>();
  // The order matters: the store is replaced first, then Init starts the inventory on it, and only
  // then are the pages added.
  ItemHelper::SetStore(counting);
  ItemHelper::Init();
  ItemHelper::AddItem(kGFPage, 200, false);
  const std::int32_t exp0 = Held(kGFExp);
  auto view = OpenTree(TreeType::GFTREE);
  Tap(c->goodsBtn);
  TalentElixirHolder* cell = GoodsCellOf(kGFPage);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(TextOf(cell->value), "+10");
  EXPECT_EQ(view->TalentElixirButtons().size(), 1u);

  // A tap: one unit.
  auto* press = cell->buttonHelper->longPress.Get();
  ZelTest::PressDown(press);
  Pump(2);
  ZelTest::PressUp(press);
  Pump(2);
  EXPECT_EQ(Held(kGFPage), 199);
  EXPECT_EQ(Held(kGFExp), exp0 + 10);
  EXPECT_EQ(TextOf(cell->count), "199");

  // A hold of 1.6 s at 60 frames a second: nothing before 0.6 s, then one
  // each time more than 0.05 s passed, never two in a frame.
  ZelTest::PressDown(press);
  // most keeps the largest drop within one frame; a bound on the total alone would not notice two
  // exchanges in the same frame.
  int frames = 0, most = 0;
  for (int f = 0; f < 96; ++f) {
    const std::int32_t before = Held(kGFPage);
    Pump(1, 1.0f / 60.0f);
    most = std::max(most, before - Held(kGFPage));
    // The check stops at frame 30, short of the 36 frames that make 0.6 s, which leaves room for
    // rounding in the summed frame times.
    if (f < 30) {
      EXPECT_EQ(Held(kGFPage), 199) << "before the long press";
    }
    ++frames;
  }
  const int used = 199 - Held(kGFPage);
  EXPECT_LE(most, 1);
  // After 0.6 s about 60 frames remain. More than 0.05 s must pass, so an exchange comes after 3
  // or 4 frames: 60 / 4 = 15 to 60 / 3 = 20, and the bounds of 14 and 22 add a little slack.
  EXPECT_GE(used, 14);
  EXPECT_LE(used, 22);
  counting->requests = 0;
  ItemHelper::SaveData(false);
  // Measures how many store requests a single item save makes, so the release is compared with
  // that number instead of an assumed 1. The counter is cleared before and after, which leaves the
  // saves of the hold out of it.
  const int oneSave = counting->requests;
  counting->requests = 0;
  ZelTest::PressUp(press);
  Pump(3);
  EXPECT_EQ(199 - Held(kGFPage), used) << "no exchange on the release of a hold";
  // One unit from the tap and the units of the hold, at 10 each: with 16 used it would be 170.
  EXPECT_EQ(Held(kGFExp), exp0 + 10 * (1 + used));
  EXPECT_EQ(counting->requests, oneSave) << "the release asks for one item save";
  (void)frames;
}

TEST_F(TalentTreeTest, AnItemUsedUpLeavesThePanelAndOneKeyExchangesEverything) {
  ItemHelper::AddItem(kGFPage, 1, false);
  auto view = OpenTree(TreeType::GFTREE);
  Tap(c->goodsBtn);
  TalentElixirHolder* cell = GoodsCellOf(kGFPage);
  ASSERT_NE(cell, nullptr);
  cell->buttonHelper->longPress->onClick().Invoke();
  Pump(2);
  EXPECT_EQ(ItemHelper::GetItem(kGFPage), nullptr);
  EXPECT_TRUE(c->elixirScrollView->Data().empty());
  // The button of the cell that went away must leave the screen's list too, or a later tick would
  // still reach it.
  EXPECT_TRUE(view->TalentElixirButtons().empty());
  EXPECT_TRUE(c->elixirScrollView->sceneObject()->activeSelf()) << "the rebuilt panel stays shown";

  // One-key on an empty list: the refusal only.
  Tap(c->OneKeyBtn);
  // With nothing to use, the refusal must not be followed by the message of success.
  EXPECT_TRUE(HasToast("无物品可使用"));
  EXPECT_FALSE(HasToast(TalentTreeView::kUseDone));
  ItemHelper::AddItem(kGFPage, 5, false);
  Tap(c->goodsBtn);
  const std::int32_t exp0 = Held(kGFExp);
  Tap(c->OneKeyBtn);
  EXPECT_TRUE(HasToast(TalentTreeView::kUseDone));
  // Five pages at 10 each give 50.
  EXPECT_EQ(Held(kGFExp), exp0 + 50);
  EXPECT_TRUE(c->elixirScrollView->Data().empty());
}

TEST_F(TalentTreeTest, TheNodeScreenShowsCostsAndStatesAndAFailedUpgradeSaysWhy) {
  auto view = OpenTree(TreeType::GFTREE);
  // Opens a node by tapping its cell, as a player would, and returns the controller of the node
  // screen that appears. The tree with that node must be open.
  auto openNode = [&](std::int32_t id) {
    Tap(CellOf(id)->btn, 5);
    auto node = WaitFor<TalentNodeView>();
    return node->ViewObject()->GetComponent<TalentNodeViewController>();
  };
  // A locked node whose precondition does not hold: no cost, and the tap says so.
  TalentNodeViewController* n = openNode(1102);
  EXPECT_EQ(TextOf(n->infoText), "<color=#FF0000>前置条件未满足</color>");
  EXPECT_FALSE(n->objNextParent->activeSelf());
  EXPECT_EQ(TextOf(n->descText), "<color=#FF0000>尚未激活</color>");
  // Calls the handler directly, so the refusal is tested whatever state the button is in.
  UI()->GetSingletonView<TalentNodeView>()->OnClickUpgradeBtn();
  Pump(2);
  EXPECT_EQ(Toasts().back(), "前置条件未满足");
  UI()->CloseView<TalentNodeView>();
  Pump(5);

  // A locked node that may be unlocked: its level-1 cost, red while too little is held.
  n = openNode(1101);
  EXPECT_TRUE(n->objNextParent->activeSelf());
  EXPECT_EQ(TextOf(n->btnText), "解锁");
  EXPECT_EQ(TextOf(n->costNum), "10");
  EXPECT_EQ(n->costNum->color(), (Engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(TextOf(n->lvlText), "<color=#1CFF52>0</color>/3");
  EXPECT_EQ(TextOf(n->nextLevText), "<color=#1CFF52>1</color>/3");
  n->upgradeBtn->Press();
  Pump(2);
  // The level-1 cost is 10 and less is held, as the red number shows, so the press is refused with
  // the reason.
  EXPECT_EQ(Toasts().back(), "经验不足");
  ItemHelper::AddItem(kGFExp, 1000, false);
  n->upgradeBtn->Press();
  Pump(2);
  // The screen stays open and redraws in place after an upgrade, so the same controller is read
  // for the new level.
  EXPECT_EQ(trees->GetTalentNodeLvl(1101), 1);
  EXPECT_EQ(TextOf(n->btnText), "升级");
  EXPECT_EQ(TextOf(n->lvlText), "<color=#1CFF52>1</color>/3");
  EXPECT_EQ(TextOf(n->descText), "<color=#F2E6B4>属性：</color>灵力+2");
  EXPECT_TRUE(n->iconSkeleton->sceneObject()->activeSelf());
  EXPECT_EQ(n->costNum->color(), (Engine::Color{1, 1, 1, 1}));
  // Two more upgrades take the node from level 1 to its top level, 3.
  n->upgradeBtn->Press();
  Pump(2);
  n->upgradeBtn->Press();
  Pump(2);
  // The top level: both texts, no cost, and the tap says so.
  EXPECT_EQ(TextOf(n->MaxLevelText), "已达到最高等级");
  EXPECT_TRUE(n->MaxLevelContentObj->activeSelf());
  EXPECT_EQ(TextOf(n->infoText), "<color=#EFBE32>已达到最高等级</color>");
  EXPECT_FALSE(n->objNextParent->activeSelf());
  UI()->GetSingletonView<TalentNodeView>()->OnClickUpgradeBtn();
  Pump(2);
  EXPECT_EQ(Toasts().back(), "已达到最高等级");
  EXPECT_EQ(trees->GetTalentNodeLvl(1101), 3);
}

TEST_F(TalentTreeTest, AResetAfterItsConfirmationRefundsEverythingPaid) {
  ItemHelper::AddItem(kGFExp, 100, false);
  // Read after the currency is added, so the refund is measured against the true starting amount,
  // whatever was held before.
  const std::int32_t before = Held(kGFExp);
  ASSERT_TRUE(trees->Upgrade(1101));
  ASSERT_TRUE(trees->Upgrade(1101));
  // Level 1 costs 10, as the node screen shows, so level 2 costs 25, and together they make 35.
  EXPECT_EQ(Held(kGFExp), before - 35);
  auto view = OpenTree(TreeType::GFTREE);
  Tap(c->resetBtn);
  ConfirmAlert("是否重置灵异物品天赋");
  EXPECT_EQ(trees->GetTalentNodeLvl(1101), 0);
  // The refund covers both levels paid, not just the last one: the full 35 comes back.
  EXPECT_EQ(Held(kGFExp), before);
  EXPECT_TRUE(Grey(CellOf(1101)->icon));
  EXPECT_EQ(TextOf(c->consumText), std::to_string(before));
}

}  // namespace
}  // namespace LifeScreensTest
