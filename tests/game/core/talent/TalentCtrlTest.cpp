/*
 * Checks what talents do to a life, using config rows made for the purpose. Adding a talent lists
 * it and may apply its attributes; a threshold talent instead keeps watching an attribute and
 * gives or takes back its effect as the value crosses 100. The tests move attributes through their
 * Origin share and read the Talent share, so the two never mix in an expectation. Price ratios and
 * extras are worked out from the talent list alone, which those tests write directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "App/Config/Gen/Tables.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/common/GameKeys.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/core/talent/TalentCtrl.h"
#include "game/core/userdata/UserDataManager.h"
#include "tests/support/game/GameFixture.h"
#include "tests/support/game/RunRows.h"

namespace {

using App::Runtime::GameStorageSystem;
using App::Runtime::QXArchitecture;
using App::Runtime::StaticHelper;
using App::Runtime::TalentCtrl;
using App::Runtime::UserDataManager;
using App::Runtime::AttrSourceKey::Origin;
using App::Runtime::AttrSourceKey::Talent;
using cfg::Role::AttrType;
using cfg::TypeQuality;
using namespace GameTest;

constexpr int kPlain = 301;      // LY +5, souls SuperAddP +2
constexpr int kOverLY = 302;     // WL +7 while LY >= 100
constexpr int kOverSelf = 303;   // ZL +10 while ZL >= 100
constexpr int kMissing = 999;    // no row

class TalentCtrlTest : public GameFixture {
 protected:
  void BuildConfig(TestConfig& config) override {
    // The one threshold behind both 302 and 303; the values around 100 in the tests below depend
    // on it.
    config.Vertical().SetOverXTalent(100);
    config.Add<cfg::Talent>(TalentRow(kPlain, {Attr(AttrType::LY, 5)}, {Attr(AttrType::SuperAddP, 2)}));
    config.Add<cfg::Talent>(TalentRow(kOverLY, {Attr(AttrType::WL, 7)}, {}, AttrType::LY));
    config.Add<cfg::Talent>(TalentRow(kOverSelf, {Attr(AttrType::ZL, 10)}, {}, AttrType::ZL));
    // Rows 401 to 404 carry discounts and a weight but no attributes. The negative entries in 402
    // and 404 are there to show that they do not raise a price or lower the weight.
    auto ratio = [&](int id, float coin, float b, float s, int orange) {
      auto row = TalentRow(id);
      row->SetCommonRefreshCoinRadio(coin);
      row->SetBRadio(b);
      row->SetSRadio(s);
      row->SetCommonRefreshSWeight(orange);
      config.Add<cfg::Talent>(row);
    };
    ratio(401, 0.3f, 0.5f, 0.2f, 5);
    ratio(402, 0.8f, 0.0f, 0.9f, -3);
    ratio(403, 0.25f, 0.1f, 0.0f, 2);
    ratio(404, -0.5f, -1.0f, -1.0f, 0);
    auto plus = [&](int id, AttrType up, AttrType down) {
      auto row = TalentRow(id);
      row->SetAddValueByPlusAttr(up);
      row->SetAddValueByMinusAttr(down);
      config.Add<cfg::Talent>(row);
    };
    // Shares LY with 501 on the plus side, so that counts from different talents are seen to add
    // up.
    plus(501, AttrType::LY, AttrType::NU);
    plus(502, AttrType::LY, AttrType::WL);
  }

  void SetUp() override {
    GameFixture::SetUp();
    Life();
  }

  TalentCtrl& Ctrl() { return StaticHelper::talentCtrl(); }
  // Reads only what talents contributed, not the total: with LY at 100 from Origin and no talent
  // on it, this is 0.
  int HeroTalent(AttrType t) { return Life().AllAttrsCtrl.GetAttrCtrl(t)->Attrs().Get(Talent); }
  // Replaces the Origin share instead of adding to it, so successive calls give absolute values.
  void SetOrigin(AttrType t, int v) { Life().AllAttrsCtrl.SetValue(t, v, Origin, true); }
};

TEST_F(TalentCtrlTest, ATalentIsListedOnceAndItsEffectAppliedOnce) {
  Ctrl().AddTalent(kPlain, true);
  Ctrl().AddTalent(kPlain, true);
  EXPECT_EQ(Life().listTalent, std::vector<int>{kPlain});
  EXPECT_EQ(HeroTalent(AttrType::LY), 5);
  EXPECT_EQ(Systems().souls.GetAttrCtrl(AttrType::SuperAddP)->Attrs().Get(Talent), 2);
  // The second add of the same talent causes no further refresh.
  EXPECT_EQ(Systems().refreshBaseAttr, 1);

  Life().AddTalent(kMissing);  // listed, no effect
  EXPECT_EQ(Life().listTalent, (std::vector<int>{kPlain, kMissing}));
  Life().RemoveTalent(kPlain);
  Life().RemoveTalent(kPlain);
  EXPECT_EQ(Life().listTalent, std::vector<int>{kMissing});
  EXPECT_EQ(HeroTalent(AttrType::LY), 0);
  // One refresh for the add and one for the first removal; the talent without a row and the
  // repeated removal add none.
  EXPECT_EQ(Systems().refreshBaseAttr, 2);

  Ctrl().AddTalent(kPlain, false);  // listed without its effect
  EXPECT_EQ(HeroTalent(AttrType::LY), 0);
  Ctrl().AddAttrByTalent(kPlain);
  EXPECT_EQ(HeroTalent(AttrType::LY), 5);
  Ctrl().ReduceAttrByTalent(kPlain);
  EXPECT_EQ(HeroTalent(AttrType::LY), 0);
  EXPECT_EQ(Ctrl().GetTalent(kMissing), nullptr);
}

TEST_F(TalentCtrlTest, AThresholdTalentFollowsItsAttribute) {
  SetOrigin(AttrType::LY, 50);
  Ctrl().AddTalent(kOverLY, true);
  EXPECT_EQ(HeroTalent(AttrType::WL), 0);
  SetOrigin(AttrType::LY, 100);  // exactly the threshold
  EXPECT_EQ(HeroTalent(AttrType::WL), 7);
  // Rising further above the threshold must not apply the effect again, which would give 14.
  SetOrigin(AttrType::LY, 180);
  EXPECT_EQ(HeroTalent(AttrType::WL), 7);
  SetOrigin(AttrType::LY, 99);
  EXPECT_EQ(HeroTalent(AttrType::WL), 0);
  SetOrigin(AttrType::LY, 120);
  EXPECT_EQ(HeroTalent(AttrType::WL), 7);

  Ctrl().RemoveTalent(kOverLY, true);  // triggered: taken back, no more watching
  EXPECT_EQ(HeroTalent(AttrType::WL), 0);
  // Falls below the threshold and crosses it again, which would bring the 7 back if the talent
  // were still watching.
  SetOrigin(AttrType::LY, 40);
  SetOrigin(AttrType::LY, 140);
  EXPECT_EQ(HeroTalent(AttrType::WL), 0);
  EXPECT_FALSE(Ctrl().GetOverAttrTalent(kOverLY)->IsWatching());
}

// The threshold is compared with the total, the talent's own +10 included. It therefore starts at
// an Origin of 100 but ends only when Origin drops below 90, and its own rise to 110 must not
// trigger it a second time.
TEST_F(TalentCtrlTest, ATalentRaisingItsOwnAttributeAppliesOnce) {
  SetOrigin(AttrType::ZL, 100);
  Ctrl().AddTalent(kOverSelf, true);
  EXPECT_EQ(HeroTalent(AttrType::ZL), 10);
  SetOrigin(AttrType::ZL, 95);  // 105 with its own effect: stays
  EXPECT_EQ(HeroTalent(AttrType::ZL), 10);
  SetOrigin(AttrType::ZL, 85);  // 95: taken back, and 85 does not bring it back
  EXPECT_EQ(HeroTalent(AttrType::ZL), 0);
  EXPECT_EQ(Life().AllAttrsCtrl.GetFinalAttrValue(AttrType::ZL), 85);
}

TEST_F(TalentCtrlTest, ThresholdTalentsStartAfreshInEveryLife) {
  SetOrigin(AttrType::LY, 150);
  Ctrl().AddTalent(kOverLY, true);
  ASSERT_EQ(HeroTalent(AttrType::WL), 7);

  // Next life, again above the threshold: the effect comes again, once.
  Life().ResetValue();
  // The attribute is set before the talent is added, so the effect has to come from the add
  // itself. A trigger flag left over from the last life would suppress it.
  SetOrigin(AttrType::LY, 150);
  Ctrl().AddTalent(kOverLY, true);
  EXPECT_EQ(HeroTalent(AttrType::WL), 7);
  EXPECT_TRUE(Ctrl().GetOverAttrTalent(kOverLY)->IsTrigger());

  // And a life below it takes nothing away that it never gave.
  Life().ResetValue();
  // A leftover trigger flag would show here as -7, an effect taken back that this life never had.
  SetOrigin(AttrType::LY, 50);
  Ctrl().AddTalent(kOverLY, true);
  EXPECT_EQ(HeroTalent(AttrType::WL), 0);
  SetOrigin(AttrType::LY, 100);
  EXPECT_EQ(HeroTalent(AttrType::WL), 7);
}

TEST_F(TalentCtrlTest, AResumedLifeReArmsItsThresholdTalents) {
  auto* storage = QXArchitecture::Interface().GetSystem<GameStorageSystem>();
  // Registers the user data under its key before the first save, so that the life's state takes
  // part in SaveData and LoadData.
  storage->Register(GameStorageSystem::kUserDataManager, *UserDataManager::Instance());
  struct Case {
    int lyAtSave;
    int wlAfterResume;
  } cases[] = {{150, 7}, {50, 0}};
  // Saves once with the effect active and once without. After loading, the active case must read
  // 7, not 0 from a lost effect or 14 from one applied on top of the saved value.
  for (const auto& c : cases) {
    Life().ResetValue();
    SetOrigin(AttrType::LY, c.lyAtSave);
    Ctrl().AddTalent(kOverLY, true);
    storage->SaveData();

    Life().ResetValue();  // the next start of the game
    storage->LoadData();
    EXPECT_EQ(HeroTalent(AttrType::WL), c.wlAfterResume) << c.lyAtSave;
    EXPECT_TRUE(Ctrl().GetOverAttrTalent(kOverLY)->IsWatching());
    // Crossing down and up again shows that the loaded talent reacts in both directions, whichever
    // state it was saved in.
    SetOrigin(AttrType::LY, 30);
    EXPECT_EQ(HeroTalent(AttrType::WL), 0) << c.lyAtSave;
    SetOrigin(AttrType::LY, 130);
    EXPECT_EQ(HeroTalent(AttrType::WL), 7) << c.lyAtSave;
  }
}

TEST_F(TalentCtrlTest, PriceRatiosAndExtras) {
  // Ratios are 1 minus the sum of the listed discounts, not below 0. For 401 and 402, b is 1 - 0.5
  // - 0 = 0.5, s is 1 - 0.2 - 0.9, held at 0, and the weight stays 5 because -3 is ignored.
  // Quality A follows the B discount, so a equals b in each row.
  struct Case {
    std::vector<int> talents;
    float general;
    float b;
    float s;
    float a;
    int orange;
  } cases[] = {
      {{401, 402}, 0.0f, 0.5f, 0.0f, 0.5f, 5},  // 0.3 + 0.8 leaves nothing
      {{403}, 0.75f, 0.9f, 1.0f, 0.9f, 2},
      {{404}, 1.0f, 1.0f, 1.0f, 1.0f, 0},       // negative values are ignored
      {{403, 404, kMissing}, 0.75f, 0.9f, 1.0f, 0.9f, 2},
      {{}, 1.0f, 1.0f, 1.0f, 1.0f, 0},
  };
  for (const auto& c : cases) {
    // Written straight into the list, without AddTalent: the results depend on which ids are
    // listed, not on applied effects.
    Life().listTalent = c.talents;
    EXPECT_FLOAT_EQ(Ctrl().CalcRadioGeneralRefreshStone(), c.general);
    EXPECT_FLOAT_EQ(StaticHelper::CalcRadioGeneralRefreshStone(), c.general);
    EXPECT_FLOAT_EQ(Ctrl().CalcBRadioStone(), c.b);
    EXPECT_FLOAT_EQ(StaticHelper::CalcAOrSRadioStone(TypeQuality::S), c.s);
    EXPECT_FLOAT_EQ(Ctrl().CalcAOrSRadioStone(TypeQuality::A), c.a);
    // Qualities other than A and S get no discount from this method, whatever is listed.
    EXPECT_FLOAT_EQ(Ctrl().CalcAOrSRadioStone(TypeQuality::B), 1.0f);
    EXPECT_FLOAT_EQ(Ctrl().CalcAOrSRadioStone(TypeQuality::SS), 1.0f);
    EXPECT_EQ(Ctrl().AddCommonRefreshOrangeTreasureWeightByTalent(), c.orange);
  }

  Life().listTalent = {501, 502, 501, kMissing};  // listed twice counts twice
  // 501 counts twice and 502 once, which makes 3; the id without a row adds nothing.
  EXPECT_EQ(StaticHelper::ExtraAdd1ByTalentAttrPlus(AttrType::LY), 3);
  EXPECT_EQ(StaticHelper::ExtraAdd1ByTalentAttrMinus(AttrType::WL), 1);
  EXPECT_EQ(Ctrl().ExtraAdd1ByTalentAttrPlus(AttrType::WL), 0);
  EXPECT_EQ(Ctrl().ExtraAdd1ByTalentAttrMinus(AttrType::NU), 0);
}

}  // namespace
