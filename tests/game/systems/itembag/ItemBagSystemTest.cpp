/*
 * Tests the item bag: sorting held items into named categories, adding, removing and selling with
 * their saves, events and toasts, and jumping from the bag to another screen. Items go in through
 * ItemHelper or the bag itself and are read back as category models or counts. The jump test runs
 * against small registered views that are found by name. The view registry and the jump parameter
 * makers are static, so TearDown clears them before the base fixture goes down.
 */
#include <gtest/gtest.h>

#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/UIViewInfoAttribute.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/userdata/GlobalUserData.h"
#include "game/systems/common/SystemEvents.h"
#include "tests/game/systems/SystemsFixture.h"
#include "tests/support/game/ScreenFixture.h"

namespace SystemsTest {
namespace {

using App::Runtime::ItemBagSystem;
using App::Runtime::ItemHelper;
using ZEL::Core::UI::UIManager;
using ZEL::Core::UI::UIViewInfoAttribute;
using ZEL::Core::UI::UIViewRegistry;

// Stand-ins for the screens the go-to reaches, over the sample template.
class TalentTreeViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  int type = 0;
};
class StandInTalentTreeView : public ZEL::Core::UI::UIView {};
class StandInBagView : public ZEL::Core::UI::UIView {};
class StandInBagTipView : public ZEL::Core::UI::UIView {};

template <class V>
void RegisterAs(const char* name) {
  // The views share one sample path; the name and the type V tell them apart.
  UIViewInfoAttribute info(name);
  info.SetPath("SampleView");
  UIViewRegistry::Register<V>(info);
}

class ItemBagSystemTest : public SystemsFixture {
 protected:
  void SetUp() override {
    SystemsFixture::SetUp();
    StartLife();
    // Created after the life has started, so that events from the start are not counted.
    bagEvents = std::make_unique<GameTest::EventRecorder<App::Runtime::BagRefreshEvent>>();
  }
  void TearDown() override {
    bagEvents.reset();
    // The maker captures a local of the jump test by reference and must not stay registered after
    // it.
    ItemBagSystem::SetJumpParamMaker("TalentTreeView", nullptr);
    // Only the jump test registers these names, so a missing one is normal here.
    for (const char* name : {"TalentTreeView", "ItemBagView", "ItemBagTipView"})
      if (const auto* info = UIViewRegistry::FindByName(name)) UIViewRegistry::Unregister(info->type);
    GameTest::DisableScreens();
    SystemsFixture::TearDown();
  }
  static std::vector<int> Ids(const App::Runtime::CategoryModel& c) {
    std::vector<int> out;
    for (const auto& cell : c.items) out.push_back(cell->CommonItemData->item->ID());
    return out;
  }
  std::unique_ptr<GameTest::EventRecorder<App::Runtime::BagRefreshEvent>> bagEvents;
};

TEST_F(ItemBagSystemTest, CategoriesSortByQualityThenCount) {
  ItemHelper::AddItem(kChain, 5, false);   // S
  ItemHelper::AddItem(kMirror, 1, false);  // A
  ItemHelper::AddItem(kSword, 9, false);   // B
  ItemHelper::AddItem(500103, 2, false);   // S, tab 4
  ItemHelper::AddItem(500104, 7, false);   // S, tab 4
  ItemHelper::AddItem(kPill, 0, false);    // in the bag's list at count 0
  auto one = Bag().GetBagItemCategories(2, 2, {"灵异物"});
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0]->name, "灵异物");
  // Quality comes first: by count alone the 9 swords would lead the 5 chains and the single
  // mirror.
  EXPECT_EQ(Ids(*one[0]), (std::vector<int>{kChain, kMirror, kSword}));
  EXPECT_EQ(one[0]->items[0]->Type(), ZEL::Core::UI::Widgets::CellType::VALID);
  EXPECT_EQ(one[0]->items[0]->ParentCategory(), one[0]);

  // Categories come back in the order of the names given, whatever order the items were added in.
  auto all = Bag().GetBagItemCategories(0, 2, {"恶灵", "灵异物", "灵媒", "灵烛"});
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0]->name, "恶灵");
  EXPECT_EQ(all[0]->Count(), 0);  // an empty tab still has its category
  EXPECT_EQ(all[3]->name, "灵烛");
  // Equal quality falls back to count, 7 before 2.
  EXPECT_EQ(Ids(*all[3]), (std::vector<int>{500104, 500103}));  // kPill at 0 is not shown
}

