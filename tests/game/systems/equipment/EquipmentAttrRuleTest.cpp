/*
 * Checks how held base attributes are raised by bonuses, against a small attribute table built for
 * the tests. A row names the bonus attribute that acts on it and the mode, flat or percent.
 * ApplyOwnBonus and ApplySoulBonus look the bonus up in the control set passed to them and return
 * a new list, while Refresh also takes the previous contribution off the hero and books the new
 * one. The own set is initialised with three bonus attributes only, the hero with the whole table.
 * The last test covers growth by level, which needs neither.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/common/GameKeys.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/systems/equipment/EquipmentAttrRule.h"
#include "tests/support/game/GameFixture.h"

namespace {

using App::Runtime::AllAttrsCtrl;
using App::Runtime::AttrDict;
using App::Runtime::EquipmentAttrRule;
using cfg::Role::AttrType;
using ZEL::App::Config::ConfigManager;

class EquipmentAttrRuleTest : public GameTest::GameFixture {
 protected:
  void BuildConfig(GameTest::TestConfig& config) override {
    // XY is raised by XYP in a mode the rule does not know.
    auto xy = GameTest::AttrRow(12, "学业", AttrType::XY);
    xy->SetActOnSystemsKey(AttrType::XYP);
    xy->SetActOnSystemsStatus(3);
    config.Add<cfg::Role::Attr>(xy);
    config.Add<cfg::Role::Attr>(GameTest::AttrRow(20, "学业百分比", AttrType::XYP));
    // JJ shares ZL's bonus attribute.
    auto jj = GameTest::AttrRow(13, "机警", AttrType::JJ);
    jj->SetActOnSystemsKey(AttrType::ZLP);
    jj->SetActOnSystemsStatus(2);
    config.Add<cfg::Role::Attr>(jj);
  }
  void SetUp() override {
    GameFixture::SetUp();
    own.Init(App::Runtime::StaticHelper::AttrKeyListToAttrCfgList({AttrType::ZLP, AttrType::WLP, AttrType::XYP}));
    hero.Init(ConfigManager::Tables().Attr().DataList());
  }
  AllAttrsCtrl own;
  AllAttrsCtrl hero;
};

TEST_F(EquipmentAttrRuleTest, BonusByModeBonusAndBase) {
  struct Case {
    AttrType type;      // the held attribute
    AttrType bonusKey;  // what the own set holds
    int bonus;
    int base;
    bool kept;
    int expected;
  };
  // Percent results are cut, not rounded: 7 with 50 percent is 10.5 and gives 10, and -7 gives -10
  // where rounding down would give -11. Flat mode just adds, 7 + 3 = 10.
  const Case cases[] = {
      {AttrType::WL, AttrType::WLP, 3, 7, true, 10},      // flat
      {AttrType::ZL, AttrType::ZLP, 50, 7, true, 10},     // percent: 10.5 truncated
      {AttrType::ZL, AttrType::ZLP, -30, 10, true, 7},
      {AttrType::ZL, AttrType::ZLP, 50, -7, true, -10},   // towards zero
      {AttrType::ZL, AttrType::ZLP, -100, 10, true, 0},
      {AttrType::ZL, AttrType::ZLP, 0, 7, true, 7},       // no bonus
      {AttrType::LY, AttrType::LYP, 50, 7, true, 7},      // the own set does not list LYP
      {AttrType::XY, AttrType::XYP, 20, 7, false, 0},     // unknown mode drops it
      {AttrType::XY, AttrType::XYP, 0, 7, true, 7},       // ...unless the bonus is 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type) * 1000 + c.bonus);
    // The same set serves the whole table, so it is emptied first and a row depends only on its
    // own bonus.
    own.Reset();
    own.AddValue(c.bonusKey, c.bonus, "TT_1", true);
    const AttrDict result = EquipmentAttrRule::ApplyOwnBonus({{c.type, c.base}}, own);
    // A dropped attribute leaves no entry at all, not one with value 0, so there is no result[0]
    // to look at.
    if (!c.kept) {
      EXPECT_TRUE(result.empty());
      continue;
    }
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0].second, c.expected);
  }
}

TEST_F(EquipmentAttrRuleTest, RefreshTakesBackTheLastContributionAndRepeatsAsOne) {
  const auto key = App::Runtime::AttrSourceKey::GongFaBaseAttr;
  hero.AddValue(AttrType::ZL, 5, App::Runtime::AttrSourceKey::Origin, true);
  own.AddValue(AttrType::ZLP, 50, "TT_1", true);
  // Refresh reads this list to know what to take back and then overwrites it, so the caller must
  // keep it between calls.
  AttrDict previous;
  const AttrDict base = {{AttrType::ZL, 20}, {AttrType::WL, 4}};

  EquipmentAttrRule::Refresh(hero, key, own, previous, base);
  // 5 from the origin plus 20 raised by 50 percent: 5 + 30 = 35. WL has no bonus in the own set
  // and arrives as 4.
  EXPECT_EQ(hero.GetAttrValue(AttrType::ZL), 35);
  EXPECT_EQ(hero.GetAttrValue(AttrType::WL), 4);
  EXPECT_EQ(previous, (AttrDict{{AttrType::ZL, 30}, {AttrType::WL, 4}}));

  // The 30 booked before comes off first, so the value stays 35 instead of climbing to 65.
  EquipmentAttrRule::Refresh(hero, key, own, previous, base);
  EXPECT_EQ(hero.GetAttrValue(AttrType::ZL), 35);
  EXPECT_EQ(hero.GetAttrValue(AttrType::WL), 4);

  // Nothing held: everything goes back, the previous contribution is empty.
  EquipmentAttrRule::Refresh(hero, key, own, previous, {});
  EXPECT_EQ(hero.GetAttrValue(AttrType::ZL), 5);
  EXPECT_EQ(hero.GetAttrValue(AttrType::WL), 0);
  EXPECT_TRUE(previous.empty());
}

TEST_F(EquipmentAttrRuleTest, SoulFormGivesEachBonusToTheFirstAttributeNamingIt) {
  AllAttrsCtrl souls;
  souls.Init(ConfigManager::Tables().Attr().DataList());
  souls.AddValue(AttrType::ZLP, 50, "Talent", true);
  // ZS names ZSP, which holds nothing: unchanged; the two ZL-like rows share ZLP.
  auto zl2 = EquipmentAttrRule::ApplySoulBonus({{AttrType::ZS, 7}, {AttrType::ZL, 7}}, souls);
  EXPECT_EQ(zl2, (AttrDict{{AttrType::ZS, 7}, {AttrType::ZL, 10}}));

  // Two attributes naming ZLP: only the first is raised (the equipment form raises both).
  EXPECT_EQ(EquipmentAttrRule::ApplySoulBonus({{AttrType::JJ, 7}, {AttrType::ZL, 7}}, souls),
            (AttrDict{{AttrType::JJ, 10}, {AttrType::ZL, 7}}));
  // The same input through the equipment form: ZLP is not used up by JJ, so both rise from 7 to
  // 10.
  AllAttrsCtrl own2;
  own2.Init(App::Runtime::StaticHelper::AttrKeyListToAttrCfgList({AttrType::ZLP}));
  own2.AddValue(AttrType::ZLP, 50, "Talent", true);
  EXPECT_EQ(EquipmentAttrRule::ApplyOwnBonus({{AttrType::JJ, 7}, {AttrType::ZL, 7}}, own2),
            (AttrDict{{AttrType::JJ, 10}, {AttrType::ZL, 10}}));

  souls.AddValue(AttrType::ZSP, 100, "Talent", true);
  souls.AddValue(AttrType::WLP, 3, "Talent", true);
  // With distinct bonus attributes nothing competes: WL is flat, 7 + 3 = 10, ZS doubles to 14 and
  // ZL gains half, cut to 10.
  auto all = EquipmentAttrRule::ApplySoulBonus({{AttrType::WL, 7}, {AttrType::ZS, 7}, {AttrType::ZL, 7}}, souls);
  EXPECT_EQ(all, (AttrDict{{AttrType::WL, 10}, {AttrType::ZS, 14}, {AttrType::ZL, 10}}));
}

TEST_F(EquipmentAttrRuleTest, AnAttributeWithoutARowIsAConfigurationError) {
  // The missing row throws even though the own set holds no bonus for the attribute.
  EXPECT_THROW(EquipmentAttrRule::ApplyOwnBonus({{AttrType::JS, 3}}, own), std::out_of_range);
}

TEST(EquipmentGrowth, GrowsInSinglePrecision) {
  // The product must stay in single precision: there 10 times 1.1 is exactly 11, while in double
  // the widened 0.1f puts it just above 11, and rounding up would give 12.
  const float growth = 0.1f;
  // The value is rounded up at each level, not once at the end: 10, 11, 12.1 to 13, 14.3 to 15.
  // Rounding only the final 13.31 would give 14.
  const float tens[] = {10, 11, 13, 15};
  const float hundreds[] = {100, 110, 121, 134};
  for (int level = 0; level < 4; ++level) {
    EXPECT_EQ(EquipmentAttrRule::Grow(10.0f, level, growth), tens[level]) << level;
    EXPECT_EQ(EquipmentAttrRule::Grow(100.0f, level, growth), hundreds[level]) << level;
  }
  // A negative level counts as no growth.
  EXPECT_EQ(EquipmentAttrRule::Grow(10.0f, -2, growth), 10.0f);
  // Step by step equals the whole way.
  EXPECT_EQ(EquipmentAttrRule::Grow(EquipmentAttrRule::Grow(10.0f, 1, growth), 2, growth),
            EquipmentAttrRule::Grow(10.0f, 3, growth));
}

}  // namespace
