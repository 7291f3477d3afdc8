// Plot rows and the eighteen plot tables: the row's pack layout, the tables
// that share it, and the sample story in content/config.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "App/Config/Gen/Tables.h"
#include "SamplePackTables.h"

using cfg::ConfigReader;
using cfg::ConfigWriter;
using cfg::Plot::PlotDefine;
using cfg::Role::AttrType;

namespace {

// Writes a list the way the pack stores one: its size, then the values with nothing between them.
// The empty list is just a size of zero.
void WriteInts(ConfigWriter& w, std::initializer_list<int> values) {
  w.WriteSize(static_cast<std::int32_t>(values.size()));
  for (int v : values) w.WriteInt(v);
}

// The same layout as for integers, with WriteString for each element, so a list of two texts is
// the size 2 followed by two strings.
void WriteStrings(ConfigWriter& w, std::initializer_list<const char*> values) {
  w.WriteSize(static_cast<std::int32_t>(values.size()));
  for (const char* v : values) w.WriteString(v);
}

// One plot row written field by field, every field with a value of its own.
cfg::ByteBuffer PlotRowBytes() {
  // These writes have to follow the order in which PlotDefine's constructor reads. The bytes carry
  // no field names, so one write moved, added or dropped shifts the fields behind it. A new field
  // in the row needs its write here at the same place, and its check in the test below.
  ConfigWriter w;
  w.WriteInt(10033);                                   // ID
  WriteInts(w, {2001, 2002});                          // Effects
  w.WriteString("雾港档案室");                         // Author
  w.WriteInt(11);                                      // Index
  w.WriteInt(2);                                       // WeightSet.W1
  w.WriteInt(70);                                      // WeightSet.W2
  w.WriteString("3日18时");                            // Years
  WriteStrings(w, {"码头尽头，{0}", "（金币+5）"});     // Content
  w.WriteInt(1);                                       // Pid
  w.WriteBool(true);                                   // IsHaveEvent
  w.WriteInt(3);                                       // TypeEvent: Battle
  WriteInts(w, {10030, 10034, 10037});                 // ListEvent
  WriteStrings(w, {"Event/a", "Event/b", "Event/c"});  // EventImageRes
  WriteStrings(w, {"前往码头"});                       // ListSelect
  WriteInts(w, {2, 4});                                // RandomNum
  // Enum values travel as plain numbers. The test reads these two back as AttrType names, which
  // ties 16 and 18 to their enumerators.
  WriteInts(w, {16, 18});                              // AttrCompare: WL, LL
  WriteInts(w, {10018});                               // ListPlotAppear
  WriteInts(w, {10018, 10023});                        // ListPlotsAppear
  // A list of records is a size followed by the fields of each record in turn. The record has no
  // size or marker of its own, so the four integers below belong to it purely by position.
  w.WriteSize(1);                                      // Hurt
  w.WriteInt(12);                                      //   WuLi
  w.WriteInt(10);                                      //   JiMou
  w.WriteInt(31);                                      //   Type: ZZ
  w.WriteInt(8);                                       //   Value
  w.WriteInt(1);                                       // AttrSingleNeedType: ZL
  w.WriteInt(5);                                       // AttrSingleNeedValue
  w.WriteInt(1001);                                    // Period
  w.WriteInt(1002);                                    // PeriodSet
  WriteInts(w, {1001, 1003});                          // Conditions
  WriteStrings(w, {"Plot/faceless_guide"});            // ArtworkPath
  WriteInts(w, {1});                                   // ArtworkPathPos
  WriteInts(w, {-1});                                  // ArtworkPathScaleX
  WriteInts(w, {1});                                   // ImageEffect
  w.WriteString("Plot/boss");                          // PlotAudio
  return w.Take();
}

// The plot tables of a registry, with their registry keys.
using PlotTable = cfg::KeyedTable<std::int32_t, PlotDefine, PlotDefine::Key_ID>;
// Picks the plot tables by their class and not by their name, so a plot table added to the
// registry turns up here by itself. The pointers are borrowed from the registry passed in, which
// must stay alive as long as the result is used.
std::vector<std::pair<std::string, const PlotTable*>> PlotTables(const cfg::Tables& t) {
  std::vector<std::pair<std::string, const PlotTable*>> out;
  for (const auto& info : cfg::Tables::Registry()) {
    // The cast gives null for a table with another row class, key type or key field, as all three
    // are part of the PlotTable type. Such tables are skipped.
    if (auto* table = dynamic_cast<const PlotTable*>(t.TableByKey(info.registryKey))) {
      out.emplace_back(std::string(info.registryKey), table);
    }
  }
  return out;
}

}  // namespace

