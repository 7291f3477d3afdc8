/*
 * Checks the talent tree's own rules: building nodes from configuration, paying for upgrades,
 * giving the cost back on a reset and exchanging items for exp. The tests use one small tree whose
 * attribute nodes write into a set owned by the fixture. Stored levels are written before the
 * system is first asked for, because it reads them and applies active nodes as it starts. Each
 * change is then followed through the exp held, the attribute, the saved levels and the update
 * event.
 */
#include <gtest/gtest.h>

#include <vector>

#include "App/Config/Gen/Tables.h"
#include "game/core/common/GameKeys.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/growth/TalentNodes.h"
#include "game/systems/growth/TalentTreeModel.h"
#include "game/systems/growth/TalentTreeSystem.h"
#include "game/systems/growth/TalentTreeTargets.h"
#include "tests/game/systems/growth/GrowthFixture.h"
#include "tests/game/systems/growth/TalentTreeRows.h"

namespace {

using App::Runtime::AllAttrsCtrl;
using App::Runtime::ItemHelper;
using App::Runtime::TalentNode;
using App::Runtime::TalentTreeSystem;
using cfg::Role::AttrType;
using GameTest::Attr;
using GrowthTest::Link;
using GrowthTest::Needs;
using GrowthTest::NodeLevel;
using GrowthTest::TreeNode;
using Tree = cfg::TalentTreeType;

constexpr std::int32_t kGFExp = 4005006;  // "treeGFExp"

// The paranormal-item tree: node 7 (attributes, 5 levels at 10..50 exp, its
// level-2 row needs node 8 at 1), node 8 (gold on sales, 3 levels, linked to
// node 7 at 2), node 9 (an unknown class, at place 4), node 10 (one level
// that costs 0, at place 5).
class TalentTreeTest : public GrowthTest::GrowthFixture {
 protected:
  void BuildConfig(GameTest::TestConfig& config) override {
    using Nodes = cfg::TalentTree;
    using Levels = cfg::TalentTreeUpgrade;
    config.Add<Nodes>(TreeNode(7, Tree::GFTREE, 5, 1, "TanlentAttrGF"));
    config.Add<Nodes>(TreeNode(8, Tree::GFTREE, 3, 2, "TalentEventRemoveGF", {Link(2, 7, 2), Link(3, 10, 1)}));
    config.Add<Nodes>(TreeNode(9, Tree::GFTREE, 1, 4, "TanlentAttrUnknown"));
    config.Add<Nodes>(TreeNode(10, Tree::GFTREE, 1, 5, "TanlentAttrGF"));
    for (int lvl = 1; lvl <= 5; ++lvl) {
      std::vector<cfg::TalentTreeCondition> pre;
      // A condition belongs to the level being left. Node 7 may reach level 2 freely but cannot go
      // on to 3 until node 8 is at 1.
      if (lvl == 2) pre = {Needs(8, 1)};
      // The attribute equals the level, so level 3 must give 3, where adding up the levels would
      // give 6.
      config.Add<Levels>(NodeLevel(7, lvl, kGFExp, 10 * lvl, {Attr(AttrType::SuperAddP, lvl)}, {}, pre));
    }
    for (int lvl = 1; lvl <= 3; ++lvl) config.Add<Levels>(NodeLevel(8, lvl, kGFExp, 5, {}, {15}));
    config.Add<Levels>(NodeLevel(10, 1, kGFExp, 0, {Attr(AttrType::SuperAddP, 9)}));
  }
  void SetUp() override {
    GrowthFixture::SetUp();
    gfAttrs.Init(App::Runtime::StaticHelper::AttrKeyListToAttrCfgList({AttrType::SuperAddP}));
    // The other trees have no set here and get null.
    App::Runtime::TalentTreeTargets::SetEquipmentAttrs([this](Tree t) { return t == Tree::GFTREE ? &gfAttrs : nullptr; });
  }
  TalentTreeSystem& Trees() { return System<TalentTreeSystem>(); }
  int GFAttr() const { return gfAttrs.GetAttrValue(AttrType::SuperAddP); }

