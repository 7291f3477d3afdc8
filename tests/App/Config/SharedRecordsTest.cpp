/*
 * Checks the ids hashed from schema names and the small records that several tables share. The
 * hash is first tested on plain names, then the same numbers are expected as constants in the
 * record classes, so the two can't drift apart. The record tests feed a few hand-made bytes to a
 * reader and look at the values, the setters and the printed text.
 */
#include <gtest/gtest.h>

#include "App/Config/Gen/Types.h"
#include "App/Config/TypeId.h"
#include "TestBytes.h"

TEST(TypeId, HashOfTheSchemaName) {
  struct Case {
    std::u16string_view name;
    std::int32_t id;
  } cases[] = {
      {u"ActivityCfg", 750562997},          {u"Role.AddAttr", 1564226746},
      {u"item.Simple", -1846526707},        {u"Plot.PlotDefine", 1729717545},
      {u"PlotLockAttrPlotType", -1801992008}, {u"PlotLockPassPlotType", -1694354728},
      {u"PlotLockWeaponType", 1904096866},  {u"VerticalDefine", -1899886351},
      {u"GeneralSoul.SoulBaseCfg", -141741139}, {u"Weight", -1707725160},
      {u"Plot.Hurt", -523095812},           {u"RewardWeight", 2006872743},
      {u"TalentWelkinLevelType", -1313409120}, {u"TalentWelkinPlotType", 484908217},
  };
  // The hash starts at zero and, for each UTF-16 unit, multiplies by 31 and adds the unit. A
  // one-unit name is therefore its own code, and overflow wraps, which is how ids become negative.
  for (const auto& c : cases) EXPECT_EQ(cfg::TypeIdOf(c.name), c.id);
  EXPECT_NE(cfg::TypeIdOf(u"AddAttr"), 1564226746);  // the namespace is part of the name
  EXPECT_EQ(cfg::TypeIdOfUtf8("Role.AddAttr"), 1564226746);
  // UTF-16 units: a character outside the basic plane counts as two.
  EXPECT_EQ(cfg::TypeIdOfUtf8("道"), 0x9053);
  EXPECT_EQ(cfg::TypeIdOfUtf8("😀"), static_cast<std::int32_t>(31u * 0xD83D + 0xDE00));
}

TEST(TypeId, GeneratedClassesCarryTheirIds) {
  EXPECT_EQ(cfg::item::Simple::kTypeId, -1846526707);
  EXPECT_EQ(cfg::Role::AddAttr::kTypeId, 1564226746);
  EXPECT_EQ(cfg::RewardWeight::kTypeId, 2006872743);
  EXPECT_EQ(cfg::Plot::PlotDefine::kTypeId, 1729717545);
  EXPECT_EQ(cfg::VerticalDefine::kTypeId, -1899886351);
  EXPECT_EQ(cfg::GeneralSoul::SoulBaseCfg::kTypeId, -141741139);
  EXPECT_EQ(cfg::MallItemCfg::kTypeId, -1714009219);
  EXPECT_EQ(cfg::Lucky::LuckyItemCfg::kTypeId, 1635537359);
  EXPECT_EQ(cfg::AdBox::BoxRewardCfg::kTypeId, 248190704);
  EXPECT_EQ(cfg::Role::AddAttr().GetTypeId(), 1564226746);
}

TEST(SharedRecords, SimpleAsAnItemStack) {
  cfg::item::Simple fresh;
  const cfg::item::IAddItem& view = fresh;
  EXPECT_EQ(view.id(), 0);
  EXPECT_EQ(view.num(), 0);

  cfg::ConfigReader r(cfgtest_support::Bytes({0x07, 0x03}));
  cfg::item::Simple s(r);
  EXPECT_EQ(s.Id(), 7);
  EXPECT_EQ(s.Num(), 3);
  cfg::item::IAddItem& item = s;
  // The setters of the interface leave the record alone: after 99 is passed to both, it still
  // answers 7 and 3.
  item.Setid(99);
  item.Setnum(99);
  EXPECT_EQ(item.id(), 7);
  EXPECT_EQ(item.num(), 3);
  s.SetNum(4);  // the field's own setter still writes
  EXPECT_EQ(item.num(), 4);
  s.SetNum(3);
  EXPECT_EQ(s.ToString(), "{ Id:7,Num:3,}");
}

TEST(SharedRecords, AttributeAndQualityRecords) {
  cfg::Role::AddAttr a;
  EXPECT_EQ(a.Type(), cfg::Role::AttrType::NU);
  EXPECT_EQ(a.Value(), 0);
  a.SetType(static_cast<cfg::Role::AttrType>(1));
  a.SetValue(5);
  EXPECT_EQ(a.ToString(), "{ Type:ZL,Value:5,}");
  // There is no attribute name for 40, so the number is printed instead.
  a.SetType(static_cast<cfg::Role::AttrType>(40));
  EXPECT_EQ(a.ToString(), "{ Type:40,Value:5,}");

  // One byte for type 4, then 300 in two bytes: 300 is 0x012C, and the first byte has 0x80 added
  // to mark the longer form.
  cfg::ConfigReader r(cfgtest_support::Bytes({0x04, 0x81, 0x2C}));
  const cfg::RewardWeight w(r);
  EXPECT_EQ(w.Type(), cfg::TypeQuality::SS);
  EXPECT_EQ(w.Value(), 300);
  EXPECT_EQ(w.ToString(), "{ Type:SS,Value:300,}");
  EXPECT_STREQ(cfg::Role::EnumName(cfg::Role::AttrType::SuperAddP), "SuperAddP");
  EXPECT_EQ(static_cast<int>(cfg::Role::AttrType::SuperAddP), 39);
  // A value without an enumerator has no name, so callers must expect null.
  EXPECT_EQ(cfg::EnumName(static_cast<cfg::TypeQuality>(0)), nullptr);
}
