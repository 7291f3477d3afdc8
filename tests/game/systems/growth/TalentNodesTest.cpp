/*
 * Checks what talent nodes do once they have a level. Some write attributes into an equipment set
 * or the hero's store under a key of their own; others wait for a game event and then pay gold,
 * raise an attribute, or give a talent or an item. Tests seed levels through Trees(), which brings
 * up the life before the tree system, then send events through the global event system and read
 * the attribute sets, the life, the notices and the play screen. The first fixture hands the nodes
 * plain attribute sets, and a second one at the end runs attribute nodes against the equipment
 * models.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/event/TypeEventSystem.h"
#include "game/core/common/GameEvents.h"
#include "game/core/common/GameKeys.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/SystemsRegistration.h"
#include "game/systems/consumable/ConsumableModel.h"
#include "game/systems/fulu/FuLuModel.h"
#include "game/systems/growth/GrowthEvents.h"
#include "game/systems/growth/TalentNodes.h"
#include "game/systems/growth/TalentTreeSystem.h"
#include "game/systems/growth/TalentTreeTargets.h"
#include "game/systems/treasure/TreasureModel.h"
#include "game/systems/zhenfa/ZhenFaModel.h"
#include "platform/device/Screen.h"
#include "tests/game/systems/growth/GrowthFixture.h"
#include "tests/game/systems/growth/TalentTreeRows.h"
#include "tests/support/game/RunRows.h"

namespace {

using App::Runtime::AllAttrsCtrl;
using App::Runtime::FetterCountChange;
using App::Runtime::GFGiveTalentEvent;
using App::Runtime::ItemHelper;
using App::Runtime::LifeStartEvent;
using App::Runtime::SellItem;
using App::Runtime::StaticHelper;
using App::Runtime::TalentTreeSystem;
using App::Runtime::UseFuluEvent;
using cfg::Role::AttrType;
using GameTest::Attr;
using GameTest::EventRecorder;
using GameTest::ItemRow;
using GrowthTest::NodeLevel;
using GrowthTest::TreeNode;
using Tree = cfg::TalentTreeType;
using ZEL::Event::TypeEventSystem;

constexpr std::int32_t kExp = 4005006;
constexpr std::int32_t kSoldItem = 200102;  // a paranormal item sold for 150
constexpr std::int32_t kMedium = 300101;
constexpr std::int32_t kTalent = 901;

// One node of every class, each with the levels its tests need.
class TalentNodesTest : public GrowthTest::GrowthFixture {
 protected:
  // Each upgrade costs 1 of kExp, so the 100 given in SetUp cover the upgrades of any test here.
  // The last argument of NodeLevel holds the effect values, and what they mean depends on the
  // node's class.
  void BuildConfig(GameTest::TestConfig& config) override {
    using Nodes = cfg::TalentTree;
    using Levels = cfg::TalentTreeUpgrade;
    const struct {
      int id;
      Tree tree;
      int maxLvl;
      const char* logic;
    } nodes[] = {
        {8, Tree::GFTREE, 3, "TalentEventRemoveGF"},   {11, Tree::GFTREE, 2, "TalentEventRemoveGF"},
        {12, Tree::GFTREE, 1, "TanlentAttrGF"},        {21, Tree::ZFTREE, 1, "TalentEventRemoveZF"},
        {22, Tree::ZFTREE, 1, "TanlentAttrZF"},        {31, Tree::FLTREE, 2, "TalentEventUseFL"},
        {32, Tree::FLTREE, 1, "TanlentAttrFL"},        {41, Tree::DYTREE, 2, "TanlentAttrDYDiscount"},
        {42, Tree::DYTREE, 1, "TanlentAttrRole"},      {43, Tree::DYTREE, 2, "TalentEventGFGiveTalent"},
        {44, Tree::DYTREE, 1, "TalentEventAddAttr"},   {45, Tree::DYTREE, 1, "TalentEventGiveGF"},
        {46, Tree::DYTREE, 1, "TanlentAttrDY"},
    };
    // Places run on through the whole table instead of starting again at 1 for each tree.
    int pos = 1;
    for (const auto& n : nodes) config.Add<Nodes>(TreeNode(n.id, n.tree, n.maxLvl, pos++, n.logic));
    // The effect value is the percentage of the sale price paid as extra gold. Node 8 pays 15 at
    // each level, so upgrading it changes its row but not its payout.
    for (int lvl = 1; lvl <= 3; ++lvl) config.Add<Levels>(NodeLevel(8, lvl, kExp, 1, {}, {15}));
    config.Add<Levels>(NodeLevel(11, 1, kExp, 1, {}, {20}));
    config.Add<Levels>(NodeLevel(11, 2, kExp, 1, {}, {25}));
    config.Add<Levels>(NodeLevel(12, 1, kExp, 1, {Attr(AttrType::SuperAddP, 4)}));
    // No values here: what this node adds is read from the sold medium's own row, LY 6 for kMedium
    // below.
    config.Add<Levels>(NodeLevel(21, 1, kExp, 1));
    config.Add<Levels>(NodeLevel(22, 1, kExp, 1, {Attr(AttrType::SuperAddP, 3)}));
    // Left without an effect value, so that level 1 does nothing and level 2 adds 4 for each use.
    config.Add<Levels>(NodeLevel(31, 1, kExp, 1));
    config.Add<Levels>(NodeLevel(31, 2, kExp, 1, {}, {4}));
    config.Add<Levels>(NodeLevel(32, 1, kExp, 1, {Attr(AttrType::TS, 6)}));
    config.Add<Levels>(NodeLevel(41, 1, kExp, 1, {Attr(AttrType::ItemDiscount, 10)}));
    config.Add<Levels>(NodeLevel(41, 2, kExp, 1, {Attr(AttrType::ItemDiscount, 20)}));
    config.Add<Levels>(NodeLevel(42, 1, kExp, 1, {Attr(AttrType::ZL, 5)}));
    // Two values: the number of sets needed, then the talent to give. The level-2 row below has
    // the number alone and so gives no talent.
    config.Add<Levels>(NodeLevel(43, 1, kExp, 1, {}, {2, kTalent}));
    config.Add<Levels>(NodeLevel(43, 2, kExp, 1, {}, {3}));
    config.Add<Levels>(NodeLevel(44, 1, kExp, 1, {Attr(AttrType::WL, 7)}));
    config.Add<Levels>(NodeLevel(45, 1, kExp, 1));
    config.Add<Levels>(NodeLevel(46, 1, kExp, 1, {Attr(AttrType::SuperAddP, 2)}));

    // The hero's other base attributes (the candle node draws among eight).
    config.Add<cfg::Role::Attr>(GameTest::AttrRow(12, "学业", AttrType::XY));
    config.Add<cfg::Role::Attr>(GameTest::AttrRow(13, "交际", AttrType::JJ));
    config.Add<cfg::Role::Attr>(GameTest::AttrRow(2, "魅力", AttrType::ML));
    config.Add<cfg::Role::Attr>(GameTest::AttrRow(18, "灵力", AttrType::LL));

    auto sold = ItemRow(kSoldItem, "铜镜", 2, 2);
    // Tab type 2 together with the child sign "GF" is what marks a paranormal item in these tests.
    // The medium further down has tab type 3 and no such sign.
    sold->SetTabType(2);
    sold->SetChildSign("GF");
    // 150 is the base of the extra gold: 15 percent gives 22 and 20 percent gives 30.
    sold->SetBuyPrice(GameTest::Stack(4005001, 150));
    config.Add<cfg::item::Item>(sold);
    // One paranormal item of each other quality, so a draw always finds one.
    const cfg::TypeQuality qualities[] = {cfg::TypeQuality::B, cfg::TypeQuality::S, cfg::TypeQuality::SS};
    for (int i = 0; i < 3; ++i) {
      auto row = ItemRow(200103 + i, "古物" + std::to_string(i), 2, 2);
      row->SetTabType(2);
      row->SetChildSign("GF");
      row->SetQuality(qualities[i]);
      config.Add<cfg::item::Item>(row);
    }
    auto medium = ItemRow(kMedium, "招魂幡", 3, 2);
    medium->SetTabType(3);
    config.Add<cfg::item::Item>(medium);
    cfg::item::ItemZhenFaCfg zf;
    zf.SetID(kMedium);
    zf.SetItemID(kMedium);
    // Added to the hero once for each sale of this medium while node 21 is active.
    zf.SetTalentAddAttr(Attr(AttrType::LY, 6));
    config.Add<cfg::item::ZhenFa>(zf);
    config.Add<cfg::Talent>(GameTest::TalentRow(kTalent, {Attr(AttrType::WL, 3)}));
  }

  void SetUp() override {
    GrowthFixture::SetUp();
    // The toast positions checked in the tests, such as (500, 900), hold for this resolution.
    Engine::Screen::SetResolution(1000, 2000);
    using App::Runtime::StaticHelper;
    // Each set is initialised with just the attributes that its nodes write here: TS for the
    // FLTREE nodes and ItemDiscount for the DYTREE nodes, besides SuperAddP.
    gf.Init(StaticHelper::AttrKeyListToAttrCfgList({AttrType::SuperAddP}));
    zf.Init(StaticHelper::AttrKeyListToAttrCfgList({AttrType::SuperAddP}));
    fl.Init(StaticHelper::AttrKeyListToAttrCfgList({AttrType::TS, AttrType::SuperAddP}));
    dy.Init(StaticHelper::AttrKeyListToAttrCfgList({AttrType::ItemDiscount, AttrType::SuperAddP}));
    // Must be in place before Trees() is called, because active nodes write into these sets as the
    // system starts. The pointers lead to members of this fixture, so the function is valid only
    // as long as the fixture is.
    App::Runtime::TalentTreeTargets::SetEquipmentAttrs([this](Tree t) -> AllAttrsCtrl* {
      switch (t) {
        case Tree::GFTREE: return &gf;
        case Tree::ZFTREE: return &zf;
        case Tree::FLTREE: return &fl;
        case Tree::DYTREE: return &dy;
      }
      return nullptr;
    });
    // Asks for the hero's store at each call instead of keeping a pointer from now.
    StaticHelper::SetHeroAttrsSource([this] { return &Hero(); });
    ItemHelper::AddItem(kExp, 100, false);
  }

  // Sets stored levels, then brings the trees up.
  TalentTreeSystem& Trees(std::map<std::int32_t, std::int32_t> levels) {
    // The levels have to be stored before the system is first asked for, since it reads them while
    // starting and applies the active nodes at once.
    GrowthRecords().trees->talentDict = std::move(levels);
    Life();  // the hero's store exists before the nodes write into it
    return System<TalentTreeSystem>();
  }
  AllAttrsCtrl& Hero() { return Life().AllAttrsCtrl; }
  // Reads what one source wrote, not the attribute's total, so a test can tell a node's share from
  // any other.
  int HeroAttr(AttrType t, std::string_view key) { return Hero().GetAttrCtrl(t)->Attrs().Get(key); }

  AllAttrsCtrl gf, zf, fl, dy;
};

TEST_F(TalentNodesTest, AttributeNodesWriteTheirLevelIntoTheirSet) {
  TalentTreeSystem& trees = Trees({{12, 1}, {22, 1}, {32, 1}, {46, 1}, {41, 1}});
  // An attribute node writes under "TT_" plus its own id, so nodes that share an attribute do not
  // overwrite each other.
  EXPECT_EQ(gf.GetAttrCtrl(AttrType::SuperAddP)->Attrs().Get("TT_12"), 4);
  EXPECT_EQ(zf.GetAttrValue(AttrType::SuperAddP), 3);
  EXPECT_EQ(fl.GetAttrValue(AttrType::TS), 6);
  EXPECT_EQ(dy.GetAttrValue(AttrType::SuperAddP), 2);
  EXPECT_EQ(dy.GetAttrValue(AttrType::ItemDiscount), 10);

  // The elixir-discount node: its current row while active, none after a reset.
  ASSERT_NE(trees.GetDanyaoDiscountTalentCfg(), nullptr);
  // Level rows are numbered node × 100 + level, so node 41 at level 1 is row 4101.
  EXPECT_EQ(trees.GetDanyaoDiscountTalentCfg()->ID(), 4101);
  EXPECT_TRUE(trees.Upgrade(41));
  EXPECT_EQ(trees.GetDanyaoDiscountTalentCfg()->ID(), 4102);
  // The new level replaces the old entry under the same key: 20, not 10 + 20.
  EXPECT_EQ(dy.GetAttrValue(AttrType::ItemDiscount), 20);
  // Resets the whole tree, so node 46 loses its SuperAddP along with node 41's discount.
  trees.Reset(Tree::DYTREE);
  EXPECT_EQ(trees.GetDanyaoDiscountTalentCfg(), nullptr);
  EXPECT_EQ(dy.GetAttrValue(AttrType::ItemDiscount), 0);
  EXPECT_EQ(dy.GetAttrValue(AttrType::SuperAddP), 0);
}

TEST_F(TalentNodesTest, TheHerosNodeIsAppliedAgainAtEveryLifeStart) {
  Trees({{42, 1}});
  EXPECT_EQ(HeroAttr(AttrType::ZL, "TT_42"), 5);
  Life().ResetValue();  // the end of a life empties the hero's store
  EXPECT_EQ(Hero().GetAttrValue(AttrType::ZL), 0);
  // The node keeps its level between lives, but its value went with the store, so the event has to
  // write it again.
  TypeEventSystem::Global().Send(LifeStartEvent{});
  EXPECT_EQ(Hero().GetAttrValue(AttrType::ZL), 5);
  TypeEventSystem::Global().Send(LifeStartEvent{});
  EXPECT_EQ(Hero().GetAttrValue(AttrType::ZL), 5);  // written, not added

  System<TalentTreeSystem>().Reset(Tree::DYTREE);
  EXPECT_EQ(Hero().GetAttrValue(AttrType::ZL), 0);
  // A reset node must ignore later life starts as well; otherwise the value removed above would
  // come back here.
  TypeEventSystem::Global().Send(LifeStartEvent{});
  EXPECT_EQ(Hero().GetAttrValue(AttrType::ZL), 0);
}

TEST_F(TalentNodesTest, SellingAParanormalItemPaysExtraGoldPlacedByRegistration) {
  TalentTreeSystem& trees = Trees({{8, 1}, {11, 1}});
  // Starts from zero so that the stone count is exactly what the sale paid.
  Life().SetStone(0);
  TypeEventSystem::Global().Send(SellItem{kSoldItem});
  EXPECT_EQ(Life().stone(), 22 + 30);  // 150 × 15 / 100 = 22.5, and 150 × 20 / 100
  // Each of the two nodes pays and reports for itself. The toast of the node registered first
  // stands at 900 and the next one at 800, so they do not cover each other.
  ASSERT_EQ(Notices().toasts.size(), 2u);
  EXPECT_EQ(Notices().toasts[0].content, "天赋:天赋8发动,额外获得金币22");
  EXPECT_FLOAT_EQ(Notices().toasts[0].screenPoint.x, 500.0f);
  EXPECT_FLOAT_EQ(Notices().toasts[0].screenPoint.y, 900.0f);
  EXPECT_FLOAT_EQ(Notices().toasts[1].screenPoint.y, 800.0f);

  // An upgraded node keeps its place; a reset one leaves it.
  EXPECT_TRUE(trees.Upgrade(8));
  Notices().toasts.clear();
  TypeEventSystem::Global().Send(SellItem{kSoldItem});
  ASSERT_EQ(Notices().toasts.size(), 2u);
  EXPECT_FLOAT_EQ(Notices().toasts[0].screenPoint.y, 900.0f);
  // The list holds the ids of level rows in order of registration. The upgrade turned 801 into 802
  // in the same position, ahead of 1101.
  EXPECT_EQ(trees.RemoveGFList(), (std::vector<std::int32_t>{802, 1101}));
  trees.Reset(Tree::GFTREE);
  EXPECT_TRUE(trees.RemoveGFList().empty());
  // Node 11 starts again from level 0, so its row is 1101, now alone and in first place.
  EXPECT_TRUE(trees.Upgrade(11));
  EXPECT_EQ(trees.RemoveGFList(), (std::vector<std::int32_t>{1101}));

  // Other items pay nothing.
  const int gold = Life().stone();
  // The medium is no paranormal item, so node 11 stays silent although it is active.
  TypeEventSystem::Global().Send(SellItem{kMedium});
  EXPECT_EQ(Life().stone(), gold);
}

TEST_F(TalentNodesTest, SellingAMediumAddsItsAttributeEachTime) {
  Trees({{21, 1}});
  TypeEventSystem::Global().Send(SellItem{kMedium});
  TypeEventSystem::Global().Send(SellItem{kMedium});
  // The reverse case: a paranormal item adds nothing through node 21, which leaves two sales of 6
  // each, 12 in all.
  TypeEventSystem::Global().Send(SellItem{kSoldItem});
  // The key is the class name and not "TT_21", because this entry grows with each sale instead of
  // mirroring the node's level.
  EXPECT_EQ(HeroAttr(AttrType::LY, "TalentEventRemoveZF"), 12);
  ASSERT_EQ(Notices().toasts.size(), 2u);
  EXPECT_EQ(Notices().toasts[0].content, "天赋:天赋21发动,获得灵域6%");
  EXPECT_FLOAT_EQ(Notices().toasts[0].screenPoint.y, 900.0f);
}

TEST_F(TalentNodesTest, ACandleInBattleRaisesOneRandomBaseAttribute) {
  TalentTreeSystem& trees = Trees({{31, 1}});
  TypeEventSystem::Global().Send(UseFuluEvent{});  // level 1 has no value
  EXPECT_TRUE(Notices().toasts.empty());
  EXPECT_TRUE(trees.Upgrade(31));
  std::set<AttrType> raised;
  for (int i = 0; i < 40; ++i) TypeEventSystem::Global().Send(UseFuluEvent{});
  int total = 0;
  // The draw is random, so the shares of all candidates are summed: whichever were hit, 40 uses at
  // 4 each must come to 160.
  for (AttrType t : App::Runtime::TalentEventUseFL::_bindAttrTypes) {
    const int v = HeroAttr(t, "TalentEventUseFL");
    if (v > 0) raised.insert(t);
    total += v;
  }
  EXPECT_EQ(total, 40 * 4);
  // A loose bound on purpose of the draw: 40 draws among eight attributes practically always hit
  // more than four, while a fixed choice would hit one.
  EXPECT_GT(raised.size(), 4u);
  ASSERT_EQ(Notices().toasts.size(), 40u);
  // Compares just the beginning of the text, since the rest depends on the attribute drawn.
  EXPECT_EQ(Notices().toasts[0].content.rfind("天赋:天赋31发动,", 0), 0u);
}

TEST_F(TalentNodesTest, SetsGrantOrTakeATalentByTheThreshold) {
  TalentTreeSystem& trees = Trees({{43, 1}});
  EventRecorder<GFGiveTalentEvent> sent;
  TypeEventSystem::Global().Send(FetterCountChange{2});  // equal to the threshold
  ASSERT_EQ(sent.Count(), 1u);
  // Threshold 2 and talent 901 both come from the level-1 row's values.
  EXPECT_EQ(sent.Last().talentId, kTalent);
  EXPECT_TRUE(sent.Last().isActive);
  EXPECT_EQ(Life().listTalent, std::vector<std::int32_t>{kTalent});
  // One set is below the threshold of 2, so the talent is taken back and an event with isActive
  // false is sent.
  TypeEventSystem::Global().Send(FetterCountChange{1});
  EXPECT_FALSE(sent.Last().isActive);
  EXPECT_TRUE(Life().listTalent.empty());
  EXPECT_TRUE(trees.Upgrade(43));  // its level-2 row has one value only
  TypeEventSystem::Global().Send(FetterCountChange{5});
  // Five sets exceed the new threshold of 3, yet no event follows, because the row names no
  // talent.
  EXPECT_EQ(sent.Count(), 2u);
}

TEST_F(TalentNodesTest, TheLifeStartAttributeNodeWritesEveryLife) {
  Trees({{44, 1}});
  EXPECT_EQ(Hero().GetAttrValue(AttrType::WL), 0);  // nothing before a life starts
  TypeEventSystem::Global().Send(LifeStartEvent{});
  TypeEventSystem::Global().Send(LifeStartEvent{});
  // Two life starts without a reset between them still give 7 and not 14, since the value is set
  // under the node's key.
  EXPECT_EQ(HeroAttr(AttrType::WL, "TT_44"), 7);
}

TEST_F(TalentNodesTest, ALifeStartGrantsAParanormalItemOnThePlayScreen) {
  Trees({{45, 1}});
  std::set<std::int32_t> gf;
  // Collects the ids that the draw may return, taken from the whole item table and not just from
  // the rows added above.
  for (const auto& row : ZEL::App::Config::ConfigManager::Tables().Item().DataList())
    if (row->TabType() == 2 && row->ChildSign() == "GF") gf.insert(row->ID());
  for (int i = 0; i < 6; ++i) TypeEventSystem::Global().Send(LifeStartEvent{});
  ASSERT_EQ(Play().gains.size(), 6u);
  // The draw is random, so each grant is checked for being a paranormal item rather than for a
  // particular id.
  for (std::int32_t id : Play().gains) EXPECT_EQ(gf.count(id), 1u) << id;
  ASSERT_EQ(Notices().alerts.size(), 6u);
  EXPECT_EQ(Notices().alerts[0]->content, "天赋:天赋45效果，获得灵异物品");
  EXPECT_TRUE(Notices().alerts[0]->onlyOneButton);

  // Without a play screen the grant is skipped: nothing placed, nothing told.
  Play().open = false;
  TypeEventSystem::Global().Send(LifeStartEvent{});
  EXPECT_EQ(Play().gains.size(), 6u);
  EXPECT_EQ(Notices().alerts.size(), 6u);
}

}  // namespace

namespace {

// The same nodes over the equipment models themselves.
class TalentNodesOnModelsTest : public TalentNodesTest {
 protected:
  void SetUp() override {
    TalentNodesTest::SetUp();
    // Has to follow the base SetUp, which installs the lookup over the plain sets. Once it is
    // cleared and the systems are registered, the trees reach the models' own sets.
    App::Runtime::TalentTreeTargets::SetEquipmentAttrs(nullptr);
    App::Runtime::RegisterGameSystems();
  }
  // Reads the entry of one node, so other content of a model's set does not count.
  static int Contribution(AllAttrsCtrl& set, AttrType type, int node) {
    return set.GetAttrCtrl(type)->Attrs().Get("TT_" + std::to_string(node));
  }
};

TEST_F(TalentNodesOnModelsTest, AttributeNodesWriteIntoTheEquipmentModels) {
  TalentTreeSystem& trees = Trees({{12, 1}, {22, 1}, {32, 1}, {46, 1}});
  EXPECT_EQ(Contribution(Model<App::Runtime::TreasureModel>().GetAttrsCtrl(), AttrType::SuperAddP, 12), 4);
  EXPECT_EQ(Contribution(Model<App::Runtime::ZhenFaModel>().GetAttrsCtrl(), AttrType::SuperAddP, 22), 3);
  EXPECT_EQ(Contribution(Model<App::Runtime::FuLuModel>().GetAttrsCtrl(), AttrType::TS, 32), 6);
  EXPECT_EQ(Contribution(Model<App::Runtime::ConsumableModel>().GetAttrsCtrl(), AttrType::SuperAddP, 46), 2);
  // Compares addresses: the tree must write into the model's own set, not into a copy.
  EXPECT_EQ(trees.EquipmentAttrs(Tree::GFTREE), &Model<App::Runtime::TreasureModel>().GetAttrsCtrl());
  trees.Reset(Tree::GFTREE);
  // The total is 0, so after the reset nothing is left from node 12 or from any other source.
  EXPECT_EQ(Model<App::Runtime::TreasureModel>().GetAttrsCtrl().GetAttrValue(AttrType::SuperAddP), 0);
}

}  // namespace