  AllAttrsCtrl gfAttrs;
};

TEST_F(TalentTreeTest, NodesAreBuiltFromTheRegistryWithTheirLevelRows) {
  GrowthRecords().trees->talentDict = {{7, 2}};
  TalentTreeSystem& trees = Trees();
  EXPECT_EQ(trees.NodeClassNames().size(), 12u);
  EXPECT_EQ(trees.CreateTalentNode("TanlentAttrUnknown"), nullptr);
  EXPECT_NE(dynamic_cast<App::Runtime::TanlentAttrGF*>(trees.GetTalentNodeById(7)), nullptr);
  EXPECT_NE(dynamic_cast<App::Runtime::TalentEventRemoveGF*>(trees.GetTalentNodeById(8)), nullptr);
  EXPECT_EQ(trees.GetTalentNodeById(9), nullptr);

  const auto* list = trees.GetTalentNodeListByType(Tree::GFTREE);
  ASSERT_NE(list, nullptr);
  // Four nodes are configured, but node 9 is not built because its class is unknown.
  EXPECT_EQ(list->size(), 3u);
  // A tree without nodes gives null here but an empty list from the show variant below, so only
  // this result needs a null check.
  EXPECT_EQ(trees.GetTalentNodeListByType(Tree::ZFTREE), nullptr);
  EXPECT_TRUE(trees.GetTalentNodeShowListByType(Tree::ZFTREE).empty());
  EXPECT_EQ(trees.GetTalentNodeMaxNum(Tree::GFTREE), 5);  // the unknown node's place still counts
  // The index is the place minus one. Place 3 is unused and place 4 belongs to the node that was
  // not built, so both are null.
  EXPECT_EQ(trees.GetTalentNodeShowListByType(Tree::GFTREE),
            (std::vector<TalentNode*>{trees.GetTalentNodeById(7), trees.GetTalentNodeById(8), nullptr, nullptr,
                                      trees.GetTalentNodeById(10)}));

  // An active node applied its level at start-up.
  EXPECT_EQ(GFAttr(), 2);
  // Level rows: (current, next) by level.
  TalentNode& node = *trees.GetTalentNodeById(7);
  struct Case {
    int lvl, cfg, next;
  };
  // Level 0 shows the level-1 row as both current and next, and the top level has no next row,
  // written here as 0.
  for (const Case& c : {Case{0, 701, 701}, Case{2, 702, 703}, Case{5, 705, 0}}) {
    node.SetLvl(c.lvl);
    // SetCfg picks the rows for the level just set, so it has to come after SetLvl.
    node.SetCfg();
    ASSERT_NE(node.Cfg(), nullptr);
    EXPECT_EQ(node.Cfg()->ID(), c.cfg);
    EXPECT_EQ(node.NextLvlCfg() == nullptr ? 0 : node.NextLvlCfg()->ID(), c.next);
  }
}

TEST_F(TalentTreeTest, UpgradeNeedsTheCurrentRowsConditionsAndPaysTheNextRow) {
  GrowthRecords().trees->talentDict = {{7, 2}};
  ItemHelper::AddItem(kGFExp, 100, false);
  TalentTreeSystem& trees = Trees();
  int updates = 0;
  trees.TalentUpdate.Register([&] { ++updates; });
  const TalentNode& seven = *trees.GetTalentNodeById(7);
  const TalentNode& eight = *trees.GetTalentNodeById(8);
  EXPECT_TRUE(eight.Links()[0].isActive);  // node 7 is at 2
  // This link asks for node 10 at level 1, and node 10 has no level yet.
  EXPECT_FALSE(eight.Links()[1].isActive);
  EXPECT_EQ(eight.Links()[1].dir, 3);

  EXPECT_FALSE(seven.IsFitPreCondition());
  EXPECT_FALSE(trees.Upgrade(7));  // the level-2 row needs node 8 at 1
  // A refused upgrade takes no exp and, as the next check shows, raises no update.
  EXPECT_EQ(Held(kGFExp), 100);
  EXPECT_EQ(updates, 0);

  EXPECT_TRUE(trees.Upgrade(8));  // unlocking pays the level-1 row
  EXPECT_EQ(Held(kGFExp), 95);
  // Possible now because node 8 has reached level 1. The price is that of the level being entered:
  // 30, which takes 95 down to 65.
  EXPECT_TRUE(trees.Upgrade(7));  // pays the level-3 row
  EXPECT_EQ(Held(kGFExp), 65);
  EXPECT_EQ(seven.Lvl(), 3);
  EXPECT_EQ(GFAttr(), 3);  // exactly the level-3 row, not a sum
  EXPECT_EQ(GrowthRecords().trees->talentDict, (std::map<std::int32_t, std::int32_t>{{7, 3}, {8, 1}}));
  EXPECT_EQ(updates, 2);
  // A lower bound, since the number of saves for each upgrade is not fixed here.
  EXPECT_GE(GrowthRecords().saveRequests, 2);

  EXPECT_FALSE(trees.Upgrade(10));  // a cost of 0 cannot be paid
  EXPECT_FALSE(trees.Upgrade(99));
  GrowthRecords().trees->talentDict[7] = 5;
  // The level was changed in the record alone, so the system has to read it again before the node
  // shows it.
  trees.DoInit();
  EXPECT_TRUE(trees.GetTalentNodeById(7)->IsMaxLvl());
  EXPECT_FALSE(trees.Upgrade(7));  // the top level
  EXPECT_EQ(Held(kGFExp), 65);
}

TEST_F(TalentTreeTest, ResetGivesEverythingBack) {
  GrowthRecords().trees->talentDict = {{7, 3}, {8, 1}};
  TalentTreeSystem& trees = Trees();
  int updates = 0;
  trees.TalentUpdate.Register([&] { ++updates; });
  EXPECT_EQ(GFAttr(), 3);
  trees.Reset(Tree::GFTREE);
  // Each level reached is paid back, not just the last one: 10 + 20 + 30 for node 7 and 5 for node
  // 8. Nothing was held before, so the whole amount comes from the reset.
  EXPECT_EQ(Held(kGFExp), 10 + 20 + 30 + 5);  // both nodes were paid with one item
  EXPECT_EQ(GFAttr(), 0);
  EXPECT_EQ(trees.GetTalentNodeById(7)->Lvl(), 0);
  // Node 7 is back at 0, so the link that needs it at level 2 goes inactive.
  EXPECT_FALSE(trees.GetTalentNodeById(8)->Links()[0].isActive);
  // Node 10 had no stored level and now gets an entry of 0. Node 9 was never built and gets none.
  EXPECT_EQ(GrowthRecords().trees->talentDict, (std::map<std::int32_t, std::int32_t>{{7, 0}, {8, 0}, {10, 0}}));
  EXPECT_EQ(updates, 1);

  trees.Reset(Tree::GFTREE);  // nothing active: nothing back, still saved and raised
  EXPECT_EQ(Held(kGFExp), 65);
  EXPECT_EQ(updates, 2);
  trees.Reset(Tree::ZFTREE);  // no nodes: nothing at all
  EXPECT_EQ(updates, 2);
}

TEST_F(TalentTreeTest, OneKeyExchangeSucceedsWhenAnyItemExchanges) {
  TalentTreeSystem& trees = Trees();
  EXPECT_FALSE(trees.OneKeyUseItem({}));
  EXPECT_EQ(Notices().ToastTexts(), std::vector<std::string>{"无物品可使用"});

  auto* pages = ItemHelper::AddItem(700101, 3, false);   // 1 page makes 10 exp
  auto* pieces = ItemHelper::AddItem(110101, 2, false);  // 3 pieces make one: not enough
  // True because the pages were exchanged, 3 × 10 = 30 exp, although the pieces were not and stay
  // in the bag.
  EXPECT_TRUE(trees.OneKeyUseItem({pages, pieces}));
  EXPECT_EQ(Held(kGFExp), 30);
  EXPECT_EQ(Held(700101), 0);
  EXPECT_EQ(Held(110101), 2);
  // With the pieces alone nothing can be exchanged, so the result is false.
  EXPECT_FALSE(trees.OneKeyUseItem({ItemHelper::GetItem(110101)}));
}

}  // namespace
