// Plot conditions and effects: pack layout of both rows and their records,
// and the sample rows that the story names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/Config/Gen/Tables.h"
#include "SamplePackTables.h"

using cfg::ConfigReader;
using cfg::ConfigWriter;
using cfg::Plot::PlotConditionDefine;
using cfg::Plot::PlotEffectDefine;
using cfg::Role::AttrType;

namespace {

// An effect row written field by field; `strValue` null writes the absent flag.
cfg::ByteBuffer EffectRowBytes(const char* strValue) {
  // The same function gives the input and the expected output of the round trip, so the layout is
  // written down once.
  ConfigWriter w;
  w.WriteInt(2013);  // ID
  w.WriteSize(1);    // AddAttrs
  w.WriteInt(14);    //   Type: LYB
  w.WriteInt(-3);    //   Value
  w.WriteInt(16);    // Type: RANDOMADDATTR
  // Each element of this list takes three ints, against two in AddAttrs above. Two elements are
  // written so that a wrong element size shows up in the second.
  w.WriteSize(2);    // RandomAddAttr
  w.WriteInt(1);     //   Type: ZL
  w.WriteInt(1);     //   Min
  w.WriteInt(3);     //   Max
  w.WriteInt(18);    //   Type: LL
  w.WriteInt(2);     //   Min
  w.WriteInt(5);     //   Max
  w.WriteSize(1);    // Para
  w.WriteInt(2);
  w.WriteSize(1);    // RewardWeights
  w.WriteInt(4);     //   Type: SS
  w.WriteInt(300);   //   Value
  w.WriteSize(1);    // AddCountFilter
  // A count filter is a string key followed by its int value, so -1 belongs to this key.
  w.WriteString("医院线索");
  w.WriteInt(-1);
  // An optional field starts with a presence flag. For null the row ends after the flag; an empty
  // string would still count as present and be written after it.
  w.WriteBool(strValue != nullptr);  // StrValue
  if (strValue) w.WriteString(strValue);
  return w.Take();
}

}  // namespace

