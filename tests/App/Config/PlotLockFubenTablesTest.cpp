// Plot locks with their polymorphic conditions, and the four dungeon tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/Config/Gen/Json.h"
#include "App/Config/Gen/Tables.h"
#include "App/Config/TypeId.h"
#include "SamplePackTables.h"

using cfg::ConfigReader;
using cfg::ConfigWriter;
using cfg::PlotLockAttrPlotType;
using cfg::PlotLockCfg;
using cfg::PlotLockPassPlotType;
using cfg::PlotLockWeaponType;

namespace {

// A lock row with one condition of each subtype, written field by field.
cfg::ByteBuffer LockRowBytes(std::int32_t firstTypeId = PlotLockAttrPlotType::kTypeId) {
  // The conditions differ in length: the first has two ints after its type id, the other two have
  // one. The reader therefore needs the id to know what follows. The parameter replaces just the
  // first id and leaves the other bytes alone, so a test can spoil that one thing.
  ConfigWriter w;
  w.WriteInt(10036);  // ID
  w.WriteSize(3);     // Type
  w.WriteInt(firstTypeId);
  w.WriteInt(14);     //   Type: LYB
  w.WriteInt(5);      //   Value
  w.WriteInt(PlotLockPassPlotType::kTypeId);
  w.WriteInt(10023);  //   PlotId
  w.WriteInt(PlotLockWeaponType::kTypeId);
  w.WriteInt(200102);  //  WeaponId
  w.WriteString("需要先解锁灵异物品“引魂铃”");  // LockDesc
  return w.Take();
}

}  // namespace

TEST(PlotLock, PolymorphicConditionsRoundTrip) {
  // The ids are checked as literal numbers because they are stored in the pack. The byte
  // comparisons below use the constants on both sides and would not notice a changed id.
  EXPECT_EQ(PlotLockAttrPlotType::kTypeId, -1801992008);
  EXPECT_EQ(PlotLockPassPlotType::kTypeId, -1694354728);
  EXPECT_EQ(PlotLockWeaponType::kTypeId, 1904096866);

  ConfigReader r(LockRowBytes());
  const PlotLockCfg lock(r);
  EXPECT_EQ(r.Size(), 0);
  EXPECT_EQ(lock.ID(), 10036);
  EXPECT_EQ(lock.LockDesc(), "需要先解锁灵异物品“引魂铃”");
  ASSERT_EQ(lock.Type().size(), 3u);
  // dynamic_cast gives null for another subtype, so these three casts check both the subtypes and
  // their order in the list.
  const auto* attr = dynamic_cast<const PlotLockAttrPlotType*>(lock.Type()[0].get());
  const auto* pass = dynamic_cast<const PlotLockPassPlotType*>(lock.Type()[1].get());
  const auto* weapon = dynamic_cast<const PlotLockWeaponType*>(lock.Type()[2].get());
  ASSERT_TRUE(attr && pass && weapon);
  EXPECT_EQ(attr->Type(), cfg::Role::AttrType::LYB);
  EXPECT_EQ(attr->Value(), 5);
  EXPECT_EQ(pass->PlotId(), 10023);
  EXPECT_EQ(weapon->WeaponId(), 200102);
  // The object has to report the same id as its class, since code that holds a condition by its
  // base type can tell the subtype from the object alone.
  EXPECT_EQ(weapon->GetTypeId(), PlotLockWeaponType::kTypeId);

  // Bytes: each element writes its subtype's id before its fields.
  ConfigWriter w;
  lock.Write(w);
  EXPECT_EQ(w.Bytes(), LockRowBytes());

  // JSON names the subtype and reads back the same row.
  const cfg::Json j = cfg::WriteJson(lock);
  // Type ids do not appear in the JSON; the name under "$type" takes their place.
  EXPECT_EQ(j["Type"][2], cfg::Json::parse(R"({"$type": "PlotLockWeaponType", "WeaponId": 200102})"));
  PlotLockCfg back;
  // The name given here is a label for error messages. No file is opened, as the JSON is already
  // in memory.
  cfg::JsonContext ctx("plotlock.json");
  cfg::ReadJson(j, back, ctx);
  ConfigWriter again;
  back.Write(again);
  // Comparing the bytes covers the whole row, including the subtypes that were rebuilt from their
  // names.
  EXPECT_EQ(again.Bytes(), LockRowBytes());
}

