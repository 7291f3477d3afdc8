// The table check: one report line per faulty row, the kinds' messages.
#include <gtest/gtest.h>

#include "tests/game/core/plot/PlotTestSupport.h"

namespace {

using cfg::TypeEvent;
using PlotTest::Plain;
using PlotTest::Row;

// Runs the table check over a small plot table and compares the whole report, so wording, row
// order and separators all count. AddRows supplies rows with known faults beside sound ones, and
// the tests then call CheckPlot on that table, on a missing one and on a clean one. Rows 1 and 7
// must leave no line in the report.
class PlotChecksTest : public PlotTest::PlotFixture {
 protected:
  void AddRows(GameTest::TestConfig& config) override {
    using Table = cfg::Plot::Plot_1_1;
    config.Add<Table>(Plain(1));
    auto effects = Plain(2);
    effects->SetEffects({7, 9});
    config.Add<Table>(effects);
    // Two faults in one row: plot 404 does not exist, and three targets face two labels.
    auto ab = Row(3, TypeEvent::SelectAB, {1, 2, 404});
    ab->SetListSelect({"甲", "乙"});
    config.Add<Table>(ab);
    config.Add<Table>(Row(4, TypeEvent::Battle, {1, 2}));
    auto same = Row(5, TypeEvent::SelectByAttrSingle, {1, 1});
    // The attribute type is set so that the identical branches 1 and 1 are the only fault
    // reported; row 10 leaves it out to get that message.
    same->SetAttrSingleNeedType(cfg::Role::AttrType::WL);
    config.Add<Table>(same);
    config.Add<Table>(Row(6, TypeEvent::Union, {405}));
    config.Add<Table>(Row(7, TypeEvent::RandomSelect, {}));  // base checks only
    auto bare = Row(8, TypeEvent::TreasureDrawCard, {});
    bare->SetIndex(-1);
    bare->SetContent({});
    config.Add<Table>(bare);
    config.Add<Table>(Row(9, TypeEvent::SelectByAttrSingle, {1}));
    auto noType = Row(10, TypeEvent::SelectByAttrSingle, {1, 2});
    noType->SetConditions({3});
    config.Add<Table>(noType);
  }
};

TEST_F(PlotChecksTest, EachKindReportsItsFaults) {
  const std::string report = plots->CheckPlot(1, App::Runtime::PLOTTYPE::PlotType1);
  const std::string expected =
      "ID：2,无效的效果ID: 7, 9, \n"
      "ID：3,ListEvent ID: 404,无效。ListEvent 和 ListSelect 数量不匹配。\n"
      "ID：4,ListEvent 数量小于3,战斗事件需要配置hurt字段,\n"
      "ID：5,属性判定接的下一个事件相同,\n"
      "ID：6,ListEvent ID405无效,\n"
      "ID：8,索引不能为负数, 没有内容, ListEvent配置错误,\n"
      "ID：9,ListEvent 数量小于2,\n"
      "ID：10,无效的条件ID: 3, 需要的属性类型配置错误,\n";
  EXPECT_EQ(report, expected);
}

TEST_F(PlotChecksTest, NoSuchTableAndCleanTable) {
  EXPECT_EQ(plots->CheckPlot(9, App::Runtime::PLOTTYPE::PlotType1), "没有找到对应的剧情表");
  EXPECT_EQ(plots->CheckPlot(2, App::Runtime::PLOTTYPE::PlotType1), "没有检测出问题");
}

}  // namespace
