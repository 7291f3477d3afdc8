/*
 * Runs the checkplot tool as a separate process and holds it to its printed text and exit codes.
 * One test writes a pack to a temporary folder, with rows that each break particular rules beside
 * rows that must pass, and compares the report for that table as a whole. The other covers a run
 * without arguments, unreadable packs and bad arguments. Exit code 0 stands for no findings, 1 for
 * findings or a pack that cannot be used, and 2 for wrong usage.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "App/Config/Gen/Tables.h"
#include "tests/support/RunCommand.h"
#include "tests/support/TempDir.h"
#include "tests/support/game/TestConfig.h"

namespace {

using cfg::TypeEvent;

// The arguments reach the command line as given, so callers put their own quotes around paths.
ZelTest::CommandResult RunTool(const std::string& args) {
  return ZelTest::RunCommand("'" CHECKPLOT_TOOL "' " + args);
}

// Builds a row that has an index and content, so a test row shows only the faults set on it
// afterwards. With hasEvent left true, an empty next list is itself a fault, as row 8 shows; rows
// that end a line pass false.
std::shared_ptr<cfg::Plot::PlotDefine> Row(std::int32_t id, TypeEvent event, std::vector<std::int32_t> next,
                                           bool hasEvent = true) {
  auto p = std::make_shared<cfg::Plot::PlotDefine>();
  p->SetID(id);
  p->SetIndex(1000 + id);
  p->SetContent({"剧情" + std::to_string(id)});
  p->SetIsHaveEvent(hasEvent);
  p->SetTypeEvent(event);
  p->SetListEvent(std::move(next));
  return p;
}

// A pack whose chapter table has a faulty row of every kind the check knows.
std::string FaultyPack(const ZelTest::TempDir& dir) {
  using Table = cfg::Plot::Plot_1_1;
  GameTest::TestConfig config = GameTest::StandardConfig();
  // A sound row that others can lead to; it must not appear in the report.
  config.Add<Table>(Row(1, TypeEvent::JumpToYear, {}, false));
  auto effects = Row(2, TypeEvent::JumpToYear, {}, false);
  effects->SetEffects({7, 9});
  config.Add<Table>(effects);
  // Two faults in one row: 404 is no row, and three next events stand against two choices.
  auto ab = Row(3, TypeEvent::SelectAB, {1, 2, 404});
  ab->SetListSelect({"甲", "乙"});
  config.Add<Table>(ab);
  config.Add<Table>(Row(4, TypeEvent::Battle, {1, 2}));
  // The attribute type is set here so that the equal branches are the only complaint.
  auto same = Row(5, TypeEvent::SelectByAttrSingle, {1, 1});
  same->SetAttrSingleNeedType(cfg::Role::AttrType::WL);
  config.Add<Table>(same);
  config.Add<Table>(Row(6, TypeEvent::Union, {405}));
  auto bare = Row(8, TypeEvent::TreasureDrawCard, {});
  bare->SetIndex(-1);
  bare->SetContent({});
  config.Add<Table>(bare);
  config.Add<Table>(Row(9, TypeEvent::SelectByAttrSingle, {1}));
  // Two different, existing branches leave the missing attribute type and the unknown condition 3
  // as the faults.
  auto noType = Row(10, TypeEvent::SelectByAttrSingle, {1, 2});
  noType->SetConditions({3});
  config.Add<Table>(noType);
  // "{0}" names an item: filled by the line's own gain (12), by the pill
  // shop that leads to it after a purchase (14), and by nothing (11, and 15,
  // where the shop is left).
  auto gain = std::make_shared<cfg::Plot::PlotEffectDefine>();
  gain->SetID(9001);
  gain->SetType(cfg::PlotEffectType::ADDITEM);
  gain->SetPara({500101});
  config.Add<cfg::Plot::PlotEffect>(gain);
  auto nothing = Row(11, TypeEvent::JumpToYear, {}, false);
  nothing->SetContent({"你服下{0}，一股热流从丹田升起。"});
  config.Add<Table>(nothing);
  auto gained = Row(12, TypeEvent::JumpToYear, {}, false);
  gained->SetContent({"你捡到一枚{0}。"});
  gained->SetEffects({9001});
  config.Add<Table>(gained);
  // Row 14 comes first in the list and counts as the purchase, row 15 as leaving; swapping them
  // would move the {0} complaint from 15 to 14.
  config.Add<Table>(Row(13, TypeEvent::Consumable, {14, 15}));
  auto bought = Row(14, TypeEvent::JumpToYear, {}, false);
  bought->SetContent({"你服下{0}。"});
  config.Add<Table>(bought);
  auto left = Row(15, TypeEvent::JumpToYear, {}, false);
  left->SetContent({"你没有买{0}。"});
  config.Add<Table>(left);
  const auto bytes = config.Pack();
  const std::string path = dir / "faulty.bytes";
  // The temporary stream closes at the end of this statement, so the pack is fully on disk before
  // the tool opens it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()),
                                              static_cast<std::streamsize>(bytes->size()));
  return path;
}

TEST(CheckPlotTool, AFaultyTablePrintsEachKindsMessageAndExitsOne) {
  ZelTest::TempDir dir("checkplot");
  const std::string pack = FaultyPack(dir);
  const auto r = RunTool("--pack '" + pack + "' --table Plot_1_1");
  EXPECT_EQ(r.code, 1) << r.out;
  // Rows 1, 12, 13 and 14 are absent because they pass. The comparison is exact, down to the
  // trailing commas and spaces and the order by ID.
  EXPECT_EQ(r.out,
            "== Plot_1_1\n"
            "ID：2,无效的效果ID: 7, 9, \n"
            "ID：3,ListEvent ID: 404,无效。ListEvent 和 ListSelect 数量不匹配。\n"
            "ID：4,ListEvent 数量小于3,战斗事件需要配置hurt字段,\n"
            "ID：5,属性判定接的下一个事件相同,\n"
            "ID：6,ListEvent ID405无效,\n"
            "ID：8,索引不能为负数, 没有内容, ListEvent配置错误,\n"
            "ID：9,ListEvent 数量小于2,\n"
            "ID：10,无效的条件ID: 3, 需要的属性类型配置错误,\n"
            "ID：11,内容的{0}没有可填入的物品名称, \n"
            "ID：15,内容的{0}没有可填入的物品名称, \n");
  // Every table: the faulty one still decides the exit code.
  const auto all = RunTool("--pack '" + pack + "'");
  EXPECT_EQ(all.code, 1);
  EXPECT_NE(all.out.find("== PlotMystery_3\n没有检测出问题\n"), std::string::npos) << all.out;
}

TEST(CheckPlotTool, TheSamplePackIsCleanAndBadArgumentsSayHow) {
  auto r = RunTool("");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("== Plot_1_1\n没有检测出问题\n"), std::string::npos) << r.out;

  ZelTest::TempDir dir("checkplot");
  r = RunTool("--pack '" + (dir / "missing.bytes") + "'");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("cannot read the pack"), std::string::npos) << r.out;
  const std::string garbage = dir / "garbage.bytes";
  std::ofstream(garbage) << "no pack at all";
  r = RunTool("--pack '" + garbage + "'");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("is broken"), std::string::npos) << r.out;
  // An unknown table name counts as wrong usage, unlike a broken pack, which gives 1.
  r = RunTool("--table Plot_9_9");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.out.find("usage: checkplot"), std::string::npos);
  EXPECT_EQ(RunTool("--pack").code, 2);
}

}  // namespace