TEST(PlotLock, UnknownConditionTypeFailsTheRow) {
  // Three ids that must be refused: zero, the id of the base type, which is no concrete condition,
  // and the id of a real type that is not a condition.
  for (std::int32_t id : {0, cfg::TypeIdOf(u"PlotLockType"), cfg::FubenDefine::kTypeId}) {
    ConfigReader r(LockRowBytes(id));
    // The braces are needed: PlotLockCfg(r) as a statement would declare a new variable named r
    // instead of reading from the reader.
    EXPECT_THROW(PlotLockCfg{r}, cfg::PackFormatError) << id;
  }
}

TEST(Fuben, RowReadsEveryFieldInPackOrder) {
  ConfigWriter w;
  w.WriteInt(2);                  // ID
  w.WriteString("镜中界·驭灵劫");  // Name
  w.WriteInt(4);                  // Type: DJ
  w.WriteInt(1);                  // Request
  // Two requirements follow, each a type and a value: 14 with 30, then 18 with 10.
  w.WriteSize(2);                 // ReqAttrs
  w.WriteInt(14);
  w.WriteInt(30);
  w.WriteInt(18);
  w.WriteInt(10);
  w.WriteInt(8);                  // ReqAge
  w.WriteInt(1002);               // Promotion
  w.WriteInt(20011);              // BeginPlotID
  w.WriteInt(1);                  // ChapterId
  ConfigReader r(w.Take());
  const cfg::FubenDefine f(r);
  // Nothing may be left over. As the last four fields are plain ints with different values, a swap
  // among them shows in the checks below.
  EXPECT_EQ(r.Size(), 0);
  EXPECT_EQ(f.ID(), 2);
  EXPECT_EQ(f.Name(), "镜中界·驭灵劫");
  EXPECT_EQ(f.Type(), cfg::FubenType::DJ);
  EXPECT_EQ(f.Request(), 1);
  ASSERT_EQ(f.ReqAttrs().size(), 2u);
  EXPECT_EQ(f.ReqAttrs()[0].Type(), cfg::Role::AttrType::LYB);
  EXPECT_EQ(f.ReqAttrs()[1].Value(), 10);
  EXPECT_EQ(f.ReqAge(), 8);
  EXPECT_EQ(f.Promotion(), 1002);
  EXPECT_EQ(f.BeginPlotID(), 20011);
  EXPECT_EQ(f.ChapterId(), 1);
}

TEST(Fuben, SampleDungeonsOpenIntoTheirPlotTables) {
  const auto tables = cfgtest_support::LoadSampleTables();
  // The tables must share one row type, because Pair below holds a pointer to any of the four
  // dungeon tables in a single member. These checks make a difference fail at compile time with a
  // clear cause.
  static_assert(std::is_same_v<cfg::Fuben1::RowType, cfg::FubenDefine>);
  static_assert(std::is_same_v<cfg::FubenMystery::RowType, cfg::FubenDefine>);

  std::vector<int> order;
  for (const auto& row : tables->Fuben1().DataList()) order.push_back(row->ID());
  // The ids are listed in full, so a dungeon added to the sample must be added here too.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
  EXPECT_EQ(tables->Fuben1().Get(1).Type(), cfg::FubenType::DJ);
  EXPECT_EQ(tables->FubenMystery().Get(2).ChapterId(), 2);

  using PlotTable = cfg::KeyedTable<std::int32_t, cfg::Plot::PlotDefine, cfg::Plot::PlotDefine::Key_ID>;
  // Difficulty 0 opens into the dungeon table of the row's chapter.
  const std::vector<const PlotTable*> chapterDungeons = {&tables->Fuben_1_1(), &tables->Fuben_1_2(),
                                                         &tables->Fuben_1_3(), &tables->Fuben_1_4(),
                                                         &tables->Fuben_1_5(), &tables->Fuben_1_6()};
  // Pairs a dungeon table with the plot tables its rows may open into. One plot table serves the
  // rows of every chapter; several are indexed by chapter.
  struct Pair {
    const cfg::KeyedTable<std::int32_t, cfg::FubenDefine, cfg::FubenDefine::Key_ID>* dungeons;
    std::vector<const PlotTable*> plots;  // by chapter, or one for every row
  } pairs[] = {{&tables->Fuben1(), chapterDungeons},
               {&tables->Fuben2(), {&tables->Fuben_2()}},
               {&tables->Fuben3(), {&tables->Fuben_3()}},
               {&tables->FubenMystery(), {&tables->PlotFubenMystery()}}};
  for (const auto& [dungeons, tablesOf] : pairs) {
    // Without this an empty dungeon table would pass unchecked.
    ASSERT_FALSE(dungeons->DataList().empty());
    for (const auto& row : dungeons->DataList()) {
      SCOPED_TRACE(std::string(dungeons->GetRegistryKey()) + " " + std::to_string(row->ID()));
      EXPECT_GT(row->ID(), 0);
      EXPECT_NE(row->Type(), cfg::FubenType::NU);
      // Chapters count from 1 and the vector from 0, so chapter 1 gives index 0 and chapter 6
      // gives 5. A ChapterId of 0 becomes -1, which turns into a huge unsigned number and fails
      // the bounds check on the next line.
      const std::size_t at = tablesOf.size() == 1 ? 0 : static_cast<std::size_t>(row->ChapterId() - 1);
      ASSERT_LT(at, tablesOf.size());
      const cfg::Plot::PlotDefine* begin = tablesOf[at]->GetOrDefault(row->BeginPlotID());
      // This must stop the test, because the plot is dereferenced just below.
      ASSERT_NE(begin, nullptr);
      // Dungeon plots carry a dungeon label, which keeps the end screen's
      // day count away from them.
      EXPECT_TRUE(begin->Years().find("驭") != std::string::npos || begin->Years().find("副") != std::string::npos);
      // Promotion 0 means that the dungeon leads to no period; other values must name a row of the
      // period table.
      if (row->Promotion() != 0) {
        EXPECT_NE(tables->Period().GetOrDefault(row->Promotion()), nullptr);
      }
      if (row->Type() == cfg::FubenType::DJ) {
        // Dungeons of type DJ need at least one requirement, and the first must be LYB. The order
        // in ReqAttrs therefore matters: LYB in second place would fail.
        ASSERT_FALSE(row->ReqAttrs().empty());
        EXPECT_EQ(row->ReqAttrs()[0].Type(), cfg::Role::AttrType::LYB);
      }
    }
  }
}

