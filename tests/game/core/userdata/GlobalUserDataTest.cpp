#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <limits>
#include <set>
#include <utility>

#include "App/Config/Gen/Tables.h"
#include "game/core/common/GameEvents.h"
#include "game/core/common/GameKeys.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/userdata/UserDataManager.h"
#include "tests/support/game/GameFixture.h"
#include "tests/support/game/RunRows.h"

namespace {

using App::Runtime::GameDifficult;
using App::Runtime::GlobalUserData;
using App::Runtime::ItemHelper;
using App::Runtime::PLOTTYPE;
using App::Runtime::AttrSourceKey::Origin;
using cfg::Role::AttrType;
using cfg::TypeQuality;
using namespace GameTest;

constexpr int kBSoul = 110201;   // kind 1, bag 1, quality B
constexpr int kSSoul = 110301;   // kind 1, bag 1, quality S
constexpr int kAPiece = 4005013;  // kind 1, bag 1, quality A (standard)
constexpr int kAPiece2 = 110101;  // kind 1, bag 1, quality A (standard)

class GlobalUserDataTest : public GameFixture {
 protected:
  void BuildConfig(TestConfig& config) override {
    config.Add<cfg::Role::Attr>(AttrRow(50, "赚钱效率", AttrType::MoneyEP));
    auto b = ItemRow(kBSoul, "吊死鬼碎片", 1, App::Runtime::BagType::Lasting);
    b->SetQuality(TypeQuality::B);
    config.Add<cfg::item::Item>(b);
    auto s = ItemRow(kSSoul, "无头将军碎片", 1, App::Runtime::BagType::Lasting);
    s->SetQuality(TypeQuality::S);
    config.Add<cfg::item::Item>(s);
    auto& v = config.Vertical();
    v.SetMoneySeasonBase(500);
    v.SetMoneySeasonExtraAdd(100);
    v.SetMoneySeasonMaxNum(1000);
    v.SetMysteryMoneySeasonBase(300);
    v.SetMysteryMoneySeasonExtraAdd(50);
    // Difficulty 0: rows out of MinYear order on purpose.
    config.Add<cfg::FinishReward>(FinishRewardRow(1, 0, 0, {Range(1, 2, 2)}, Weights({{TypeQuality::B, 1}})));
    config.Add<cfg::FinishReward>(FinishRewardRow(2, 0, 30, {Range(1, 1, 1)}, Weights({{TypeQuality::S, 1}})));
    config.Add<cfg::FinishReward>(FinishRewardRow(3, 0, 10, {Range(1, 3, 3)}, Weights({{TypeQuality::A, 1}})));
    // Difficulty 2: several qualities, one of them without items.
    config.Add<cfg::FinishReward>(FinishRewardRow(
        4, 2, 0, {Range(1, 4, 6), Range(9, 5, 5)},
        Weights({{TypeQuality::B, 1}, {TypeQuality::A, 1}, {TypeQuality::S, 1}, {TypeQuality::SS, 1}})));
  }

