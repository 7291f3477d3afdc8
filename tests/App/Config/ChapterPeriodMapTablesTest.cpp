// Chapters, endings, periods, difficulty entries, map and history.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "App/Config/Gen/Tables.h"
#include "SamplePackTables.h"

using cfg::ConfigReader;
using cfg::ConfigWriter;
using cfg::Role::AttrType;

// Writes one period row field by field and builds a PeriodDefine from the bytes. Nothing in the
// stream names a field, so the writes must follow the order in which the constructor reads; a
// field added or moved in the row has to be added or moved here at the same place.
TEST(PeriodRow, ReadsEveryFieldInPackOrder) {
  ConfigWriter w;
  w.WriteInt(1002);               // ID
  w.WriteInt(1);                  // Type
  w.WriteInt(2);                  // Lvl
  w.WriteString("通灵境");         // LvlName
  // A list is stored as its count and then its elements. The one requirement here is a pair of
  // ints, attribute type 14 and value 10, and the type reads back as AttrType::LYB below.
  w.WriteSize(1);                 // BreakReq
  w.WriteInt(14);
  w.WriteInt(10);
  w.WriteString("通灵者");         // Name
  w.WriteString("通灵境");         // Intro
  w.WriteString("hero_1002");     // AnimName
  w.WriteSize(2);                 // CharacterPos
  w.WriteFloat(0.5f);
  w.WriteFloat(-320.0f);
  w.WriteInt(80);                 // Life
  w.WriteInt(2);                  // AttrAllAdd
  w.WriteSize(1);                 // SetAttrs
  w.WriteInt(15);
  w.WriteInt(10);
  w.WriteSize(1);                 // ToFabaoAttr
  w.WriteInt(18);
  w.WriteInt(2);
  w.WriteSize(1);                 // HideSetAttrs
  w.WriteInt(7);
  w.WriteInt(60);
  w.WriteString("period_1002");   // IconName
  w.WriteString("是否渡劫？");     // UpGradeDesc
  w.WriteString("属性提升");       // UpGradeAttrDesc
  w.WriteString("rob_1002");      // RobberyName
  w.WriteSize(2);                 // RoleOffset
  w.WriteVector3({0, -300, 0});
  w.WriteVector3({1, -310, 2});
  w.WriteString("Sound/tribulation_1");  // SoundName
  ConfigReader r(w.Take());
  const cfg::PeriodDefine p(r);
  // Nothing may be left over: a field the constructor did not read would leave its bytes here,
  // even if the getters below still looked right.
  EXPECT_EQ(r.Size(), 0);
  EXPECT_EQ(p.ID(), 1002);
  EXPECT_EQ(p.Type(), 1);
  EXPECT_EQ(p.Lvl(), 2);
  EXPECT_EQ(p.LvlName(), "通灵境");
  EXPECT_EQ(p.BreakReq().at(0).Type(), AttrType::LYB);
  EXPECT_EQ(p.Name(), "通灵者");
  EXPECT_EQ(p.Intro(), "通灵境");
  EXPECT_EQ(p.AnimName(), "hero_1002");
  // Exact comparison works for these floats because 0.5 and -320 have exact binary forms, so they
  // come back unchanged.
  EXPECT_EQ(p.CharacterPos(), (std::vector<float>{0.5f, -320.0f}));
  EXPECT_EQ(p.Life(), 80);
  EXPECT_EQ(p.AttrAllAdd(), 2);
  EXPECT_EQ(p.SetAttrs().at(0).Type(), AttrType::ZS);
  EXPECT_EQ(p.ToFabaoAttr().at(0).Type(), AttrType::LL);
  EXPECT_EQ(p.HideSetAttrs().at(0).Type(), AttrType::WgtLow);
  EXPECT_EQ(p.IconName(), "period_1002");
  EXPECT_EQ(p.UpGradeDesc(), "是否渡劫？");
  EXPECT_EQ(p.UpGradeAttrDesc(), "属性提升");
  EXPECT_EQ(p.RobberyName(), "rob_1002");
  // Stops the test on a wrong count, since the next lines index element 1.
  ASSERT_EQ(p.RoleOffset().size(), 2u);
  EXPECT_FLOAT_EQ(p.RoleOffset()[1].y, -310.0f);
  EXPECT_FLOAT_EQ(p.RoleOffset()[1].z, 2.0f);
  EXPECT_EQ(p.SoundName(), "Sound/tribulation_1");
}

