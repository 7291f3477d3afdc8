// The one-row constants table: 104 fields in a fixed order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "App/Config/Gen/Tables.h"
#include "SamplePackTables.h"

using cfg::ConfigReader;
using cfg::ConfigWriter;
using cfg::Role::AttrType;

namespace {

// One constant of the pack: its name, how it is written, and how its debug
// text reads. Every value is derived from the constant's position, so a
// constant read from a neighbour's place shows up.
struct Constant {
  // The key as the row's debug text prints it. The expected string is built from this name, so a
  // spelling that differs from the row's own output fails the comparison.
  std::string name;
  // Appends just this constant's bytes, with no name or tag. The factories below capture their
  // number or string by value, so the closure outlives the call that made it.
  std::function<void(ConfigWriter&)> write;
  // Must describe the same value that write puts in the pack. The two are given separately, so a
  // change to one needs the matching change to the other.
  std::string text;
};

// Writes ten times the position: constant 3 is stored as 30 and must read back as 30. Two
// neighbouring ints therefore differ by 10.
Constant Int(std::string name, int n) {
  return {std::move(name), [n](ConfigWriter& w) { w.WriteInt(n * 10); }, std::to_string(n * 10)};
}
// The string holds its position between two non-ASCII characters, so 15 becomes 第15项 and the round
// trip also covers multi-byte text. The same string serves as the value and as its debug text.
Constant Text(std::string name, int n) {
  const std::string s = "第" + std::to_string(n) + "项";
  return {std::move(name), [s](ConfigWriter& w) { w.WriteString(s); }, s};
}
// Position 11 is written as 11.5f and must print as "11.5". Since the fraction is one half, the
// text can be built from the integer and needs no float formatting.
Constant Float(std::string name, int n) {
  // n + 0.5 is exact in single precision.
  return {std::move(name), [n](ConfigWriter& w) { w.WriteFloat(static_cast<float>(n) + 0.5f); },
          std::to_string(n) + ".5"};
}
// A count comes first, then the elements. Position 93 writes 2, 93, -93 and must print as
// [93,-93]; the negative element covers signed values as well.
Constant Ints(std::string name, int n) {
  return {std::move(name),
          [n](ConfigWriter& w) {
            w.WriteSize(2);
            w.WriteInt(n);
            w.WriteInt(-n);
          },
          "[" + std::to_string(n) + "," + std::to_string(-n) + "]"};
}
// A list of attributes: its position's attribute, then SuperAddP.
Constant Attrs(std::string name, AttrType first) {
  // Enum values go into the pack as ints but print by name. The fixed second element shows that
  // the list is read past its first entry.
  return {std::move(name),
          [first](ConfigWriter& w) {
            w.WriteSize(2);
            w.WriteInt(static_cast<int>(first));
            w.WriteInt(static_cast<int>(AttrType::SuperAddP));
          },
          "[" + std::string(cfg::Role::EnumName(first)) + ",SuperAddP]"};
}

// The order here is the order of the bytes, and each number is the constant's 1-based place.
// Entries without a number still take a place: AddAppleReward is 2, DYAttrList is 31 and
// FuncZhenyuan is 35, so the numbering skips them. Inserting a constant in the middle means
// renumbering those after it, along with the literal values expected in the first test.
std::vector<Constant> Constants() {
  return {
      Text("AchievementDesc", 1),
      {"AddAppleReward",
       [](ConfigWriter& w) {
         // Two stacks follow the count, each as its Id and then its Num, with nothing between
         // them. The pairs here are 4005004 with 50 and 4005005 with 2.
         w.WriteSize(2);
         w.WriteInt(4005004);
         w.WriteInt(50);
         w.WriteInt(4005005);
         w.WriteInt(2);
       },
       "[{ Id:4005004,Num:50,},{ Id:4005005,Num:2,}]"},
      Int("AddFemaleFavorabilityInterval", 3), Int("AddFemaleFavorabilityReward", 4),
      Int("AddPraticesInterval", 5), Int("AddPraticesReward", 6),
      Text("AttrDescA", 7), Text("AttrDescB", 8), Text("AttrDescS", 9), Text("AttrDescSS", 10),
      Float("AttrStar2", 11), Float("AttrStar3", 12), Float("AttrStar4", 13), Float("AttrStar5", 14),
      Text("BattleHurtInfoFaShu", 15), Text("BattleHurtInfoFinall", 16), Text("BattleHurtInfoTeshu", 17),
      Text("BattleHurtInfoWuLi", 18), Text("BeginPlot", 19), Int("CloudGameSaveTime", 20),
      Int("CollectMallProductNum", 21), Int("CollectMallRefreshDaoJuNum", 22), Int("CollectMallRefreshTime", 23),
      Int("CommonRefreshStone", 24), Int("ConsumableBlueWeight", 25),
      Int("ConsumableOrangeAdvanceRefreshWeight", 26), Int("ConsumableOrangeWeight", 27),
      Int("ConsumablePurpleWeight", 28), Int("ConsumableRedWeight", 29), Int("DebrisADTimes", 30),
      Attrs("DYAttrList", AttrType::WgtLowByDY), Int("ElixirADTimes", 32), Int("ExtraAttr", 33),
      Attrs("FLAttrList", AttrType::WLI),
      {"FuncZhenyuan",
       [](ConfigWriter& w) { w.WriteVector3({35.5f, -1.0f, 100.0f}); },
       "(35.5, -1, 100)"},
      Attrs("GFAttrList", AttrType::LYB), Int("GiftADTimes", 37), Int("IdRefuseRob", 38), Int("InitPeriod", 39),
      Int("LimitedMallRefreshTime", 40), Int("LingYuMallProductNum", 41), Int("LingYuMallRefreshDaoJuNum", 42),
      Int("LingYuMallRefreshTime", 43), Int("MaxDebrisGainsTimes", 44), Int("MaxElixirGainsTimes", 45),
      Int("MaxGiftGainsTimes", 46), Int("MaxSoulGainsTimes", 47), Int("MaxSoulLevel", 48),
      Int("MaxZhenYuanLvl", 49), Int("MinDebrisGainsTimes", 50), Int("MinElixirGainsTimes", 51),
      Int("MinGiftGainsTimes", 52), Int("MinSoulGainsTimes", 53), Int("MoneySeasonBase", 54),
      Int("MoneySeasonExtraAdd", 55), Int("MoneySeasonMaxNum", 56), Text("MultiBattleHurtInfoFaShu", 57),
      Text("MultiBattleHurtInfoFinall", 58), Text("MultiBattleHurtInfoTeshu", 59),
      Text("MultiBattleHurtInfoWuLi", 60), Int("OverXTalent", 61), Int("ParamBattleDead", 62),
      Int("ParamBattleFail", 63), Int("ParamBattleNL", 64), Int("ParamBattleSF", 65), Int("ParamBattleQX", 66),
      Int("PerHourAddEXP", 67), Text("QQGroupAndroidKey", 68), Text("QQGroupIosKey", 69),
      Text("QQGroupIosUid", 70), Float("RadioEachYearGG", 71), Int("SoulADTimes", 72),
      Float("SoulBaseAttrPercentage", 73), Int("SoulBuyRefreshStone", 74), Int("StoneByWatchAd", 75),
      Int("StoneEachYearAddInit", 76), Int("TotalAssignAttr", 77), Int("TotalFavorability", 78),
      Int("TreasureBlueWeight", 79), Int("TreasureMaxLevel", 80), Int("TreasureOrangeAdvanceRefreshWeight", 81),
      Int("TreasureOrangeWeight", 82), Int("TreasurePurpleWeight", 83), Int("TreasureRedWeight", 84),
      Int("TreatureAdNum", 85), Int("WatchBoxADCD", 86), Float("WeaponsAttrPercentage", 87),
      Int("WeaponsMaxLevel", 88), Attrs("ZFAttrList", AttrType::ZL), Int("ZhenYuanTimes", 90),
      Float("AutoQuickPlayPlotDelay", 91), Float("AutoPlayPlotDelay", 92), Ints("SpecialPlotList", 93),
      Text("ChapterSelectViewRule", 94), Int("MysteryDiffcultMax", 95), Int("MysteryPromptlyNum", 96),
      Int("MysteryQuickDrawTime", 97), Int("MysteryMoneySeasonBase", 98), Int("MysteryMoneySeasonExtraAdd", 99),
      Ints("MysteryDropItemTypeList", 100), Text("MysteryRuleDesc", 101), Int("MysteryWatchAdAddTime", 102),
      Int("MysteryWatchAdAllCount", 103), Text("LuckyRuleDesc", 104),
  };
}

// Builds the bytes of a table holding a single row: the row count, then the constants back to
// back. A value is identified by its position alone, which is why one missing or misplaced
// constant affects those behind it.
cfg::ByteBuffer VerticalEntry(const std::vector<Constant>& constants) {
  ConfigWriter w;
  w.WriteSize(1);
  for (const auto& c : constants) c.write(w);
  return w.Take();
}

}  // namespace