TEST(PlotEffectRow, ReadsEveryFieldInPackOrder) {
  // The cast gives both list elements the type const char*. A bare nullptr has its own type, and
  // the loop could not deduce one type for the list.
  for (const char* strValue : {"雾港大火", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(strValue ? strValue : "absent");
    ConfigReader r(EffectRowBytes(strValue));
    const PlotEffectDefine e(r);
    // StrValue is the last field, so this is where a reader that took the flag but not the string
    // would be caught: the string's bytes would be left over.
    EXPECT_EQ(r.Size(), 0);
    EXPECT_EQ(e.ID(), 2013);
    ASSERT_EQ(e.AddAttrs().size(), 1u);
    EXPECT_EQ(e.AddAttrs()[0].Type(), AttrType::LYB);
    EXPECT_EQ(e.AddAttrs()[0].Value(), -3);
    EXPECT_EQ(e.Type(), cfg::PlotEffectType::RANDOMADDATTR);
    ASSERT_EQ(e.RandomAddAttr().size(), 2u);
    // The second record is right just when the first one consumed its three ints 1, 1 and 3.
    EXPECT_EQ(e.RandomAddAttr()[1].Type(), AttrType::LL);
    EXPECT_EQ(e.RandomAddAttr()[1].Min(), 2);
    EXPECT_EQ(e.RandomAddAttr()[1].Max(), 5);
    EXPECT_EQ(e.Para(), (std::vector<int>{2}));
    ASSERT_EQ(e.RewardWeights().size(), 1u);
    EXPECT_EQ(e.RewardWeights()[0].Type(), cfg::TypeQuality::SS);
    EXPECT_EQ(e.RewardWeights()[0].Value(), 300);
    ASSERT_EQ(e.AddCountFilter().size(), 1u);
    EXPECT_EQ(e.AddCountFilter()[0].Key(), "医院线索");
    EXPECT_EQ(e.AddCountFilter()[0].Value(), -1);
    // Checked in both rounds: the field must be empty in the second one and not merely hold an
    // empty string.
    EXPECT_EQ(e.StrValue().has_value(), strValue != nullptr);
    if (strValue) {
      EXPECT_EQ(*e.StrValue(), strValue);
    }

    ConfigWriter w;
    e.Write(w);
    // Write must also put out the flag alone when StrValue is absent, otherwise the second round
    // differs here.
    EXPECT_EQ(w.Bytes(), EffectRowBytes(strValue));
  }
}

TEST(PlotConditionRow, ReadsEveryFieldInPackOrder) {
  ConfigWriter w;
  w.WriteInt(1002);  // ID
  // The row stores its lists whatever its Type is. AttrReq is filled below although the type is
  // COUNTFILTERREQ, so a reader must not skip lists by type.
  w.WriteInt(9);     // Type: COUNTFILTERREQ
  w.WriteSize(2);    // Para
  w.WriteInt(100);
  w.WriteInt(200);
  w.WriteSize(1);    // AttrReq
  w.WriteInt(14);    //   Type: LYB
  w.WriteInt(10);    //   Min
  w.WriteInt(9999);  //   Max
  w.WriteSize(1);    // CountFilterReq
  w.WriteString("陈警官");
  w.WriteInt(1);
  w.WriteInt(99);
  const cfg::ByteBuffer bytes = w.Take();

  ConfigReader r(bytes);
  const PlotConditionDefine c(r);
  EXPECT_EQ(r.Size(), 0);
  EXPECT_EQ(c.ID(), 1002);
  EXPECT_EQ(c.Type(), cfg::PlotConditionType::COUNTFILTERREQ);
  EXPECT_EQ(c.Para(), (std::vector<int>{100, 200}));
  ASSERT_EQ(c.AttrReq().size(), 1u);
  EXPECT_EQ(c.AttrReq()[0].Type(), AttrType::LYB);
  EXPECT_EQ(c.AttrReq()[0].Max(), 9999);
  ASSERT_EQ(c.CountFilterReq().size(), 1u);
  EXPECT_EQ(c.CountFilterReq()[0].Key(), "陈警官");
  EXPECT_EQ(c.CountFilterReq()[0].Min(), 1);
  EXPECT_EQ(c.CountFilterReq()[0].Max(), 99);
  // The text format is fixed exactly: enums appear by name, a record has a comma after its last
  // field too, and a list has commas just between its elements.
  EXPECT_EQ(c.ToString(), "{ ID:1002,Type:COUNTFILTERREQ,Para:[100,200],AttrReq:[{ Type:LYB,Min:10,Max:9999,}],"
                          "CountFilterReq:[{ Key:陈警官,Min:1,Max:99,}],}");
}

TEST(PlotConditionEffect, TypeIdsAndKindValues) {
  // These ids are fixed numbers so that a change in a type's name or in the way ids are computed
  // is noticed.
  EXPECT_EQ(PlotConditionDefine::kTypeId, -602266872);
  EXPECT_EQ(PlotEffectDefine::kTypeId, -1497952358);
  EXPECT_EQ(cfg::Role::AttrReq::kTypeId, 2038496117);
  EXPECT_EQ(cfg::Plot::CountFilter::kTypeId, -1978226726);
  EXPECT_EQ(cfg::Plot::CountFilterReq::kTypeId, -2106043804);
  // Packs store these kinds as plain ints. Values from the start, middle and end of the lists are
  // checked, so an enumerator inserted among them shifts a number here.
  EXPECT_EQ(static_cast<int>(cfg::PlotConditionType::TALENTREQ), 1);
  EXPECT_EQ(static_cast<int>(cfg::PlotConditionType::NOTRRIGERPLOT), 8);
  EXPECT_EQ(static_cast<int>(cfg::PlotConditionType::ASIGNATTRREQ), 12);
  EXPECT_EQ(static_cast<int>(cfg::PlotEffectType::ADDZHENYUAN), 1);
  EXPECT_EQ(static_cast<int>(cfg::PlotEffectType::ADDTEATUREBYWEIGHT), 11);
  EXPECT_EQ(static_cast<int>(cfg::PlotEffectType::UNLOCKWEAPON), 17);
}

TEST(PlotConditionEffect, SampleRowsInPackOrder) {
  const auto tables = cfgtest_support::LoadSampleTables();
  const auto& conditions = tables->PlotCondition();
  std::vector<int> order;
  for (const auto& row : conditions.DataList()) order.push_back(row->ID());
  // This list is complete, so adding or moving a sample condition means changing it. Of the
  // effects below, just the first three ids are fixed and more may follow.
  EXPECT_EQ(order, (std::vector<int>{1001, 1002, 1003, 1101, 1201, 1202}));
  const PlotConditionDefine& hidden = conditions.Get(1001);
  EXPECT_EQ(hidden.Type(), cfg::PlotConditionType::ATTRREQ);
  ASSERT_EQ(hidden.AttrReq().size(), 1u);
  EXPECT_EQ(hidden.AttrReq()[0].Type(), AttrType::LYB);
  EXPECT_EQ(hidden.AttrReq()[0].Min(), 10);
  EXPECT_EQ(conditions.Get(1002).CountFilterReq().at(0).Key(), "医院线索");
  // An id that no condition has gives null, not an exception.
  EXPECT_EQ(conditions.GetOrDefault(1), nullptr);

  const auto& effects = tables->PlotEffect();
  std::vector<int> ids;
  for (const auto& [id, row] : effects.DataMap()) ids.push_back(id);
  ASSERT_GE(ids.size(), 3u);
  EXPECT_EQ((std::vector<int>(ids.begin(), ids.begin() + 3)), (std::vector<int>{2001, 2002, 2003}));
  EXPECT_EQ(effects.Get(2001).Para(), (std::vector<int>{100}));
  EXPECT_EQ(effects.Get(2013).Type(), cfg::PlotEffectType::RANDOMADDATTR);
  EXPECT_EQ(effects.Get(2013).RandomAddAttr().size(), 3u);
  EXPECT_EQ(effects.Get(2012).AddCountFilter().at(0).Key(), "陈警官");
  // Comparing with an optional checks two things at once: that the value is present and that it is
  // equal.
  EXPECT_EQ(effects.Get(2025).StrValue(), std::optional<std::string>("雾港大火"));
  EXPECT_FALSE(effects.Get(2001).StrValue().has_value());

  // The ids that the effects name exist: periods, paranormal items, items.
  for (const auto& row : effects.DataList()) {
    SCOPED_TRACE(row->ID());
    // The meaning of Para depends on the effect type, so the type decides in which table its ids
    // are looked up.
    switch (row->Type()) {
      case cfg::PlotEffectType::SETPERIOD:
        // at(0) throws on an empty Para, so a period effect without a period fails the test
        // instead of reading past the end.
        EXPECT_NE(tables->Period().GetOrDefault(row->Para().at(0)), nullptr);
        break;
      case cfg::PlotEffectType::ADDTEATURE:
      case cfg::PlotEffectType::ADDTEATUREBYWEIGHT:
      case cfg::PlotEffectType::ADDGFITEM:
      case cfg::PlotEffectType::UNLOCKWEAPON:
        for (int id : row->Para()) EXPECT_NE(tables->Treasure().GetOrDefault(id), nullptr) << id;
        break;
      case cfg::PlotEffectType::ADDITEM:
      case cfg::PlotEffectType::ADDZFITEM:
      case cfg::PlotEffectType::ADDFLITEM:
        for (int id : row->Para()) EXPECT_NE(tables->Item().GetOrDefault(id), nullptr) << id;
        // Effects that give items must also carry weights by quality; the treasure effects above
        // are not held to this.
        EXPECT_FALSE(row->RewardWeights().empty());
        break;
      // For the remaining types nothing is looked up. A new effect type that names ids needs its
      // own case here, or its ids go unchecked.
      default:
        break;
    }
  }
}