// Checks two row types in the same way, a chapter and then a map place, each with its own writer
// and reader so that each leftover count speaks for one row only.
TEST(ChapterRows, ReadEveryFieldInPackOrder) {
  ConfigWriter w;
  w.WriteInt(1);                      // Id
  w.WriteString("10001");             // PlotId
  w.WriteString("第一章 雾港夜行");    // ChapterTitle
  w.WriteString("雾港市接连发生失踪案");  // ChapterBrief
  w.WriteInt(0);                      // Difficulty
  w.WriteInt(3);                      // SkipTime
  w.WriteString("Chapter/title_1");   // TitleBgPath
  w.WriteString("Chapter/bg_1");      // ChapterBgPath
  // The count 2 comes before the two ending ids; RequiredAmount is a separate int after the list.
  w.WriteSize(2);                     // RequiredEndingList
  w.WriteInt(10030);
  w.WriteInt(10035);
  w.WriteInt(1);                      // RequiredAmount
  w.WriteString("达成本章任意结局后才能扫荡");  // HintText
  w.WriteInt(1001);                   // BasePeriod (its link is not stored)
  ConfigReader r(w.Take());
  const cfg::ChapterManager::ChapterInfoCfg c(r);
  EXPECT_EQ(r.Size(), 0);
  EXPECT_EQ(c.PlotId(), "10001");
  EXPECT_EQ(c.ChapterTitle(), "第一章 雾港夜行");
  EXPECT_EQ(c.ChapterBrief(), "雾港市接连发生失踪案");
  EXPECT_EQ(c.SkipTime(), 3);
  EXPECT_EQ(c.ChapterBgPath(), "Chapter/bg_1");
  EXPECT_EQ(c.RequiredEndingList(), (std::vector<int>{10030, 10035}));
  EXPECT_EQ(c.RequiredAmount(), 1);
  EXPECT_EQ(c.HintText(), "达成本章任意结局后才能扫荡");
  EXPECT_EQ(c.BasePeriod(), 1001);
  // A row built on its own has only the period's id. The pointer is filled in when a whole set of
  // tables is loaded, as the sample test below shows.
  EXPECT_EQ(c.BasePeriod_Ref(), nullptr);

  ConfigWriter m;
  m.WriteInt(2);                  // ID
  m.WriteString("仁爱医院");       // Name
  m.WriteString("Map/hospital");  // Icon
  m.WriteVector2({-200, 120});    // Pos
  m.WriteString("城郊的废弃医院");  // Desc
  m.WriteBool(true);              // IsBirth
  m.WriteInt(4);                  // Year
  m.WriteInt(5);                  // PlotIndex
  ConfigReader mr(m.Take());
  const cfg::MapDefine map(mr);
  EXPECT_EQ(mr.Size(), 0);
  EXPECT_FLOAT_EQ(map.Pos().x, -200.0f);
  EXPECT_EQ(map.Desc(), "城郊的废弃医院");
  EXPECT_TRUE(map.IsBirth());
  EXPECT_EQ(map.Year(), 4);
  EXPECT_EQ(map.PlotIndex(), 5);
}

// Walks the sample chapters in order and follows their ids into the period, ending and plot
// tables, so that a pack whose tables disagree with each other fails here.
TEST(ChapterTables, SampleChapterLinksItsPeriodAndEndings) {
  const auto tables = cfgtest_support::LoadSampleTables();
  const auto& chapters = tables->ChapterInfo();
  ASSERT_FALSE(chapters.DataList().empty());
  using PlotTable = cfg::KeyedTable<std::int32_t, cfg::Plot::PlotDefine, cfg::Plot::PlotDefine::Key_ID>;
  // Indexed by chapter id less one: chapter 1 uses Plot_1_1, chapter 6 uses Plot_1_6. A seventh
  // chapter needs its plot table added here.
  const PlotTable* mainTables[] = {&tables->Plot_1_1(), &tables->Plot_1_2(), &tables->Plot_1_3(),
                                              &tables->Plot_1_4(), &tables->Plot_1_5(), &tables->Plot_1_6()};
  ASSERT_LE(chapters.DataList().size(), std::size(mainTables));
  int expectedId = 1;
  // Null only during the first chapter, which has no chapter before it to unlock through.
  const std::vector<int>* earlierEndings = nullptr;
  for (const auto& row : chapters.DataList()) {
    SCOPED_TRACE(row->Id());
    EXPECT_EQ(row->Id(), expectedId++);  // 1, 2, 3 ... in pack order
    ASSERT_NE(row->BasePeriod_Ref(), nullptr);
    // Compares addresses, so the link must be the very row the period table holds and not an equal
    // copy.
    EXPECT_EQ(row->BasePeriod_Ref(), &tables->Period().Get(row->BasePeriod()));
    // Every chapter has its endings, and they end a life of the chapter in
    // success.
    const auto& endings = tables->ChapterEnding().Get(row->Id()).EndingList();
    // With no endings the loop below would pass without checking anything.
    ASSERT_FALSE(endings.empty());
    const auto& plots = *mainTables[row->Id() - 1];
    // Ending ids are also plot ids, so each is looked up in the chapter's own plot table and must
    // be a row of type Succ.
    for (int id : endings) EXPECT_EQ(plots.Get(id).TypeEvent(), cfg::TypeEvent::Succ) << id;
    // A later chapter unlocks through endings of the chapter before it, and
    // no more of them than there are.
    if (earlierEndings != nullptr) {
      // An amount above the list's size could not be met: with two endings listed, asking for
      // three would keep the chapter shut.
      EXPECT_LE(row->RequiredAmount(), static_cast<int>(row->RequiredEndingList().size()));
      for (int id : row->RequiredEndingList())
        EXPECT_NE(std::find(earlierEndings->begin(), earlierEndings->end(), id), earlierEndings->end()) << id;
    }
    // The pointer is used in the next round, after this reference has gone out of scope, so it
    // relies on EndingList() giving a vector that the tables own.
    earlierEndings = &endings;
  }
  // The first chapter must be open from the start: no endings listed and an amount of 0.
  const auto& first = chapters.Get(1);
  EXPECT_EQ(first.ChapterTitle(), "第一章 雾港夜行");
  EXPECT_EQ(first.BasePeriod_Ref()->Name(), "凡人");
  EXPECT_TRUE(first.RequiredEndingList().empty());
  EXPECT_EQ(first.RequiredAmount(), 0);
  // Ids run from 1 to the row count, so the count plus one is the first id not in use, and
  // GetOrDefault answers it with null instead of a row.
  EXPECT_EQ(chapters.GetOrDefault(static_cast<int>(chapters.DataList().size()) + 1), nullptr);
}