// Reads the hand-written row and then writes it out again. The field checks catch a reader that
// takes fields in the wrong order, and the byte comparison at the end catches a writer that
// disagrees with the reader.
TEST(PlotRow, ReadsEveryFieldInPackOrder) {
  // The row is built straight from the reader, and each field it takes moves the reader on. That
  // is why the size left is checked only after the row exists.
  ConfigReader r(PlotRowBytes());
  const PlotDefine p(r);
  EXPECT_EQ(r.Size(), 0);  // nothing left over, nothing missing

  EXPECT_EQ(p.ID(), 10033);
  EXPECT_EQ(p.Effects(), (std::vector<int>{2001, 2002}));
  EXPECT_EQ(p.Author(), "雾港档案室");
  EXPECT_EQ(p.Index(), 11);
  EXPECT_EQ(p.WeightSet().W1(), 2);
  EXPECT_EQ(p.WeightSet().W2(), 70);
  EXPECT_EQ(p.Years(), "3日18时");
  EXPECT_EQ(p.Content(), (std::vector<std::string>{"码头尽头，{0}", "（金币+5）"}));
  EXPECT_EQ(p.Pid(), 1);
  EXPECT_TRUE(p.IsHaveEvent());
  EXPECT_EQ(p.TypeEvent(), cfg::TypeEvent::Battle);
  EXPECT_EQ(p.ListEvent(), (std::vector<int>{10030, 10034, 10037}));
  EXPECT_EQ(p.EventImageRes(), (std::vector<std::string>{"Event/a", "Event/b", "Event/c"}));
  EXPECT_EQ(p.ListSelect(), (std::vector<std::string>{"前往码头"}));
  EXPECT_EQ(p.RandomNum(), (std::vector<int>{2, 4}));
  EXPECT_EQ(p.AttrCompare(), (std::vector<AttrType>{AttrType::WL, AttrType::LL}));
  EXPECT_EQ(p.ListPlotAppear(), (std::vector<int>{10018}));
  EXPECT_EQ(p.ListPlotsAppear(), (std::vector<int>{10018, 10023}));
  // Stops the test here on a wrong size, because the lines below index the first record and that
  // is undefined on an empty vector.
  ASSERT_EQ(p.Hurt().size(), 1u);
  EXPECT_EQ(p.Hurt()[0].WuLi(), 12);
  EXPECT_EQ(p.Hurt()[0].JiMou(), 10);
  EXPECT_EQ(p.Hurt()[0].Type(), AttrType::ZZ);
  EXPECT_EQ(p.Hurt()[0].Value(), 8);
  EXPECT_EQ(p.AttrSingleNeedType(), AttrType::ZL);
  EXPECT_EQ(p.AttrSingleNeedValue(), 5);
  EXPECT_EQ(p.Period(), 1001);
  EXPECT_EQ(p.PeriodSet(), 1002);
  EXPECT_EQ(p.Conditions(), (std::vector<int>{1001, 1003}));
  EXPECT_EQ(p.ArtworkPath(), (std::vector<std::string>{"Plot/faceless_guide"}));
  EXPECT_EQ(p.ArtworkPathPos(), (std::vector<int>{1}));
  EXPECT_EQ(p.ArtworkPathScaleX(), (std::vector<int>{-1}));
  EXPECT_EQ(p.ImageEffect(), (std::vector<int>{1}));
  EXPECT_EQ(p.PlotAudio(), "Plot/boss");

  // The row writes back the bytes it was read from.
  ConfigWriter w;
  // A fresh call of PlotRowBytes gives the expected bytes, so the comparison does not depend on
  // the buffer that the reader was given.
  p.Write(w);
  EXPECT_EQ(w.Bytes(), PlotRowBytes());
}

