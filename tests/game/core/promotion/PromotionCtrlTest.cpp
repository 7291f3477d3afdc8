/*
 * Checks how moving between periods changes the hero's and the souls' attributes, which candidates
 * the next level offers, and when an upgrade is allowed or hinted at. The fixture fills the period
 * table with two ladders and counts the change and upgrade events of the life's promotion control.
 * Tests move that control and read the attributes back under the Period source key. The amounts
 * differ per level, so a sum or a single value shows which grants are in force.
 */
#include <gtest/gtest.h>

#include <vector>

#include "App/Config/Gen/Tables.h"
#include "game/core/common/GameKeys.h"
#include "game/core/promotion/PromotionCtrl.h"
#include "tests/support/game/GameFixture.h"
#include "tests/support/game/RunRows.h"

namespace {

using App::Runtime::PromotionCtrl;
using App::Runtime::AttrSourceKey::Origin;
using App::Runtime::AttrSourceKey::Period;
using cfg::Role::AttrType;
using namespace GameTest;

class PromotionCtrlTest : public GameFixture {
 protected:
  // After id, ladder and level, PeriodRow takes the attributes granted for good, those held just
  // while in the period, the souls' holdings and the requirements. Row 1002 thus grants LY 20,
  // holds WL 2, gives souls 2 and requires LY 15.
  void BuildConfig(TestConfig& config) override {
    // Ladder 1: A, B (and B2) and C; ladder 2: its first and top levels.
    config.Add<cfg::Period>(PeriodRow(1001, 1, 1, {Attr(AttrType::LY, 10)}, {Attr(AttrType::WL, 1)},
                                      {Attr(AttrType::SuperAddP, 1)}));
    config.Add<cfg::Period>(PeriodRow(1002, 1, 2, {Attr(AttrType::LY, 20)}, {Attr(AttrType::WL, 2)},
                                      {Attr(AttrType::SuperAddP, 2)}, {Attr(AttrType::LY, 15)}));
    config.Add<cfg::Period>(PeriodRow(1012, 1, 2, {}, {}, {}, {Attr(AttrType::ZL, 5), Attr(AttrType::WL, 999)}));
    config.Add<cfg::Period>(PeriodRow(1003, 1, 3, {Attr(AttrType::LY, 30)}, {Attr(AttrType::WL, 3)},
                                      {Attr(AttrType::SuperAddP, 3)}, {Attr(AttrType::LY, 40)}));
    config.Add<cfg::Period>(PeriodRow(2001, 2, 1));
    config.Add<cfg::Period>(PeriodRow(2003, 2, 3));
  }
  void SetUp() override {
    GameFixture::SetUp();
    promotion = &Life().PromotionCtrl();
    promotion->periodChangeEvent.Register([this] { ++changes; });
    promotion->periodUpgradeEvent.Register([this] { ++upgrades; });
  }

  // Reads one source key. By default an amount added under Origin does not show up here, though it
  // can still count towards a requirement.
  int Hero(AttrType t, std::string_view key = Period) { return Life().AllAttrsCtrl.GetAttrCtrl(t)->Attrs().Get(key); }
  int Souls(AttrType t) { return Systems().souls.GetAttrCtrl(t)->Attrs().Get(Period); }
  // An unset list and an empty one both come back as an empty vector, so a test that must tell
  // them apart asks NextLvlPeriodDefines directly.
  std::vector<int> Candidates() {
    std::vector<int> ids;
    if (promotion->NextLvlPeriodDefines())
      for (const auto* row : *promotion->NextLvlPeriodDefines()) ids.push_back(row->ID());
    return ids;
  }