TEST(Vertical, ReadsTheHundredAndFourConstantsInOrder) {
  const std::vector<Constant> constants = Constants();
  // Stops here if the list is incomplete, because the later comparisons would then report a wrong
  // list as a wrong reader.
  ASSERT_EQ(constants.size(), 104u);
  ConfigReader r(VerticalEntry(constants));
  const cfg::Vertical v(r);
  // Nothing may be left over. A remainder would mean that the row read fewer or shorter fields
  // than the list wrote.
  EXPECT_EQ(r.Size(), 0);

  // The debug text lists every field by name, in pack order, with its value.
  std::string expected = "{ ";
  // Constant 3, for instance, adds "AddFemaleFavorabilityInterval:30,". The comma also follows the
  // last field, just before the closing brace.
  for (const auto& c : constants) expected += c.name + ":" + c.text + ",";
  expected += "}";
  EXPECT_EQ(v.Data().ToString(), expected);

  // A few accessors, around each list, float and vector.
  EXPECT_EQ(v.AchievementDesc(), "第1项");
  // An ASSERT, since the next line indexes element 1 and must not run on a shorter list.
  ASSERT_EQ(v.AddAppleReward().size(), 2u);
  EXPECT_EQ(v.AddAppleReward()[1].Id(), 4005005);
  EXPECT_EQ(v.AddFemaleFavorabilityInterval(), 30);
  EXPECT_FLOAT_EQ(v.AttrStar5(), 14.5f);
  EXPECT_EQ(v.BattleHurtInfoFaShu(), "第15项");
  EXPECT_EQ(v.DYAttrList(), (std::vector<AttrType>{AttrType::WgtLowByDY, AttrType::SuperAddP}));
  EXPECT_EQ(v.ElixirADTimes(), 320);
  EXPECT_FLOAT_EQ(v.FuncZhenyuan().x, 35.5f);
  EXPECT_FLOAT_EQ(v.FuncZhenyuan().z, 100.0f);
  EXPECT_EQ(v.GFAttrList().front(), AttrType::LYB);
  EXPECT_EQ(v.GiftADTimes(), 370);
  EXPECT_EQ(v.MaxSoulLevel(), 480);
  EXPECT_FLOAT_EQ(v.RadioEachYearGG(), 71.5f);
  EXPECT_EQ(v.SoulADTimes(), 720);
  EXPECT_FLOAT_EQ(v.WeaponsAttrPercentage(), 87.5f);
  EXPECT_EQ(v.ZFAttrList().front(), AttrType::ZL);
  EXPECT_EQ(v.ZhenYuanTimes(), 900);
  EXPECT_EQ(v.SpecialPlotList(), (std::vector<int>{93, -93}));
  EXPECT_EQ(v.MysteryDiffcultMax(), 950);
  EXPECT_EQ(v.MysteryDropItemTypeList(), (std::vector<int>{100, -100}));
  EXPECT_EQ(v.MysteryWatchAdAllCount(), 1030);
  EXPECT_EQ(v.LuckyRuleDesc(), "第104项");

  // The row writes back the same bytes.
  ConfigWriter w;
  // The row writes its own fields but not the row count, so the count goes in by hand to match
  // VerticalEntry.
  w.WriteSize(1);
  v.Data().Write(w);
  EXPECT_EQ(w.Bytes(), VerticalEntry(constants));
}