// Pins numbers that the data depends on. The pack stores event types as integers, so renumbering
// TypeEvent would silently give existing rows another meaning: a row stored with 3 would no longer
// be a Battle.
TEST(PlotRow, TypeIdsOfThePlotRecords) {
  EXPECT_EQ(PlotDefine::kTypeId, 1729717545);
  EXPECT_EQ(cfg::Weight::kTypeId, -1707725160);
  EXPECT_EQ(cfg::Plot::Hurt::kTypeId, -523095812);
  EXPECT_EQ(static_cast<int>(cfg::TypeEvent::TreasureDrawCard), 0);
  EXPECT_EQ(static_cast<int>(cfg::TypeEvent::Union), 6);
  EXPECT_EQ(static_cast<int>(cfg::TypeEvent::PlotKill), 18);
}

// Five tables are checked for their row class at compile time. The run-time part covers the whole
// set, since PlotTables returns just those tables that really derive from the shared table class.
TEST(PlotTables, EighteenTablesShareOneRowClass) {
  static_assert(std::is_same_v<cfg::Plot::Fuben_1_1::RowType, PlotDefine>);
  static_assert(std::is_same_v<cfg::Plot::Fuben_3::RowType, PlotDefine>);
  static_assert(std::is_same_v<cfg::Plot::Plot_1_6::RowType, PlotDefine>);
  static_assert(std::is_same_v<cfg::Plot::PlotFubenMystery::RowType, PlotDefine>);
  static_assert(std::is_same_v<cfg::Plot::PlotMystery_3::RowType, PlotDefine>);
  // This inheritance is what the dynamic_cast in PlotTables relies on. Without it the table would
  // drop out of the result.
  static_assert(std::is_base_of_v<PlotTable, cfg::Plot::PlotMystery_2>);

  const auto tables = cfgtest_support::LoadSampleTables();
  const auto plots = PlotTables(*tables);
  // Collecting into a set leaves the registry free to list its tables in any order, while a
  // missing or an extra key still makes the comparison fail.
  std::set<std::string> keys;
  for (const auto& [key, table] : plots) keys.insert(key);
  const std::set<std::string> expected = {
      "Plot.Fuben_1_1", "Plot.Fuben_1_2", "Plot.Fuben_1_3", "Plot.Fuben_1_4", "Plot.Fuben_1_5",
      "Plot.Fuben_1_6", "Plot.Fuben_2", "Plot.Fuben_3", "Plot.Plot_1_1", "Plot.Plot_1_2",
      "Plot.Plot_1_3", "Plot.Plot_1_4", "Plot.Plot_1_5", "Plot.Plot_1_6", "Plot.PlotFubenMystery",
      "Plot.PlotMystery_1", "Plot.PlotMystery_2", "Plot.PlotMystery_3"};
  EXPECT_EQ(keys, expected);
}

