// Formula battles: the damage of one fight, the dominant kind, the outcome
// thresholds, the next-plot rules with the random queue, single and multi
// battles through a screen double, and a multi battle saved and resumed.
#include <gtest/gtest.h>

#include "game/core/seams/SystemSeams.h"

#include <functional>
#include <memory>
#include <vector>

#include "App/Config/Gen/Tables.h"
#include "game/core/battle/BattleSystem.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/runsave/GlobalStorageSaveData.h"
#include "game/core/seams/BattleSeams.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/core/userdata/GlobalUserData.h"
#include "tests/support/game/GameFixture.h"

namespace {

using App::Runtime::BattleData;
using App::Runtime::BattleSystem;
using App::Runtime::BatteleHurtType;
using cfg::Role::AttrType;
using GameTest::AttrRow;

// Makes OnInit public so the tests can start a battle system directly.
class TestBattle : public BattleSystem {
 public:
  using BattleSystem::OnInit;
};

// The play screen's battle part: plays nothing, calls back at once, and
// keeps what it was shown. The popup is held until Close.
class FakeBattleScreen : public App::Runtime::Seams::IBattleScreen, public App::Runtime::Seams::IPlayScreen {
 public:
  // Calling back at once runs the whole chain of a fight inside the call that starts it, so a test
  // can check the results on the next line.
  void ShowBattleStartEffect(std::function<void()> callback) override {
    ++starts;
    callback();
  }
  void ShowBattleHurtEffect(bool isDie, bool isMulti, cfg::HurtType kind, const BattleData& data,
                            std::function<void()> callback) override {
    // The hit is recorded before the callback, since the callback carries the battle on, possibly
    // as far as the popup.
    hurts.push_back({isDie, isMulti, kind, data});
    callback();
  }
  // The parameter is copied, so what a test reads is the state at the moment the popup opened.
  void OpenBattleView(std::shared_ptr<App::Runtime::View::BattleViewParam> param) override { popups.push_back(*param); }
  void AddNeedShowInfo(const std::string&, std::int32_t, bool) override {}
  void GetByPlotGains(std::int32_t) override {}
  void SetMask(bool active) override { masks.push_back(active); }
  void OnLeaveFuben() override {}

  struct Hurt {
    bool isDie;
    bool isMulti;
    cfg::HurtType kind;
    BattleData data;
  };
  int starts = 0;
  std::vector<Hurt> hurts;
  std::vector<App::Runtime::View::BattleViewParam> popups;
  std::vector<bool> masks;
};

// Builds a plot with one damage entry. The list of next plots is read by outcome: first for
// victory, second for narrow defeat, third for death, with an optional fourth that a random battle
// takes on death.
cfg::Plot::PlotDefine BattlePlot(std::int32_t id, std::int32_t wuli, std::int32_t jimou, AttrType type,
                                 std::int32_t value, std::vector<std::int32_t> next,
                                 cfg::TypeEvent event = cfg::TypeEvent::Battle) {
  cfg::Plot::PlotDefine p;
  p.SetID(id);
  cfg::Plot::Hurt h;
  h.SetWuLi(wuli);
  h.SetJiMou(jimou);
  h.SetType(type);
  h.SetValue(value);
  p.SetHurt({h});
  p.SetListEvent(std::move(next));
  p.SetTypeEvent(event);
  return p;
}

class BattleSystemTest : public GameTest::GameFixture {
 protected:
  void BuildConfig(GameTest::TestConfig& config) override {
    // These rows let the hero hold the attributes the formulas read. The attribute store ignores
    // writes to a type it has no row for, so without them the Hero calls would do nothing.
    config.Add<cfg::Role::Attr>(AttrRow(40, "物理减免", AttrType::WLI));
    config.Add<cfg::Role::Attr>(AttrRow(41, "法术减免", AttrType::LLI));
    config.Add<cfg::Role::Attr>(AttrRow(42, "最终减免", AttrType::FinI));
    config.Add<cfg::Role::Attr>(AttrRow(43, "灵力", AttrType::LL));
    auto& v = config.Vertical();
    v.SetParamBattleQX(2);    // special defence per LY
    v.SetParamBattleSF(3);    // physical defence per WL
    v.SetParamBattleNL(4);    // magic defence per LL
    v.SetParamBattleFail(5);  // tolerance per ZS
    v.SetParamBattleDead(10);  // hit points per ZS
    // Ties the special damage kind TS to the attribute TS, so that a fight dominated by special
    // damage can be shown as that kind.
    auto hurt = std::make_shared<cfg::HurtCfg>();
    hurt->SetID(1);
    hurt->SetType(cfg::HurtType::TS);
    hurt->SetBindAttrKey(AttrType::TS);
    config.Add<cfg::HurtInfo>(hurt);
  }