TEST(Vertical, ARowMissingOneConstantFails) {
  // Dropping a constant that the game never reads still shifts every later
  // field; the row then runs out of bytes before its last field.
  std::vector<Constant> constants = Constants();
  constants.erase(constants.begin() + 19);  // CloudGameSaveTime
  ConfigReader r(VerticalEntry(constants));
  // The braces matter: cfg::Vertical(r) as a statement would declare a new variable named r
  // instead of constructing a row from the reader.
  EXPECT_THROW(cfg::Vertical{r}, cfg::PackFormatError);
}

TEST(Vertical, SampleConstantsFitTheOtherTables) {
  const auto tables = cfgtest_support::LoadSampleTables();
  const cfg::Vertical& v = tables->Vertical();
  // rfind limited to position 0 is a prefix test: it returns 0 only if the text starts with the
  // phrase, and the rest of the text is free to change.
  EXPECT_EQ(v.AchievementDesc().rfind("完成成就可获得声望点数", 0), 0u);
  EXPECT_EQ(v.MaxSoulLevel(), 20);
  EXPECT_FLOAT_EQ(v.SoulBaseAttrPercentage(), 0.1f);
  EXPECT_FLOAT_EQ(v.WeaponsAttrPercentage(), 0.1f);
  // Compares the two constants with each other, so the sample may change both values as long as
  // their order holds.
  EXPECT_GT(v.ParamBattleDead(), v.ParamBattleFail());
  EXPECT_FLOAT_EQ(v.FuncZhenyuan().z, 100.0f);
  EXPECT_EQ(v.DYAttrList().front(), AttrType::WgtLowByDY);
  EXPECT_FALSE(v.FLAttrList().empty());
  EXPECT_FALSE(v.GFAttrList().empty());
  EXPECT_FALSE(v.ZFAttrList().empty());
  // Ids are checked against the tables they point into: a null result means that the constant
  // names an item, or below a plot, which the sample does not have.
  for (const auto& stack : v.AddAppleReward()) EXPECT_NE(tables->Item().GetOrDefault(stack.Id()), nullptr);
  for (int id : v.SpecialPlotList()) EXPECT_NE(tables->Plot_1_1().GetOrDefault(id), nullptr);
  // The idle lab's floors have their plot tables.
  EXPECT_EQ(v.MysteryDiffcultMax(), 3);
  // The battle texts carry the placeholders their screens fill.
  for (const auto& [text, count] : {std::pair{v.BattleHurtInfoWuLi(), 4}, std::pair{v.BattleHurtInfoFaShu(), 4},
                                    std::pair{v.BattleHurtInfoTeshu(), 5}, std::pair{v.BattleHurtInfoFinall(), 4}}) {
    // A count of 4 asks for {0} to {3}. The text is streamed into the failure message, because the
    // loop variable alone would not say which one lacks a placeholder.
    for (int i = 0; i < count; ++i) EXPECT_NE(text.find("{" + std::to_string(i) + "}"), std::string::npos) << text;
  }
  // The lab drops only kinds that exist among the outside-bag items.
  for (int type : v.MysteryDropItemTypeList()) {
    bool found = false;
    // && binds tighter than |=, so one and the same item must have both the wanted type and bag
    // type 1; two items that each meet half of the condition do not count.
    for (const auto& item : tables->Item().DataList()) found |= item->Type() == type && item->BagType() == 1;
    EXPECT_TRUE(found) << type;
  }
}