TEST(PlotLock, SampleLocksGuardChoiceOptions) {
  const auto tables = cfgtest_support::LoadSampleTables();
  const auto& locks = tables->PlotLock();
  std::vector<int> ids;
  for (const auto& lock : locks.DataList()) ids.push_back(lock->ID());
  // This is pack order and not sorted order, as 10036 stands before 10033.
  EXPECT_EQ(ids, (std::vector<int>{10036, 10033, 11045, 12005, 12037}));
  const PlotLockCfg& bell = locks.Get(10036);
  // The sample row has two conditions, unlike the three in the hand-written row with the same id
  // above. It also keeps the call to back() below from meeting an empty list.
  ASSERT_EQ(bell.Type().size(), 2u);
  // The weapon condition comes last, so it decides.
  const auto* weapon = dynamic_cast<const PlotLockWeaponType*>(bell.Type().back().get());
  ASSERT_NE(weapon, nullptr);
  // The weapon id has to name a row of the treasure table, or the lock could refer to something
  // that does not exist.
  EXPECT_NE(tables->Treasure().GetOrDefault(weapon->WeaponId()), nullptr);
  EXPECT_EQ(bell.LockDesc(), "需要先解锁灵异物品“引魂铃”");

  // Every lock guards an option of a choice in a chapter.
  const cfg::KeyedTable<std::int32_t, cfg::Plot::PlotDefine, cfg::Plot::PlotDefine::Key_ID>* chapters[] = {
      &tables->Plot_1_1(), &tables->Plot_1_2(), &tables->Plot_1_3(),
      &tables->Plot_1_4(), &tables->Plot_1_5(), &tables->Plot_1_6()};
  for (const auto& lock : locks.DataList()) {
    // Starts anew for each lock, so that one guarded lock cannot cover for another.
    bool guarded = false;
    for (const auto* chapter : chapters) {
      for (const auto& plot : chapter->DataList()) {
        // Just SelectAB plots offer options, so ids in the ListEvent of other plots do not count
        // as guarded.
        if (plot->TypeEvent() != cfg::TypeEvent::SelectAB) continue;
        // A lock has the id of the option it guards, so lock 10036 needs a choice that lists
        // 10036. The comparison binds tighter than |=, so a match in one plot survives later plots
        // without one.
        for (int id : plot->ListEvent()) guarded |= id == lock->ID();
      }
    }
    EXPECT_TRUE(guarded) << lock->ID();
  }
}