  void SetUp() override {
    GameFixture::SetUp();
    Life();
    battle.OnInit();
    screen = std::make_shared<FakeBattleScreen>();
    // One object serves both seams, so effects, popups and masks of a fight end up in the same
    // record.
    App::Runtime::Seams::BattleScreen::Set(screen);
    App::Runtime::Seams::PlayScreen::Set(screen);
    // Stands in for the plot side: the id a battle answers with is kept in the order it arrives.
    App::Runtime::PlotManager::Instance()->CallBackBattle = [this](std::int32_t id) { answered.push_back(id); };
  }

  // The amounts are added under one key, so repeated calls for the same type accumulate.
  void Hero(AttrType type, std::int32_t value) { Life().AllAttrsCtrl.AddValue(type, value, "test", true); }

  TestBattle battle;
  std::shared_ptr<FakeBattleScreen> screen;
  std::vector<std::int32_t> answered;
};

// The candle is a percentage and the ratio a fraction. Both shrink the raw damage before the flat
// defence is subtracted, and the result is held at 0 and cut to a whole number.
TEST(BattleFormula, RealDamageOfOneKind) {
  struct Case {
    std::int32_t raw;
    float candle;
    float radio;
    std::int32_t defence;
    std::int32_t expected;
  };
  const Case cases[] = {
      {100, 0, 0.2f, 30, 50},    // 100 x 0.8 - 30
      {100, 0, 0.2f, 90, 0},     // never below 0
      {100, 0, 1.5f, 0, 0},      // a ratio above 1 makes the factor 0
      {100, 100, 0, 0, 0},       // a full candle too
      {100, 150, 0, 0, 0},
      {100, 25, 0.2f, 0, 60},    // (0.75 x 100) x 0.8
      {0, 0, 0, 0, 0},           // no damage of the kind
      {-40, 0, 0, -10, 0},
      {7, 0, 0.33f, 0, 4},       // truncated: 4.69
  };
  for (const auto& c : cases)
    EXPECT_EQ(BattleSystem::RealHurt(c.raw, c.candle, c.radio, c.defence), c.expected)
        << c.raw << " " << c.candle << " " << c.radio << " " << c.defence;
}

TEST(BattleFormula, DominantKindNeedsAStrictMaximum) {
  struct Case {
    std::int32_t wuli, jimou, value;
    BatteleHurtType expected;
  };
  // Ties go to Wuli even when it is not among the tied values, as in 10, 60, 60. The row -9, -3, 0
  // also gives Wuli although 0 is the highest, while a value of 1 is enough for TeShu in the next
  // row.
  const Case cases[] = {
      {50, 50, 10, BatteleHurtType::Wuli}, {10, 60, 60, BatteleHurtType::Wuli}, {10, 60, 5, BatteleHurtType::FaShu},
      {0, 0, 5, BatteleHurtType::TeShu},   {-9, -3, 0, BatteleHurtType::Wuli},  {-9, 0, 1, BatteleHurtType::TeShu},
  };
  for (const auto& c : cases) {
    cfg::Plot::Hurt h;
    h.SetWuLi(c.wuli);
    h.SetJiMou(c.jimou);
    h.SetValue(c.value);
    EXPECT_EQ(BattleSystem::HurtKindOf(h), c.expected) << c.wuli << " " << c.jimou << " " << c.value;
  }
}

TEST_F(BattleSystemTest, HeroFiguresComeFromFinalAttributes) {
  Hero(AttrType::WLI, 20);
  Hero(AttrType::WL, 10);
  Hero(AttrType::LL, 2);
  Hero(AttrType::LY, 4);
  Hero(AttrType::ZS, 10);
  // With the factors from BuildConfig: WLI 20 becomes 0.2, WL 10 x 3 = 30, LL 2 x 4 = 8, LY 4 x 2
  // = 8, ZS 10 x 5 = 50 tolerance and 10 x 10 = 100 hit points.
  battle.InitRoleData();
  EXPECT_FLOAT_EQ(battle.roleData.wuliRadio, 0.2f);
  EXPECT_EQ(battle.roleData.wuliWKDefence, 30);
  EXPECT_EQ(battle.roleData.fashuFKDefence, 8);
  EXPECT_EQ(battle.roleData.xwDefence, 8);
  EXPECT_EQ(battle.roleData.tzDefence, 50);
  EXPECT_EQ(battle.CurMaxHP, 100);
}

TEST_F(BattleSystemTest, OutcomeThresholds) {
  battle.roleData.tzDefence = 50;
  battle.CurMaxHP = 100;
  struct Case {
    std::int32_t total, expected;
  };
  // Both limits are inclusive: up to the tolerance is a victory (1), up to the full hit points a
  // narrow defeat (0), and beyond them death (2). Damage of exactly 100 is therefore not yet
  // death.
  const Case cases[] = {{0, 1}, {50, 1}, {51, 0}, {100, 0}, {101, 2}};
  for (const auto& c : cases) {
    battle.curTotalfinalHurt = c.total;
    EXPECT_EQ(battle.ComputeResult(), c.expected) << c.total;
  }
}

TEST_F(BattleSystemTest, NextPlotRulesWithTheRandomQueue) {
  const auto single = BattlePlot(1, 10, 0, AttrType::NU, 0, {11, 12, 13});
  const auto random = BattlePlot(2, 10, 0, AttrType::NU, 0, {21, 22, 23, 29}, cfg::TypeEvent::EnterRandomMultiBattle);
  const auto randomNoEnd = BattlePlot(3, 10, 0, AttrType::NU, 0, {31, 32, 33, 0}, cfg::TypeEvent::EnterRandomMultiBattle);
  EXPECT_EQ(battle.GetNext(single, 1), 11);
  EXPECT_EQ(battle.GetNext(single, 0), 12);
  EXPECT_EQ(battle.GetNext(single, 2), 13);
  // A random battle goes to its fourth plot on death. When that is 0, as in the next check, it
  // falls back to the third.
  EXPECT_EQ(battle.GetNext(random, 2), 29);
  EXPECT_EQ(battle.GetNext(randomNoEnd, 2), 33);

  // With plots queued: victory and narrow defeat both take the head; death
  // drops it.
  App::Runtime::Seams::BattleScreen::Set(nullptr);  // no screen: the fight waits
  battle.EnterRandomMultiBattle(random, {101, 102, 103});
  ASSERT_EQ(battle.RandomBattlePlotList().size(), 3u);
  // GetNext changes the queue, so these calls depend on their order. This one takes 101, the death
  // after it answers 13 from the plot's own list and discards 102, and 103 is left.
  EXPECT_EQ(battle.GetNext(single, 0), 101);
  EXPECT_EQ(battle.GetNext(single, 2), 13);
  EXPECT_EQ(battle.RandomBattlePlotList(), std::vector<std::int32_t>{103});
  EXPECT_EQ(battle.GetNext(single, 1), 103);
  // The queue is empty now, so the plot's own list counts again.
  EXPECT_EQ(battle.GetNext(single, 0), 12);
}

TEST_F(BattleSystemTest, SingleBattleFightsOnceAndAnswersOnClose) {
  Hero(AttrType::WLI, 20);
  Hero(AttrType::WL, 10);  // physical defence 30
  Hero(AttrType::ZS, 10);  // tolerance 50, 100 hit points
  Hero(AttrType::TS, 50);  // special ratio 0.5
  const auto plot = BattlePlot(7, 100, 0, AttrType::TS, 40, {70, 71, 72});
  // Physical damage is 100 x 0.8 - 30 = 50 and special damage 40 x 0.5 = 20. The total of 70
  // leaves 30 of 100 hit points.
  battle.StartFighting(plot);

  ASSERT_EQ(screen->starts, 1);
  ASSERT_EQ(screen->hurts.size(), 1u);
  const BattleData& d = screen->hurts[0].data;
  EXPECT_EQ(d.realWuliHurt, 50);
  EXPECT_EQ(d.realTeshuHurt, 20);  // 40 x 0.5, no special defence
  EXPECT_EQ(d.realFinalHurt, 70);
  EXPECT_EQ(d.teshuType, static_cast<std::int32_t>(AttrType::TS));
  EXPECT_FLOAT_EQ(d.teshuRadio, 0.5f);
  // The kind shown comes from the raw figures, where physical 100 beats special 40.
  EXPECT_EQ(screen->hurts[0].kind, cfg::HurtType::WL);
  EXPECT_FALSE(screen->hurts[0].isDie);
  EXPECT_EQ(battle.CurHP(), 30);

  ASSERT_EQ(screen->popups.size(), 1u);
  EXPECT_EQ(screen->popups[0].result, 0);  // 70 > 50, not above 100
  EXPECT_EQ(screen->popups[0].idNext, 71);
  // The popup carries the enemy's raw damage next to the damage really taken.
  EXPECT_EQ(screen->popups[0].ultimatelyBattleData.wuliEnemyHurt, 100);
  EXPECT_EQ(screen->popups[0].ultimatelyBattleData.realFinalHurt, 70);

  battle.StartFighting(plot);  // the popup is still open: ignored
  EXPECT_EQ(screen->starts, 1);
  // The next plot is answered when the popup is closed, not when the fight ends, and only then is
  // the battle over.
  battle.BattleFinish();
  EXPECT_EQ(answered, std::vector<std::int32_t>{71});
  EXPECT_FALSE(battle.IsInBattle());
}

TEST_F(BattleSystemTest, SpecialDamageShowsItsKindAndCandlesReduce) {
  Hero(AttrType::ZS, 10);
  // Special 40 is above physical 5 and magic 6, so the kind comes from the configured TS row. The
  // second plot raises magic to 60, which makes it LL.
  const auto plot = BattlePlot(7, 5, 6, AttrType::TS, 40, {70, 71, 72});
  battle.StartFighting(plot);
  ASSERT_EQ(screen->hurts.size(), 1u);
  EXPECT_EQ(screen->hurts[0].kind, cfg::HurtType::TS);
  const auto magic = BattlePlot(8, 5, 60, AttrType::TS, 40, {70, 71, 72});
  // The first battle has to be closed, because a new one is ignored while its popup is open.
  battle.BattleFinish();
  battle.StartFighting(magic);
  EXPECT_EQ(screen->hurts.back().kind, cfg::HurtType::LL);
}

// The equipped candle's value of a kind, as its system gives it.
class FakeCandle : public App::Runtime::Seams::ICandleRunState {
 public:
  App::Runtime::AllAttrsCtrl* AttrsCtrl() override { return nullptr; }
  bool IsHasFuLu() override { return true; }
  std::int32_t EquippedFuLuId() override { return 400101; }
  // A value of 25 takes a quarter off physical damage; the other kinds get 0 and stay whole, so
  // the magic 40 below is not reduced.
  std::int32_t GetValueByAttrType(AttrType type) override { return type == AttrType::WLI ? 25 : 0; }
};

TEST_F(BattleSystemTest, TheEquippedCandleReducesItsKind) {
  Hero(AttrType::ZS, 20);  // tolerance 100
  App::Runtime::Seams::CandleRunState::Set(std::make_shared<FakeCandle>());
  battle.StartFighting(BattlePlot(9, 100, 40, AttrType::NU, 0, {70, 71, 72}));
  ASSERT_EQ(screen->popups.size(), 1u);
  EXPECT_EQ(screen->popups[0].ultimatelyBattleData.realFinalHurt, 75 + 40);  // physical 100 x 0.75
}

TEST_F(BattleSystemTest, MultiBattleAddsUpAndEndsOnTheLastFight) {
  Hero(AttrType::ZS, 10);  // tolerance 50, 100 hit points
  const auto first = BattlePlot(1, 20, 0, AttrType::NU, 0, {2, 9, 99}, cfg::TypeEvent::EnterMultiBattle);
  const auto middle = BattlePlot(2, 0, 15, AttrType::NU, 0, {3, 9, 99}, cfg::TypeEvent::MultiBattle);
  const auto last = BattlePlot(3, 10, 0, AttrType::NU, 0, {4, 5, 99}, cfg::TypeEvent::LeaveMultiBattle);

  battle.EnterMultiBattle(first);
  EXPECT_TRUE(screen->popups.empty());
  // Between two fights of a multi battle no fight is running, but the progress so far still has to
  // be restorable.
  EXPECT_FALSE(battle.IsInBattle());
  EXPECT_TRUE(battle.IsNeedRestore());
  battle.MultiBattle(middle);
  EXPECT_TRUE(screen->popups.empty());
  battle.LeaveMultiBattle(last);
  ASSERT_EQ(screen->popups.size(), 1u);
  EXPECT_EQ(battle.battleDatas.size(), 3u);
  // 20 + 15 + 10 = 45 is within the tolerance. The next plot is taken from the last fight's list,
  // hence 4 and not 2 or 3.
  EXPECT_EQ(screen->popups[0].result, 1);  // 45 <= 50
  EXPECT_EQ(screen->popups[0].idNext, 4);
  // The popup sums raw damage per kind over the fights: physical 20 + 10 and magic 15.
  EXPECT_EQ(screen->popups[0].ultimatelyBattleData.wuliEnemyHurt, 30);
  EXPECT_EQ(screen->popups[0].ultimatelyBattleData.fashuEnemyHurt, 15);
  EXPECT_EQ(screen->popups[0].ultimatelyBattleData.realFinalHurt, 45);
  EXPECT_EQ(battle.CurHP(), 55);

  battle.MultiBattle(middle);  // reached while the popup is open: nothing
  EXPECT_EQ(battle.battleDatas.size(), 3u);
  battle.BattleFinish();
  // There is just one answer for the three fights; the first two sent none.
  EXPECT_EQ(answered, std::vector<std::int32_t>{4});
  EXPECT_FALSE(battle.IsNeedRestore());
}

TEST_F(BattleSystemTest, DeathEndsAMultiBattleAtOnce) {
  Hero(AttrType::ZS, 1);  // tolerance 5, 10 hit points
  const auto first = BattlePlot(1, 50, 0, AttrType::NU, 0, {2, 9, 99}, cfg::TypeEvent::EnterMultiBattle);
  // 50 damage against 10 hit points is death in the opening fight, so the popup comes now and not
  // at LeaveMultiBattle. The third plot, 99, is next, and hit points stop at 0 and don't fall to
  // -40.
  battle.EnterMultiBattle(first);
  ASSERT_EQ(screen->popups.size(), 1u);
  EXPECT_TRUE(screen->hurts[0].isDie);
  EXPECT_EQ(screen->popups[0].result, 2);
  EXPECT_EQ(screen->popups[0].idNext, 99);
  EXPECT_EQ(battle.CurHP(), 0);
  EXPECT_FLOAT_EQ(battle.GetCurHPPer(), 0.0f);
}

TEST_F(BattleSystemTest, MultiBattleSavedMidwayResumesWhole) {
  Hero(AttrType::ZS, 10);
  Hero(AttrType::TS, 50);
  const auto first = BattlePlot(1, 20, 0, AttrType::TS, 10, {2, 9, 99}, cfg::TypeEvent::EnterMultiBattle);
  const auto middle = BattlePlot(2, 0, 15, AttrType::NU, 0, {3, 9, 99}, cfg::TypeEvent::MultiBattle);
  const auto last = BattlePlot(3, 10, 0, AttrType::NU, 0, {4, 5, 99}, cfg::TypeEvent::LeaveMultiBattle);
  // The two fights cost 20 + 10 x 0.5 = 25 and then 15, so 60 of 100 hit points are left when the
  // record is made.
  battle.EnterMultiBattle(first);
  battle.MultiBattle(middle);

  App::Runtime::GlobalStorageSaveData record;
  battle.MakeData(record);
  nlohmann::json text;
  // Going through JSON and back shows that the fields survive the saved form, which a plain copy
  // of the record would not.
  to_json(text, record);
  App::Runtime::GlobalStorageSaveData back;
  from_json(text, back);

  TestBattle resumed;
  resumed.OnInit();
  App::Runtime::Seams::BattleScreen::Set(screen);
  // UseData follows OnInit, so the restored fights land in a system that has already been set up.
  resumed.UseData(back);
  EXPECT_TRUE(resumed.IsNeedRestore());
  EXPECT_EQ(resumed.battleDatas, battle.battleDatas);
  EXPECT_EQ(resumed.CurHP(), battle.CurHP());
  // Both systems fight the last battle on the same screen. The first popup belongs to the resumed
  // one and the second to the one that never stopped, and the two must agree.
  resumed.LeaveMultiBattle(last);
  battle.LeaveMultiBattle(last);
  ASSERT_EQ(screen->popups.size(), 2u);
  EXPECT_EQ(screen->popups[0].ultimatelyBattleData, screen->popups[1].ultimatelyBattleData);
  EXPECT_EQ(screen->popups[0].ultimatelyBattleData.wuliEnemyHurt, 30);
  EXPECT_EQ(resumed.battleDatas.size(), 3u);
}

TEST_F(BattleSystemTest, NotMultiInTheRecordRestoresNothing) {
  App::Runtime::GlobalStorageSaveData record;
  // The flag decides alone: the record still holds two fights and 40 damage, and none of it may be
  // taken over.
  record.isMulti = false;
  record.battleDatas = std::vector<BattleData>(2);
  record.curTotalfinalHurt = 40;
  battle.UseData(record);
  EXPECT_TRUE(battle.battleDatas.empty());
  EXPECT_EQ(battle.curTotalfinalHurt, 0);
}

}  // namespace