  static int Total(const std::vector<App::Runtime::GoodsInfo>& goods) {
    int n = 0;
    for (const auto& g : goods) n += g.Num;
    return n;
  }
};

TEST_F(GlobalUserDataTest, SeasonMoney) {
  struct Case {
    int plotType;
    int stone;
    int moneyEP;
    int expected;
  } cases[] = {
      {1, 0, 0, 500},      // the base
      {1, 350, 0, 503},    // one more per whole step of 100 gold held
      {1, 5000, 0, 510},   // gold counted up to the cap of 1000 only
      {2, 350, 0, 321},    // mystery: 300 + 7 steps of 50, each counting 3
      {0, 350, 0, 403},    // no mode: 400 + 3 steps of 100
      {1, 0, 50, 750},     // +50% money efficiency
      {0, 100, 50, 602},   // 601.5: halves go to the even neighbour
      {0, 300, 50, 604},   // 604.5
  };
  for (const auto& c : cases) {
    auto& life = Life();
    Systems().plotType = c.plotType;
    life.SetStone(c.stone);
    life.AllAttrsCtrl.SetValue(AttrType::MoneyEP, c.moneyEP, Origin, true);
    EXPECT_EQ(life.CalcSeasonAddMoney(), c.expected) << c.plotType << " " << c.stone << " " << c.moneyEP;
    EXPECT_EQ(life.stone(), c.stone);  // nothing changes
  }
  Config().Vertical().SetMoneySeasonExtraAdd(0);  // no steps at all
  Reload();
  Systems().plotType = 1;
  Life().SetStone(900);
  Life().AllAttrsCtrl.SetValue(AttrType::MoneyEP, 20, Origin, true);
  EXPECT_EQ(Life().CalcSeasonAddMoney(), 600);
}

TEST_F(GlobalUserDataTest, GoldIsKeptAtZeroOrAbove) {
  // The run state holds the rule, with or without a play screen open.
  auto& life = Life();
  int raised = 0;
  auto hook = life.RefreshStone.Register([&raised] { ++raised; });
  for (const auto& [set, kept] : {std::pair{120, 120}, {-50, 0}, {0, 0}, {std::numeric_limits<std::int32_t>::min(), 0}}) {
    life.SetStone(set);
    EXPECT_EQ(life.stone(), kept) << set;
  }
  EXPECT_EQ(raised, 4);
  hook->Unregister();
}

TEST(GlobalUserDataExperience, HalvesToEvenOverTheTwoCurves) {
  const std::pair<int, int> cases[] = {{-5, 0}, {0, 0},       {9, 0},    {10, 220},      {11, 222},
                                       {44, 2088}, {45, 2200}, {60, 2233}, {200000, INT_MAX}};
  for (const auto& [years, exp] : cases) EXPECT_EQ(GlobalUserData::CalculateExperience(years), exp) << years;
}

TEST_F(GlobalUserDataTest, LifeRewardsWalkTheRowsOfTheDifficulty) {
  auto& life = Life();
  life.gameDifficult = GameDifficult::SIMPLE;

  life.MakeGoods(5, PLOTTYPE::PlotType1);
  ASSERT_EQ(life.Vec2Goods().size(), 1u);
  EXPECT_EQ(life.Vec2Goods()[0].ID, kBSoul);  // the only B item of bag 1
  EXPECT_EQ(life.Vec2Goods()[0].Num, 2);
  EXPECT_EQ(life.Vec2Goods()[0].Quality, TypeQuality::B);
  EXPECT_EQ(life.PlayerExp(), 0);

  // Row 3 (from 10 years) comes after row 2 (from 30): the walk stops at
  // row 2, so 25 years still get row 1.
  life.MakeGoods(25, PLOTTYPE::PlotType1);
  ASSERT_EQ(life.Vec2Goods().size(), 1u);
  EXPECT_EQ(life.Vec2Goods()[0].ID, kBSoul);
  EXPECT_EQ(life.PlayerExp(), GlobalUserData::CalculateExperience(25));

  life.MakeGoods(35, PLOTTYPE::PlotType1);  // rows 1, 2, 3 qualify: row 3
  EXPECT_EQ(Total(life.Vec2Goods()), 3);
  for (const auto& g : life.Vec2Goods()) {
    EXPECT_TRUE(g.ID == kAPiece || g.ID == kAPiece2) << g.ID;
    EXPECT_EQ(g.Quality, TypeQuality::A);
  }

  life.gameDifficult = GameDifficult::NORMAL;  // no rows: no goods, the experience still
  life.MakeGoods(50, PLOTTYPE::PlotType1);
  EXPECT_TRUE(life.Vec2Goods().empty());
  EXPECT_EQ(life.PlayerExp(), GlobalUserData::CalculateExperience(50));
}

TEST_F(GlobalUserDataTest, LifeRewardsAreSeededAndSortedByQuality) {
  auto& life = Life();
  life.gameDifficult = GameDifficult::HARD;
  life.MakeGoods(20, PLOTTYPE::PlotType1);
  const auto first = life.Vec2Goods();
  // 4 to 6 draws over B, A, S, SS; SS has no item, kind 9 none at all.
  EXPECT_GE(Total(first), 1);
  EXPECT_LE(Total(first), 6);
  EXPECT_TRUE(std::is_sorted(first.begin(), first.end(), [](const auto& a, const auto& b) {
    return static_cast<int>(a.Quality) > static_cast<int>(b.Quality);
  }));
  std::set<int> ids;
  for (const auto& g : first) EXPECT_TRUE(ids.insert(g.ID).second) << "one entry per id";

  SeedRandom(kSeed);
  life.MakeGoods(20, PLOTTYPE::PlotType1);
  ASSERT_EQ(life.Vec2Goods().size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(life.Vec2Goods()[i].ID, first[i].ID);
    EXPECT_EQ(life.Vec2Goods()[i].Num, first[i].Num);
  }

  // The mall's extra SS weight raises the SS share: at +1000% every draw
  // is SS, which has no item here.
  Systems().addRewardWeights = 1000;
  life.MakeGoods(20, PLOTTYPE::PlotType1);
  EXPECT_TRUE(life.Vec2Goods().empty());
}

TEST_F(GlobalUserDataTest, MysteryRewardsOncePerDifficulty) {
  auto& life = Life();
  life.gameDifficult = GameDifficult::SIMPLE;
  life.MakeGoods(12, PLOTTYPE::PlotType1);
  const int exp = life.PlayerExp();
  Systems().mysteryDifficulty = 2;
  Systems().mysteryRewards[2] = {{kAPiece, 3}, {999999, 1}, {kAPiece, 2}, {kSSoul, 1}};

  life.MakeGoods(40, PLOTTYPE::PlotType2);
  ASSERT_EQ(life.Vec2Goods().size(), 2u);
  EXPECT_EQ(life.Vec2Goods()[0].ID, kSSoul);  // S before A
  EXPECT_EQ(life.Vec2Goods()[1].ID, kAPiece);
  EXPECT_EQ(life.Vec2Goods()[1].Num, 5);
  EXPECT_EQ(life.PlayerExp(), exp);

  Systems().passedDifficulties.insert(2);
  life.MakeGoods(40, PLOTTYPE::PlotType2);
  EXPECT_TRUE(life.Vec2Goods().empty());

  life.AddGoods(kAPiece, 1);
  life.MakeGoods(40, static_cast<PLOTTYPE>(0));  // no mode: nothing
  EXPECT_TRUE(life.Vec2Goods().empty());
  EXPECT_EQ(life.PlayerExp(), exp);
}

TEST_F(GlobalUserDataTest, GoodsAreMergedMultipliedAndPaidOnce) {
  auto& life = Life();
  life.AddGoods(kBSoul, 2);
  life.AddGoods(999999, 4);  // no Item row
  life.AddGoods(kBSoul, 3);
  life.AddGoods(kAPiece, 1);
  ASSERT_EQ(life.Vec2Goods().size(), 2u);
  EXPECT_EQ(life.Vec2Goods()[0].Num, 5);
  life.MultiGoods(2);
  EXPECT_EQ(life.Vec2Goods()[0].Num, 10);
  EXPECT_EQ(life.Vec2Goods()[1].Num, 2);

  life.gameDifficult = GameDifficult::NORMAL;
  life.MakeGoods(10, PLOTTYPE::PlotType1);  // empties the goods, experience 220
  life.AddGoods(kBSoul, 10);
  GameTest::EventRecorder<App::Runtime::ItemTypeEvent> events;
  life.SaveGoodsToItem();
  EXPECT_EQ(ItemHelper::GetItem(kBSoul)->LeftNum(), 10);
  EXPECT_EQ(ItemHelper::GetItem(App::Runtime::ItemId::Experience)->LeftNum(), 220);
  EXPECT_TRUE(life.Vec2Goods().empty());
  EXPECT_EQ(events.Count(), 2u);
  life.SaveGoodsToItem();  // paid once: nothing left but the experience again
  EXPECT_EQ(ItemHelper::GetItem(kBSoul)->LeftNum(), 10);
}

TEST_F(GlobalUserDataTest, ResetValueClearsTheRunAndKeepsTheSetUp) {
  auto& life = Life();
  int stoneEvents = 0;
  int yearEvents = 0;
  life.SetStone(40);  // no subscriber yet: nothing raised, nothing fails
  life.RefreshStone.Register([&] {
    ++stoneEvents;
    EXPECT_EQ(life.stone(), 0);
  });
  life.RefreshYear.Register([&] { ++yearEvents; });
  life.SetLifeCurr(33);
  EXPECT_EQ(yearEvents, 1);
  life.AddGoods(kBSoul, 1);
  life.AllAttrsCtrl.AddValue(AttrType::LY, 9, Origin, true);
  life.listTalent = {1, 2};
  life.listSoulFetter = {3};
  life.IsDead = true;
  life.gameDifficult = GameDifficult::HARD;
  life.ChapterId = 4;
  life.AsignAttrList = {1, 2, 3};
  life.RolePlace = 1002;

  life.ResetValue();
  EXPECT_TRUE(life.Vec2Goods().empty());
  EXPECT_EQ(life.PlayerExp(), 0);
  EXPECT_EQ(life.AllAttrsCtrl.GetAttrValue(AttrType::LY), 0);
  EXPECT_EQ(life.stone(), 0);
  EXPECT_EQ(stoneEvents, 1);
  EXPECT_EQ(life.LifeCurr(), 0);
  EXPECT_EQ(yearEvents, 1);  // written directly
  EXPECT_TRUE(life.listTalent.empty());
  EXPECT_TRUE(life.listSoulFetter.empty());
  EXPECT_EQ(life.PromotionCtrl().CurPeriodDefine(), nullptr);
  EXPECT_FALSE(life.IsDead);
  EXPECT_EQ(Systems().resetImmortal, 1);
  EXPECT_EQ(Systems().clearLifeSouls, 1);
  EXPECT_EQ(life.gameDifficult, GameDifficult::HARD);
  EXPECT_EQ(life.ChapterId, 4);
  EXPECT_EQ(life.AsignAttrList, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(life.RolePlace, 1002);
}

}  // namespace
