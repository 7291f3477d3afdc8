// The yearly draw: buckets, appearance lists, conditions, priority and
// weight, and the filter report.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/core/Log.h"
#include "tests/support/game/PlotEngineSupport.h"

namespace {

using namespace PlotEngineTest;

// Tests how the plot of a year is chosen. A draw narrows the rows of the year index by appearance
// lists and conditions, keeps those of the highest priority and picks among them by weight; with
// plot debugging on, the stages are written to a report. The fixture gives each situation its own
// year index, so one table serves all tests without the cases mixing. Ids turns row lists into
// plain ids, in order, for comparison.
std::vector<std::int32_t> Ids(const App::Runtime::PlotManager::PlotList& rows) {
  std::vector<std::int32_t> ids;
  for (const auto* r : rows) ids.push_back(r->ID());
  return ids;
}

class PlotManagerChoiceTest : public EngineFixture {
 protected:
  void BuildPlots(GameTest::TestConfig& c) override {
    using Main = cfg::Plot::Plot_1_1;
    c.Add<Main>(PlotRow(1, 0, {"出生"}));
    // The last two arguments are priority and weight: the large weight here must not help against
    // the higher priority of the next two rows.
    c.Add<Main>(PlotRow(120, 12, {"低"}, 0, 5));
    c.Add<Main>(PlotRow(121, 12, {"一份"}, 2, 1));
    c.Add<Main>(PlotRow(122, 12, {"三份"}, 2, 3));
    c.Add<Main>(PlotRow(130, 13, {"负"}, -1, 5));
    c.Add<Main>(PlotRow(131, 13, {"零"}, 0, 5));
    c.Add<Main>(PlotRow(140, 14, {"只有负"}, -1, 5));
    c.Add<Main>(PlotRow(150, 15, {"或"}))->SetListPlotAppear({7, 8});
    c.Add<Main>(PlotRow(151, 15, {"且"}))->SetListPlotsAppear({7, 8});
    c.Add<Main>(PlotRow(152, 15, {"空"}))->SetListPlotAppear({});
    c.Add<Main>(PlotRow(160, 16, {"有条件"}, 1))->SetConditions({201});
    c.Add<Main>(PlotRow(161, 16, {"无条件"}));
    c.Add<Main>(PlotRow(170, 17, {"缺条件"}))->SetConditions({999});
    c.Add<Main>(PlotRow(1200, 120, {"一百二十"}));
    // The non-zero Pid takes the row out of the yearly draw, although its priority of 9 would
    // otherwise beat row 1200 at the same index.
    auto byId = PlotRow(1201, 120, {"只由事件到达"}, 9);
    byId->SetPid(5);
    c.Add<Main>(byId);
    auto counter = ConditionRow(201, cfg::PlotConditionType::COUNTFILTERREQ);
    counter->SetCountFilterReq({CountReq("k", 1, 2)});
    c.Add<cfg::Plot::PlotCondition>(counter);
  }
  void SetUp() override {
    EngineFixture::SetUp();
    StartLife();
  }
  // The year index must be set first, since the filter works on the rows of the current index.
  const PlotDefine* DrawAt(std::int32_t index) {
    Plots().SetContentIndex(index);
    return Plots().FilterAllCondition();
  }
};

TEST_F(PlotManagerChoiceTest, TopPriorityRowsAreDrawnByWeight) {
  std::map<std::int32_t, int> drawn;
  constexpr int kDraws = 4000;
  // Weights 1 and 3 give expected counts of 1000 and 3000. The standard deviation is about 27, so
  // the margin of 150 leaves room for chance but not for wrong weighting.
  for (int i = 0; i < kDraws; ++i) ++drawn[DrawAt(12)->ID()];
  EXPECT_EQ(drawn.count(120), 0u);
  EXPECT_NEAR(drawn[121], kDraws / 4, 150);
  EXPECT_NEAR(drawn[122], kDraws * 3 / 4, 150);
}

TEST_F(PlotManagerChoiceTest, NegativePriorityIsNeverDrawn) {
  EXPECT_EQ(DrawAt(13)->ID(), 131);
  EXPECT_FALSE(Plots().PlotError());
  // With nothing but a negative row at the index, the draw yields null and raises the error flag.
  EXPECT_EQ(DrawAt(14), nullptr);
  EXPECT_TRUE(Plots().PlotError());
}

TEST_F(PlotManagerChoiceTest, AppearanceListsKeepRowsWithoutAListFirst) {
  Plots().SetContentIndex(15);
  const auto at15 = Plots().FilterIndexListDefine(Plots().GetIndexPidDefine(15));
  ASSERT_EQ(Ids(at15), (std::vector<std::int32_t>{150, 151, 152}));
  EXPECT_EQ(Ids(Plots().FilterPlotAppearDefine(at15)), (std::vector<std::int32_t>{151, 152}));
  EXPECT_EQ(Ids(Plots().FilterPlotsAppearDefine(at15)), (std::vector<std::int32_t>{150, 152}));
  Plots().AddListPlotAppear(8);
  // One seen plot is enough for the either-or list of 150, which is appended behind the rows
  // without such a list. Row 151 needs both 7 and 8 and stays out.
  EXPECT_EQ(Ids(Plots().FilterPlotAppearDefine(at15)), (std::vector<std::int32_t>{151, 152, 150}));
  EXPECT_EQ(Ids(Plots().FilterPlotsAppearDefine(at15)), (std::vector<std::int32_t>{150, 152}));
  Plots().AddListPlotAppear(7);
  EXPECT_EQ(Ids(Plots().FilterPlotsAppearDefine(at15)), (std::vector<std::int32_t>{150, 152, 151}));
}

TEST_F(PlotManagerChoiceTest, BucketsCoverFiftyYearIndexesAndOnlyDrawableRows) {
  // Fifty indexes share a bucket: 120 / 50 = 2, 49 / 50 = 0. Six buckets cover 0 to 299, so 300
  // finds nothing.
  EXPECT_EQ(Plots().IndexToPidIndex(120), 2);
  EXPECT_EQ(Plots().IndexToPidIndex(49), 0);
  EXPECT_EQ(Plots().IndexToPidIndex(50), 1);
  EXPECT_EQ(Plots().BucketCount(), 6);
  EXPECT_EQ(Ids(Plots().GetIndexPidDefine(120)), (std::vector<std::int32_t>{1200}));
  EXPECT_TRUE(Plots().GetIndexPidDefine(300).empty());
  EXPECT_EQ(DrawAt(120)->ID(), 1200);
  // 119 and 121 fall into the same bucket as 120, yet a draw takes only rows of the exact index.
  EXPECT_EQ(DrawAt(119), nullptr);
  EXPECT_EQ(DrawAt(121), nullptr);
}

TEST_F(PlotManagerChoiceTest, ConditionsFilterRowsAndTheReportSaysWhy) {
  // The report is collected during the draw, so debugging has to be on before it.
  Plots().SetIsOpenPlotDebug(true);
  EXPECT_EQ(DrawAt(16)->ID(), 161);
  EXPECT_EQ(Plots().GetPlotFilterInfo(),
            "索引筛选到的剧情: 160,161,\n"
            "出现过剧情(或者)筛选掉剧情: \n"
            "出现过剧情(并且)筛选掉剧情: \n"
            "160: 点数且的关系条件不满足\n"
            "经过条件筛选后: 161,\n"
            "经过权重筛选后: 161\n");
  // Without this the next draw would be added to the report just compared.
  Plots().ClearPlotFilterInfo();
  Plots().AddCountFilter({Count("k", 1)});
  // With the counter at 1 the condition of 160 holds, and its priority puts it ahead of 161.
  EXPECT_EQ(DrawAt(16)->ID(), 160);
  // A condition id without a row counts as held, with a warning.
  Engine::LogCapture log;
  EXPECT_EQ(DrawAt(17)->ID(), 170);
  EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "plotConditionDefine is null, id is 999"));
}

TEST_F(PlotManagerChoiceTest, TheReportIsEmptyWhilePlotDebugIsOff) {
  DrawAt(16);
  EXPECT_EQ(Plots().GetPlotFilterInfo(), "");
  Plots().SetIsOpenPlotDebug(true);
  // A failed lookup by id is reported too, not just the stages of a draw.
  Plots().GetPlotDefineByID(4242);
  EXPECT_EQ(Plots().GetPlotFilterInfo(), "无法找到剧情: ID:4242\n");
}

}  // namespace