  PromotionCtrl* promotion = nullptr;
  int changes = 0;
  int upgrades = 0;
};

// LY adds up over the climb, 10 + 20 + 30 = 60, while WL and SuperAddP are replaced at each step
// and end at 3.
TEST_F(PromotionCtrlTest, ClimbingKeepsEveryGrantAndTheCurrentHoldingsOnly) {
  EXPECT_EQ(promotion->MaxLvl(), 3);
  promotion->SetBirthPeriod(1001, true);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(upgrades, 0);  // the first period of a life is no upgrade
  // This succeeds with LY at 10 although 1002 asks for 15: Upgrade does not apply the
  // requirements, CheckIsCanUpgrade does.
  EXPECT_TRUE(promotion->Upgrade(1002));
  promotion->SetPeriod(1003, true);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(upgrades, 2);
  EXPECT_EQ(Hero(AttrType::LY), 60);  // SetAttrs of A, B and C
  EXPECT_EQ(Hero(AttrType::WL), 3);   // HideSetAttrs of C only
  EXPECT_EQ(Souls(AttrType::SuperAddP), 3);
  EXPECT_TRUE(promotion->IsMaxLvl());

  // Down to A: the change only; A's holdings, no second grant of A.
  promotion->SetPeriod(1001, true);
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(upgrades, 2);
  EXPECT_EQ(Hero(AttrType::LY), 60);
  EXPECT_EQ(Hero(AttrType::WL), 1);
  EXPECT_EQ(Souls(AttrType::SuperAddP), 1);
}

// Five changes are the birth, the first entry into 1002 and three repeats; one upgrade is that
// first entry. LY stays at 10 + 20 = 30.
TEST_F(PromotionCtrlTest, EnteringThePeriodAgainGrantsNothingMore) {
  promotion->SetBirthPeriod(1001, true);
  promotion->SetPeriod(1002, true);
  for (int i = 0; i < 3; ++i) promotion->SetPeriod(1002, true);
  EXPECT_EQ(Hero(AttrType::LY), 30);
  EXPECT_EQ(Hero(AttrType::WL), 2);
  EXPECT_EQ(Souls(AttrType::SuperAddP), 2);
  EXPECT_EQ(changes, 5);
  EXPECT_EQ(upgrades, 1);

  // A new life grants again.
  Life().ResetValue();
  // Born directly at 1002, the new life gets that row's 20 and nothing from 1001 below it.
  promotion->SetBirthPeriod(1002, true);
  EXPECT_EQ(Hero(AttrType::LY), 20);
}

// With false as the second argument the period is set and announced, but no attributes are given.
TEST_F(PromotionCtrlTest, ARestoreMovesNoAttributes) {
  promotion->SetPeriod(1002, false);
  EXPECT_EQ(Hero(AttrType::LY), 0);
  EXPECT_EQ(Hero(AttrType::WL), 0);
  EXPECT_EQ(changes, 1);
  // Leaving the restored period takes back only what it holds now.
  promotion->MarkCurrentGranted();
  Life().AllAttrsCtrl.AddValueByList({Attr(AttrType::LY, 20), Attr(AttrType::WL, 2)}, Period, true);
  // LY becomes 20 + 30 = 50, and WL goes from 2 to 3 as 1002's holding is swapped for 1003's.
  promotion->SetPeriod(1003, true);
  EXPECT_EQ(Hero(AttrType::LY), 50);
  EXPECT_EQ(Hero(AttrType::WL), 3);
  // A second grant of 1002 would bring LY to 70.
  promotion->SetPeriod(1002, true);
  EXPECT_EQ(Hero(AttrType::LY), 50);  // its SetAttrs came with the save
}

TEST_F(PromotionCtrlTest, CandidatesOfTheNextLevel) {
  promotion->SetBirthPeriod(1001, true);
  EXPECT_EQ(Candidates(), (std::vector<int>{1002, 1012}));
  promotion->SetPeriod(1002, true);
  EXPECT_EQ(Candidates(), std::vector<int>{1003});
  promotion->SetPeriod(1003, true);
  EXPECT_EQ(Candidates(), std::vector<int>{1003});  // the list found one level below stays

  promotion->Reset();
  // Checked on the optional itself, since Candidates would show an empty vector in either case.
  EXPECT_FALSE(promotion->NextLvlPeriodDefines().has_value());
  EXPECT_EQ(promotion->CurPeriodDefine(), nullptr);
  promotion->SetBirthPeriod(2003, true);  // born at the top: the top rows of its ladder
  EXPECT_EQ(Candidates(), std::vector<int>{2003});
  promotion->SetPeriod(2001, true);
  EXPECT_EQ(Candidates(), std::vector<int>{});  // ladder 2 has no level 2

  const int before = changes;
  promotion->SetPeriod(9999, true);  // unknown: nothing at all
  EXPECT_EQ(changes, before);
  EXPECT_EQ(promotion->CurPeriodDefine()->ID(), 2001);
}

TEST_F(PromotionCtrlTest, UpgradeChecksAndTips) {
  EXPECT_FALSE(promotion->CheckIsCanUpgrade(1002));  // no current period
  EXPECT_FALSE(promotion->IsMaxLvl());
  EXPECT_FALSE(promotion->IsShowTips());
  promotion->SetBirthPeriod(1001, true);  // LY 10
  // The birth gave LY 10, short of the 15 that 1002 requires.
  EXPECT_FALSE(promotion->CheckIsCanUpgrade(1002));
  EXPECT_FALSE(promotion->IsShowTips());
  Life().AllAttrsCtrl.AddValue(AttrType::ZL, 5, Origin, true);
  // 1012's first requirement is met (the second is not looked at).
  EXPECT_TRUE(promotion->IsShowTips());
  EXPECT_FALSE(promotion->CheckIsCanUpgrade(1012));
  // The hint is held back inside a dungeon, and below while the current plot has an event, even
  // though a requirement is met.
  Systems().inFuben = true;
  EXPECT_FALSE(promotion->IsShowTips());
  Systems().inFuben = false;
  Systems().curPlotHasEvent = true;
  EXPECT_FALSE(promotion->IsShowTips());
  Systems().curPlotHasEvent = false;

  // 10 under Period and 5 under Origin make 15, so the check adds up the sources and accepts an
  // exact match.
  Life().AllAttrsCtrl.AddValue(AttrType::LY, 5, Origin, true);
  EXPECT_TRUE(promotion->CheckIsCanUpgrade(1002));
  EXPECT_FALSE(promotion->CheckIsCanUpgrade(1001));  // not above the current level
  EXPECT_FALSE(promotion->CheckIsCanUpgrade(4242));
  promotion->Upgrade(1002);
  // LY is 10 + 20 + 5 = 35 here, below 1003's 40, and the upgrade still goes through.
  promotion->Upgrade(1003);
  EXPECT_TRUE(promotion->IsMaxLvl());
  EXPECT_FALSE(promotion->IsShowTips());
  // The name follows the table, not the current period, which is 1003 by now.
  EXPECT_EQ(PromotionCtrl::GetInitAnimName(), "Role_1001");
}

// Adds no rows of its own, which leaves the period table empty.
class PromotionWithoutPeriodsTest : public GameFixture {};

TEST_F(PromotionWithoutPeriodsTest, AnEmptyTableHasNoAnimationAndNoLevels) {
  EXPECT_EQ(PromotionCtrl::GetInitAnimName(), "");
  EXPECT_EQ(Life().PromotionCtrl().MaxLvl(), 0);
  Life().PromotionCtrl().SetPeriod(1001, true);
  EXPECT_EQ(Life().PromotionCtrl().CurPeriodDefine(), nullptr);
}

}  // namespace