// A chapter that names an unknown period does not make the load fail; only its link stays null, so
// code that follows BasePeriod_Ref() has to allow for that.
TEST(ChapterTables, MissingPeriodLeavesTheLinkEmpty) {
  cfg::ChapterManager::ChapterInfoCfg chapter;
  chapter.SetId(1);
  chapter.SetBasePeriod(1009);  // no such period
  cfg::PeriodDefine period;
  period.SetID(1001);
  const auto tables = cfgtest_support::LoadTablesWith({
      {"chaptermanager_chapterinfo", cfgtest_support::RowsEntry(std::vector{chapter})},
      {"period", cfgtest_support::RowsEntry(std::vector{period})},
  });
  EXPECT_EQ(tables->ChapterInfo().Get(1).BasePeriod_Ref(), nullptr);
  // Shows that the period table did load its row, so the null link above comes from the unknown id
  // 1009 and not from an empty table.
  EXPECT_NE(tables->Period().GetOrDefault(1001), nullptr);
}

// Checks the order and the contents of the sample periods, which code walking DataList() by
// position can rely on.
TEST(PeriodTables, SampleLadderAscends) {
  const auto tables = cfgtest_support::LoadSampleTables();
  const auto& periods = tables->Period().DataList();
  // At least two rows, so that the comparison with the row before runs at least once.
  ASSERT_GE(periods.size(), 2u);
  EXPECT_EQ(periods.front()->ID(), 1001);  // the birth period of mystery lives
  for (std::size_t i = 0; i < periods.size(); ++i) {
    const auto& p = *periods[i];
    SCOPED_TRACE(p.ID());
    if (i > 0) {
      // Ids must rise strictly, while neighbouring periods may share a level.
      EXPECT_GT(p.ID(), periods[i - 1]->ID());
      EXPECT_GE(p.Lvl(), periods[i - 1]->Lvl());
    }
    ASSERT_FALSE(p.BreakReq().empty());
    EXPECT_EQ(p.BreakReq()[0].Type(), AttrType::LYB);
    // The loop below reads the first four entries by index. More may follow them, and those are
    // not part of the sum.
    ASSERT_GE(p.HideSetAttrs().size(), 4u);
    const std::vector<AttrType> weights = {AttrType::WgtLow, AttrType::WgtNor, AttrType::WgtHigh, AttrType::WgtSuper};
    int sum = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      // The position matters as well as the type: the four weights must come as low, normal, high,
      // super. Values such as 60, 25, 10 and 5 would pass the sum check.
      EXPECT_EQ(p.HideSetAttrs()[k].Type(), weights[k]);
      sum += p.HideSetAttrs()[k].Value();
    }
    EXPECT_EQ(sum, 100);  // shown as percentages
    EXPECT_GE(p.CharacterPos().size(), 2u);
  }
  EXPECT_EQ(tables->Period().Get(1002).Name(), "通灵者");
}

// Spot checks of sample rows in three small tables; the difficulties must come in the order 0, 1,
// 2.
TEST(LockMapHistory, SampleRows) {
  const auto tables = cfgtest_support::LoadSampleTables();
  std::vector<int> diffs;
  for (const auto& row : tables->Lock().DataList()) diffs.push_back(row->DiffSet());
  EXPECT_EQ(diffs, (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(tables->Lock().Get(1).IsLock());
  EXPECT_EQ(tables->Lock().Get(2).NeedPassPlotID(), 10030);
  // The plot that lock row 2 asks for must exist in the first chapter's plot table, or that
  // condition would point at nothing.
  EXPECT_NE(tables->Plot_1_1().GetOrDefault(10030), nullptr);
  EXPECT_TRUE(tables->Lock().Get(3).IsLock());
  EXPECT_EQ(tables->Map().Get(1).Name(), "雾港市");
  EXPECT_FLOAT_EQ(tables->Map().Get(1).Pos().y, 340.0f);
  EXPECT_EQ(tables->History().Get(1).Simple(), "雾港大火");
}