// Checks the ways into a table against each other: the list, the map, Get, GetOrDefault and the
// index operator must agree on the same rows.
TEST(PlotTables, SampleChapterAnswersLookupsInPackOrder) {
  const auto tables = cfgtest_support::LoadSampleTables();
  const cfg::Plot::Plot_1_1& main = tables->Plot_1_1();

  // The slice of five ids further down needs at least five rows, otherwise begin() + 5 would run
  // past the end.
  ASSERT_GE(main.DataList().size(), 5u);
  std::vector<int> listOrder, mapOrder;
  for (const auto& row : main.DataList()) listOrder.push_back(row->ID());
  for (const auto& [id, row] : main.DataMap()) mapOrder.push_back(id);
  // The map has to iterate in the order of the list, so a container that sorts or hashes its keys
  // differently from the pack would fail here.
  EXPECT_EQ(listOrder, mapOrder);
  EXPECT_EQ((std::vector<int>(listOrder.begin(), listOrder.begin() + 5)),
            (std::vector<int>{10001, 10002, 10003, 10004, 10005}));

  const PlotDefine& first = main.Get(10001);
  EXPECT_EQ(first.Index(), 0);
  EXPECT_EQ(first.Years(), "1日0时");
  EXPECT_EQ(first.Content().at(0), "雾港市下了第七场雨。你在出租屋里醒来，发现镜子里的自己慢了半拍才眨眼。");
  // Compares addresses and not contents: both calls must hand out the one stored row and no copy
  // of it.
  EXPECT_EQ(main.GetOrDefault(10001), &first);

  const PlotDefine& boss = main[10033];
  EXPECT_EQ(boss.TypeEvent(), cfg::TypeEvent::Battle);
  EXPECT_EQ(boss.ListEvent(), (std::vector<int>{10030, 10034, 10037}));
  ASSERT_FALSE(boss.Hurt().empty());
  EXPECT_EQ(boss.Hurt()[0].Type(), AttrType::ZZ);

  // Ids of another table are not found here.
  EXPECT_EQ(main.GetOrDefault(20001), nullptr);
  // The two lookups differ on an unknown id: GetOrDefault answers with null, Get throws. Code that
  // can't be sure of an id has to use the first and test the result.
  EXPECT_THROW(main.Get(20001), std::out_of_range);
  EXPECT_EQ(tables->Fuben_1_1().Get(20001).Years(), "驭灵·镜中一");
  EXPECT_EQ(tables->PlotMystery_1().DataList().front()->ID(), 30001);
}

// An edit made through one lookup must be seen through the others, because they share the row
// object. The edits stay within this registry: the sample loader keeps only the pack's bytes
// between calls and builds new rows from them each time.
TEST(PlotTables, ContentIsRewrittenInPlaceForEveryReader) {
  const auto tables = cfgtest_support::LoadSampleTables();
  // Must be bound as a reference. A copy of the row would take the edits below and leave the table
  // as it was.
  PlotDefine& boss = tables->Plot_1_1().Get(10033);
  boss.Content()[0].insert(0, "【战斗】");
  boss.Content().push_back("（金币+5）");

  const PlotDefine* viaMap = tables->Plot_1_1().DataMap().Find(10033);
  ASSERT_NE(viaMap, nullptr);
  EXPECT_EQ(viaMap->Content().size(), 2u);
  // A search backwards from position 0 can match at position 0 only, so this is a test for a
  // prefix. It shows that the tag went in front of the old text and did not replace it.
  EXPECT_EQ(viaMap->Content()[0].rfind("【战斗】码头尽头", 0), 0u);
  EXPECT_EQ(tables->Plot_1_1().GetOrDefault(10033)->Content()[1], "（金币+5）");

  // A registry loaded again starts from the pack's text.
  EXPECT_EQ(cfgtest_support::LoadSampleTables()->Plot_1_1().Get(10033).Content().size(), 1u);
}

