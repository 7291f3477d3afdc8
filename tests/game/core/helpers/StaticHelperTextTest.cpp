/*
 * Checks how StaticHelper turns numbers, times, qualities and attributes into the text shown to
 * players. The pure formatters run over tables of input and expected text. The attribute tests
 * also need configuration: BuildConfig adds rows to the fixture's tables, an AllAttrsCtrl store is
 * filled from them, and GetAttrStr scales each gain by the modifiers found in that store.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/Config/ConfigManager.h"
#include "game/core/attrs/AllAttrsCtrl.h"
#include "game/core/common/GameKeys.h"
#include "game/core/helpers/StaticHelper.h"
#include "tests/support/game/GameFixture.h"

namespace {

using App::Runtime::AllAttrsCtrl;
using App::Runtime::AttrType;
using App::Runtime::ItemBagItemType;
using App::Runtime::StaticHelper;
using GameTest::Attr;
using ZEL::App::Config::ConfigManager;
namespace Key = App::Runtime::AttrSourceKey;

class StaticHelperTextTest : public GameTest::GameFixture {
 protected:
  void BuildConfig(GameTest::TestConfig& config) override {
    // 魅力 is modified by 魅力百分比 in a way the text does not know (status 3).
    auto ml = GameTest::AttrRow(2, "魅力", AttrType::ML, AttrType::MLP);
    // Links the row to its modifier. With a status that GetAttrStr has no rule for, a value on
    // that modifier makes it leave 魅力 out of the text.
    ml->SetActOnSystemsKey(AttrType::MLP);
    ml->SetActOnSystemsStatus(3);
    config.Add<cfg::Role::Attr>(ml);
    config.Add<cfg::Role::Attr>(GameTest::AttrRow(4, "魅力百分比", AttrType::MLP));
  }
};

TEST_F(StaticHelperTextTest, ShortNumbersCutInsteadOfRounding) {
  // From 10000 on the number is counted in 万, with two decimals below 10万 and one from there on.
  // Digits are cut: 99999 is 9.9999万 and shows 9.99, not 10. Trailing zeros go, so 100999 shows
  // 10万. Negative numbers stay as they are, whatever their size.
  const std::vector<std::pair<int, std::string>> wan = {
      {9999, "9999"},       {10000, "1万"},        {12345, "1.23万"},   {99999, "9.99万"},
      {100000, "10万"},     {100999, "10万"},      {123456, "12.3万"},  {1234567, "123.4万"},
      {-5, "-5"},           {-123456, "-123456"},  {0, "0"},            {2147483647, "214748.3万"},
  };
  for (const auto& [n, text] : wan) EXPECT_EQ(StaticHelper::ToShowNumber(n), text) << n;

  // Here shortening starts at 100000000, one 亿, with no 万 step before it. The largest int is
  // 21.47亿 and is cut to 21.4.
  const std::vector<std::pair<int, std::string>> yi = {
      {99999999, "99999999"}, {100000000, "1亿"}, {123456789, "1.23亿"}, {2147483647, "21.4亿"}, {-7, "-7"},
  };
  for (const auto& [n, text] : yi) EXPECT_EQ(StaticHelper::ToShowNumberYi(n), text) << n;
}

TEST_F(StaticHelperTextTest, DurationsAndCountdowns) {
  struct Case {
    int seconds;
    bool showHours;
    bool showZero;
    std::string text;
  };
  // 3725 is 1 hour, 2 minutes and 5 seconds. Hours appear once there is at least one and never
  // turn into days, so 216000 gives 60. showZero pads to two digits. showHours gives the hours
  // alone, without the suffix, but below one hour it falls back to minutes and seconds.
  const std::vector<Case> durations = {
      {3725, false, true, "01小时02分05秒后"}, {65, false, false, "1分5秒后"},
      {7200, true, false, "2小时"},            {0, false, false, "0分0秒后"},
      {0, false, true, "00分00秒后"},          {216000, false, false, "60小时0分0秒后"},
      {59, true, true, "00分59秒后"},          {36000, false, true, "10小时00分00秒后"},
  };
  for (const auto& c : durations) {
    EXPECT_EQ(StaticHelper::ToTimeFormat(c.seconds, "后", c.showHours, c.showZero), c.text) << c.seconds;
  }

  // Whole days are split off first and not padded: 90061 is 86400 + 3661, hence 1天 and 01:01:01.
  // The last case is 34560000000 seconds, which needs more than 32 bits.
  const std::vector<std::pair<long long, std::string>> countdowns = {
      {3725, "01:02:05"},         {86399, "23:59:59"},      {86400, "1天00:00:00"},
      {90061, "1天01:01:01"},     {0, "00:00:00"},          {1209600 + 3599, "14天00:59:59"},
      {400000LL * 86400, "400000天00:00:00"},
  };
  for (const auto& [s, text] : countdowns) EXPECT_EQ(StaticHelper::SecondsToCD(s, ""), text) << s;
  EXPECT_EQ(StaticHelper::SecondsToCD(61, "后刷新"), "00:01:01后刷新");
}

TEST_F(StaticHelperTextTest, QualityColours) {
  EXPECT_EQ(StaticHelper::GetColorByAchieve(cfg::TypeQuality::A), "#9B4EE5");
  EXPECT_EQ(StaticHelper::GetColorByAchieve(cfg::TypeQuality::S), "#E08E23");
  EXPECT_EQ(StaticHelper::GetColorByAchieve(cfg::TypeQuality::SS), "#FF4343");
  EXPECT_EQ(StaticHelper::GetColorByAchieve(cfg::TypeQuality::B), "#4B99C8");
  // A value outside the named qualities gets the same colour as B.
  EXPECT_EQ(StaticHelper::GetColorByAchieve(static_cast<cfg::TypeQuality>(0)), "#4B99C8");
}

TEST_F(StaticHelperTextTest, TheTimestampFollowsTheClock) {
  // The stamp holds whole seconds of the fixture's clock; the 61 frames below move it on by
  // exactly one.
  EXPECT_EQ(StaticHelper::GetTimeStampStr(), "1709294400");
  Pump(61);
  EXPECT_EQ(StaticHelper::GetTimeStampStr(), "1709294401");
}

TEST_F(StaticHelperTextTest, AttributeNamesComeFromTheHeroStore) {
  EXPECT_EQ(StaticHelper::GetAttrNameByType(AttrType::TS), "天煞减免");
  EXPECT_EQ(StaticHelper::GetAttrKeyNameByType(AttrType::TS), "天煞");
  EXPECT_EQ(StaticHelper::GetAttrDescByType(AttrType::ZL), "智力的说明");
  EXPECT_EQ(StaticHelper::GetAttrNameByType(AttrType::JJ), "");  // not in the store
  // Without a source the lookup gives an empty name, just as it does for an attribute the store
  // lacks.
  StaticHelper::SetHeroAttrsSource(nullptr);
  EXPECT_EQ(StaticHelper::GetAttrNameByType(AttrType::TS), "");
}

TEST_F(StaticHelperTextTest, EquipmentLinesScaleByTheKindsStore) {
  AllAttrsCtrl store;  // the kind's own store, over every row
  // Filled with every row, so the modifying attributes are present too; they have no value until
  // the AddValue calls below.
  store.Init(ConfigManager::Tables().Attr().DataList());
  struct Case {
    const char* name;
    std::vector<cfg::Role::AddAttr> list;
    ItemBagItemType kind;
    std::string text;
  };
  // No modifier has a value yet, so amounts appear as given. Repeated types are added up at the
  // place of their first entry: 4 + 6 gives 真身值+10 ahead of 天煞. The fourth kind uses a sentence
  // with the amount before the short name, and an empty list gives no sentence at all.
  const std::vector<Case> plain = {
      {"base and percent", {Attr(AttrType::LY, 10), Attr(AttrType::LYP, 5)}, ItemBagItemType::itemType_1,
       "灵域值+10,灵域百分比+5%"},
      {"repeated types summed in first order", {Attr(AttrType::ZS, 4), Attr(AttrType::TS, 2), Attr(AttrType::ZS, 6)},
       ItemBagItemType::itemType_2, "真身值+10,天煞减免+2%"},
      {"candles act on the enemy", {Attr(AttrType::TS, 20)}, ItemBagItemType::itemType_4, "在下一场战斗中降低敌方20%天煞"},
      {"candle list", {Attr(AttrType::TS, 20), Attr(AttrType::ZL, 3)}, ItemBagItemType::itemType_4,
       "在下一场战斗中降低敌方20%天煞,3%智力"},
      {"empty", {}, ItemBagItemType::itemType_4, ""},
  };
  for (const auto& c : plain) EXPECT_EQ(StaticHelper::GetAttrStr(c.list, &store, c.kind), c.text) << c.name;

  store.AddValue(AttrType::LYP, 50, Key::TalentTree(1), true);  // +50 % on 灵域 gains
  store.AddValue(AttrType::WLP, 3, Key::TalentTree(1), true);   // +3 on 武力 gains
  store.AddValue(AttrType::MLP, 10, Key::TalentTree(1), true);  // unknown rule: 魅力 is left out
  // A percent modifier multiplies and cuts: 10 × 1.5 is 15, and 3 × 1.5 is 4.5, shown as 4. A
  // value modifier adds: 10 + 3 is 13. If every type is dropped, even the opening words of the
  // candle sentence are left out.
  const std::vector<Case> scaled = {
      {"percent rule", {Attr(AttrType::LY, 10)}, ItemBagItemType::itemType_2, "灵域值+15"},
      {"percent rule truncates", {Attr(AttrType::LY, 3)}, ItemBagItemType::itemType_2, "灵域值+4"},
      {"value rule", {Attr(AttrType::WL, 10)}, ItemBagItemType::itemType_3, "武力值+13"},
      {"other rule drops the type", {Attr(AttrType::ML, 5), Attr(AttrType::ZS, 1)}, ItemBagItemType::itemType_2,
       "真身值+1"},
      {"only dropped types", {Attr(AttrType::ML, 5)}, ItemBagItemType::itemType_4, ""},
  };
  for (const auto& c : scaled) EXPECT_EQ(StaticHelper::GetAttrStr(c.list, &store, c.kind), c.text) << c.name;

  // A store without the modifying attribute, or none: unscaled.
  AllAttrsCtrl candles;
  candles.Init(StaticHelper::AttrKeyListToAttrCfgList(ConfigManager::Tables().Vertical().FLAttrList()));
  EXPECT_EQ(StaticHelper::GetAttrStr({Attr(AttrType::LY, 10)}, &candles, ItemBagItemType::itemType_1), "灵域值+10");
  EXPECT_EQ(StaticHelper::GetAttrStr({Attr(AttrType::WL, 10)}, nullptr, ItemBagItemType::itemType_1), "武力值+10");
}

TEST_F(StaticHelperTextTest, AttrToDictAndRowLists) {
  const auto dict = StaticHelper::AttrToDict({Attr(AttrType::LY, 4), Attr(AttrType::ZS, 2), Attr(AttrType::LY, 6)});
  EXPECT_EQ(dict, (StaticHelper::AttrDict{{AttrType::LY, 10}, {AttrType::ZS, 2}}));

  // The result runs parallel to the keys: a key without a row leaves a null in its place, so the
  // indices still match.
  const auto rows = StaticHelper::AttrKeyListToAttrCfgList({AttrType::TS, AttrType::JJ, AttrType::LY});
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]->Key(), AttrType::TS);
  EXPECT_EQ(rows[1], nullptr);
  EXPECT_EQ(rows[2]->Key(), AttrType::LY);
  AllAttrsCtrl store;
  store.Init(rows);  // the missing row is skipped
  EXPECT_EQ(store.AllAttrs().size(), 2u);
}

}  // namespace