TEST_F(ItemBagSystemTest, AddRemoveAndSellWithTheRunSave) {
  EXPECT_EQ(Bag().GetItemBagNumById(kSword), 0);
  const int saves = Records().saveRequests;
  Bag().AddBagById(kSword, 1);
  EXPECT_EQ(Bag().GetItemBagNumById(kSword), 1);
  // Each successful change asks for exactly one save: one for the add, one for the removal.
  EXPECT_EQ(Records().saveRequests, saves + 1);
  EXPECT_TRUE(Records().global->IsHasSave);

  Bag().RemoveBagById(kSword);
  EXPECT_EQ(Bag().GetItemBagNumById(kSword), 0);
  EXPECT_EQ(Records().saveRequests, saves + 2);
  EXPECT_EQ(bagEvents->Count(), 1u);
  Bag().RemoveBagById(kSword);  // not held: no save, a toast, the event all the same
  EXPECT_EQ(Records().saveRequests, saves + 2);
  EXPECT_EQ(bagEvents->Count(), 2u);

  Life().SetStone(5);
  Bag().SellStone(kSword);  // the item stays where it is
  EXPECT_EQ(Life().stone(), 125);
  // A price of 0 leaves the stones at 125 but still shows its sale toast.
  Bag().SellStone(4005003);  // a price of 0
  EXPECT_EQ(Life().stone(), 125);
  // Toasts need a few frames to show; the list is then searched, as their order does not matter
  // here.
  Pump(2);
  const auto toasts = GameTest::ToastTexts();
  for (const char* text : {"使用物品失败", "出售<color=#459DD0>桃木剑</color>道具获得120金币",
                           "出售<color=#9C4BE5>功勋积分</color>道具获得0金币"})
    EXPECT_NE(std::find(toasts.begin(), toasts.end(), text), toasts.end()) << text;
}

TEST_F(ItemBagSystemTest, ANewLifeEmptiesOnlyItsOwnBag) {
  ItemHelper::AddItem(kSword, 2, false);
  ItemHelper::AddItem(kPiece, 3, false);  // the account bag
  Bag().initEachGame();
  EXPECT_EQ(Bag().GetItemBagNumById(kSword), 0);
  EXPECT_EQ(Bag().GetItemBagNumById(kPiece), 3);
}

TEST_F(ItemBagSystemTest, GoToOpensTheScreenByNameAndClosesTheBag) {
  GameTest::EnableScreens();
  RegisterAs<StandInTalentTreeView>("TalentTreeView");
  RegisterAs<StandInBagView>("ItemBagView");
  RegisterAs<StandInBagTipView>("ItemBagTipView");
  // Starts at 0 so that the 4 checked below can only come from the maker.
  int treeType = 0;
  ItemBagSystem::SetJumpParamMaker("TalentTreeView", [&treeType](int type) {
    treeType = type;
    auto p = std::make_shared<TalentTreeViewParam>();
    p->type = type;
    return p;
  });
  auto* ui = UIManager::Instance();
  // Both bag screens are opened first, so that their closing after a successful jump can be
  // observed.
  Await(ui->OpenView<StandInBagView>());
  Await(ui->OpenView<StandInBagTipView>());

  Bag().GoToViewByJumpType(cfg::item::JumpType::JumpToNU);  // logged, nothing else
  Pump(30);
  EXPECT_NE(ui->GetViews<StandInBagView>(), nullptr);

  Bag().GoToViewByJumpType(cfg::item::JumpType::JumpToPellet);
  Pump(60);
  EXPECT_EQ(treeType, 4);  // DYTREE
  // Asserted because the next line dereferences the result, and GetViews gives null when no such
  // view is open.
  ASSERT_NE(ui->GetViews<StandInTalentTreeView>(), nullptr);
  auto tree = ui->GetViews<StandInTalentTreeView>()->front();
  EXPECT_EQ(tree->ParamAs<TalentTreeViewParam>()->type, 4);
  EXPECT_EQ(ui->GetViews<StandInBagView>(), nullptr);
  EXPECT_EQ(ui->GetViews<StandInBagTipView>(), nullptr);

  // A screen that is not built yet: nothing opens and the bag stays.
  Await(ui->OpenView<StandInBagView>());
  // No view was registered for this jump, so the bag must not be closed on the mere request.
  Bag().GoToViewByJumpType(cfg::item::JumpType::JumpToSummon);
  Pump(30);
  EXPECT_NE(ui->GetViews<StandInBagView>(), nullptr);
}

}  // namespace
}  // namespace SystemsTest