// The sample plots hold together as the story engine and the debug panel's
// plot check expect.
TEST(PlotTables, SampleStoryIsConsistent) {
  // Walks the rows of all the plot tables first, then checks the years of the main chapter. Most
  // checks are EXPECT so that one run lists many bad rows; the few ASSERT lines guard an index or
  // a front() call and end the whole test.
  const auto tables = cfgtest_support::LoadSampleTables();
  const auto& effects = tables->PlotEffect();
  const auto& conditions = tables->PlotCondition();
  using cfg::TypeEvent;
  // The battle types share one rule, which is applied in the default branch of the switch below.
  const std::set<TypeEvent> battles = {TypeEvent::Battle, TypeEvent::EnterMultiBattle, TypeEvent::MultiBattle,
                                       TypeEvent::LeaveMultiBattle};
  for (const auto& [key, table] : PlotTables(*tables)) {
    for (const auto& row : table->DataList()) {
      // Adds the table key and row id, such as "Plot.Plot_1_1 10033", to each failure raised in
      // this pass of the loop, so the checks below need not repeat them.
      SCOPED_TRACE(key + " " + std::to_string(row->ID()));
      EXPECT_FALSE(row->Content().empty());
      EXPECT_GE(row->Index(), 0);
      // Rows with a Pid of 0 are the ones the year check at the end counts, so they have stricter
      // rules than the others.
      if (row->Pid() == 0) {
        EXPECT_LT(row->Index(), 300);
        EXPECT_GT(row->WeightSet().W2(), 0);
      }
      for (int id : row->Effects()) EXPECT_NE(effects.GetOrDefault(id), nullptr) << "effect " << id;
      for (int id : row->Conditions()) EXPECT_NE(conditions.GetOrDefault(id), nullptr) << "condition " << id;
      // The event fields mean something only when this flag is set. Rows without an event may hold
      // anything in them, so the remaining checks are skipped.
      if (!row->IsHaveEvent()) continue;
      // Follow-up ids are looked up in the row's own table. A row of Plot_1_1 that names 20001
      // fails, although Fuben_1_1 has that id.
      for (int id : row->ListEvent()) EXPECT_NE(table->GetOrDefault(id), nullptr) << "next plot " << id;
      switch (row->TypeEvent()) {
        case TypeEvent::SelectAB:
          // Each choice needs its own follow-up, so three texts with two ids would fail.
          EXPECT_EQ(row->ListSelect().size(), row->ListEvent().size());
          break;
        case TypeEvent::SelectByAttrSingle:
          // Has to be an ASSERT, as the next line reads both entries.
          ASSERT_EQ(row->ListEvent().size(), 2u);
          EXPECT_NE(row->ListEvent()[0], row->ListEvent()[1]);
          // NU is the value of an attribute that was not set, as a default AddAttr shows, so this
          // catches a row whose attribute was left out.
          EXPECT_NE(row->AttrSingleNeedType(), AttrType::NU);
          break;
        case TypeEvent::FromSelfAttrHigh:
          EXPECT_EQ(row->AttrCompare().size(), row->ListEvent().size());
          break;
        case TypeEvent::TreasureDrawCard:
        case TypeEvent::Consumable:
          EXPECT_EQ(row->ListEvent().size(), 2u);
          break;
        case TypeEvent::Union:
        case TypeEvent::PlotKill:
          EXPECT_FALSE(row->ListEvent().empty());
          break;
        default:
          // Types that are neither named above nor in the battle set pass without a check of their
          // list. A battle needs three follow-ups or more, as in row 10033 with 10030, 10034 and
          // 10037.
          if (battles.count(row->TypeEvent())) {
            EXPECT_GE(row->ListEvent().size(), 3u);
            EXPECT_FALSE(row->Hurt().empty());
          }
      }
    }
  }

  // Every year of the chapter life up to its endings has a drawable plot, and
  // each mystery life has its first one.
  const auto& main = tables->Plot_1_1();
  int lastIndex = 0;
  // The last year to check is the highest Index among the plots that end chapter 1. An ending id
  // that the table lacks makes Get throw and fails the test.
  for (int id : tables->ChapterEnding().Get(1).EndingList()) lastIndex = std::max(lastIndex, main.Get(id).Index());
  for (int year = 0; year <= lastIndex; ++year) {
    bool drawable = false;
    // One matching row is enough for a year. With endings at index 3 and matching rows at 0, 1 and
    // 3 only, year 2 is reported.
    for (const auto& row : main.DataList()) drawable |= row->Pid() == 0 && row->Index() == year && row->WeightSet().W1() >= 0;
    EXPECT_TRUE(drawable) << "year " << year;
  }
  // Holds pointers to the three lists so that no rows are copied.
  for (const auto* mystery : {&tables->PlotMystery_1().DataList(), &tables->PlotMystery_2().DataList(),
                              &tables->PlotMystery_3().DataList()}) {
    ASSERT_FALSE(mystery->empty());
    EXPECT_EQ(mystery->front()->Index(), 0);
  }
}
