// The twelve condition kinds, each against a row of cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/common/GameKeys.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/userdata/UserDataManager.h"
#include "platform/core/Log.h"
#include "tests/support/game/PlotEngineSupport.h"

namespace {

using namespace PlotEngineTest;
using App::Runtime::AttrSourceKey::Origin;
using cfg::PlotConditionType;

class PlotConditionTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    StartLife();
  }
  // Runs the kind of the row as the draw does; checks its failure text.
  bool Holds(const std::shared_ptr<cfg::Plot::PlotConditionDefine>& row) {
    auto kind = App::Runtime::CreatePlotCondition(row->Type());
    EXPECT_NE(kind, nullptr);
    // EXPECT_NE only records the failure and carries on, so this return is what prevents a null
    // dereference below.
    if (!kind) return false;
    kind->SetFilterDesc();
    App::Runtime::PlotConditionInput input;
    // The input holds a plain pointer; the caller's shared_ptr keeps the row alive until Check
    // returns.
    input.cfg = row.get();
    return kind->Check(input);
  }
  bool Holds(PlotConditionType type, std::vector<std::int32_t> para) { return Holds(ConditionRow(1, type, para)); }
  bool HoldsAttr(PlotConditionType type, std::vector<cfg::Role::AttrReq> reqs) {
    auto row = ConditionRow(1, type);
    row->SetAttrReq(std::move(reqs));
    return Holds(row);
  }
  bool HoldsCount(PlotConditionType type, std::vector<cfg::Plot::CountFilterReq> reqs) {
    auto row = ConditionRow(1, type);
    row->SetCountFilterReq(std::move(reqs));
    return Holds(row);
  }
  // Replaces the value stored under Origin instead of adding to it. The range test relies on this
  // when it sets 9, 10, 19 and 20 in turn on the same life.
  void SetAttr(AttrType type, std::int32_t value) { Life().AllAttrsCtrl.SetValue(type, value, Origin, true); }
};

TEST_F(PlotConditionTest, EveryKindHasItsFailureTextAndOtherTypesNone) {
  const std::vector<std::pair<PlotConditionType, std::string>> texts = {
      {PlotConditionType::TALENTREQ, "天赋条件不满足"},
      {PlotConditionType::PERIODREQ, "境界条件不满足"},
      {PlotConditionType::STONEREQ, "金币条件不满足"},
      {PlotConditionType::ATTRREQ, "属性且的关系条件不满足"},
      {PlotConditionType::ATTRORREQ, "属性或的关系条件不满足"},
      {PlotConditionType::PASSPLOTREQ, "之前通过某个剧情条件不满足"},
      {PlotConditionType::FEMALEREQ, "女主条件不满足"},
      {PlotConditionType::NOTRRIGERPLOT, "没有触发过某个剧情条件不满足"},
      {PlotConditionType::COUNTFILTERREQ, "点数且的关系条件不满足"},
      {PlotConditionType::COUNTFILTERORREQ, "点数或的关系条件不满足"},
      {PlotConditionType::HASACTIVETALENTTREE, "天赋树没有该天赋"},
      {PlotConditionType::ASIGNATTRREQ, "初始点数不满足"},
  };
  for (const auto& [type, text] : texts) {
    auto kind = App::Runtime::CreatePlotCondition(type);
    ASSERT_NE(kind, nullptr);
    // The text has to be filled in by this call before FilterDesc is read.
    kind->SetFilterDesc();
    EXPECT_EQ(kind->FilterDesc(), text);
  }
  // 0 and 13 lie just outside the known kinds; the factory answers with null there, so callers
  // have to test the result.
  EXPECT_EQ(App::Runtime::CreatePlotCondition(static_cast<PlotConditionType>(0)), nullptr);
  EXPECT_EQ(App::Runtime::CreatePlotCondition(static_cast<PlotConditionType>(13)), nullptr);
}

TEST_F(PlotConditionTest, TalentPeriodAndStone) {
  // An empty list is not a free pass for this kind, unlike several others below. With talents
  // listed, one match is enough: 6 satisfies {5, 6}.
  EXPECT_FALSE(Holds(PlotConditionType::TALENTREQ, {}));
  Life().listTalent = {6};
  EXPECT_TRUE(Holds(PlotConditionType::TALENTREQ, {5, 6}));
  EXPECT_FALSE(Holds(PlotConditionType::TALENTREQ, {7}));

  EXPECT_TRUE(Holds(PlotConditionType::PERIODREQ, {1001}));
  EXPECT_FALSE(Holds(PlotConditionType::PERIODREQ, {1002}));

  App::Runtime::ItemHelper::AddItemByFlag(App::Runtime::ItemFlag::Money, 50);
  // Set to 1000 so that reading the wrong balance would show: {51, 2000} would then hold, and {10,
  // 60} would not.
  Life().SetStone(1000);  // the life's gold is not what counts
  EXPECT_TRUE(Holds(PlotConditionType::STONEREQ, {10, 60}));
  // With 50 owned, the lower bound is included here and the upper one excluded in the {0, 50} case
  // below.
  EXPECT_TRUE(Holds(PlotConditionType::STONEREQ, {50, 51}));
  EXPECT_FALSE(Holds(PlotConditionType::STONEREQ, {51, 2000}));
  EXPECT_FALSE(Holds(PlotConditionType::STONEREQ, {0, 50}));
}

// Each row has its own id, 61 to 63, so a warning can be matched to the row that caused it.
TEST_F(PlotConditionTest, RowsWithoutTheParametersTheyNeedFailWithAWarning) {
  Engine::LogCapture log;
  EXPECT_FALSE(Holds(ConditionRow(61, PlotConditionType::PERIODREQ, {})));
  EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "condition 61 (PERIODREQ): Para names no period"));
  EXPECT_FALSE(Holds(ConditionRow(62, PlotConditionType::STONEREQ, {10})));
  EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "condition 62 (STONEREQ): Para needs both bounds"));
  // Removes the current period, so a well-formed row now fails because of the hero and not because
  // of its parameters.
  Life().PromotionCtrl().Reset();
  EXPECT_FALSE(Holds(ConditionRow(63, PlotConditionType::PERIODREQ, {1001})));
  EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "condition 63 (PERIODREQ): the hero has no current period"));
}

TEST_F(PlotConditionTest, AttributeRangesAreHalfOpen) {
  const std::vector<std::pair<std::int32_t, bool>> cases = {{9, false}, {10, true}, {19, true}, {20, false}};
  for (const auto& [value, held] : cases) {
    SetAttr(AttrType::ZL, value);
    EXPECT_EQ(HoldsAttr(PlotConditionType::ATTRREQ, {Req(AttrType::ZL, 10, 20)}), held) << value;
  }
  // With no requirements the "and" kind holds and the "or" kind fails, since there is nothing that
  // could satisfy it.
  EXPECT_TRUE(HoldsAttr(PlotConditionType::ATTRREQ, {}));
  EXPECT_FALSE(HoldsAttr(PlotConditionType::ATTRORREQ, {}));
  SetAttr(AttrType::ZL, 5);
  // ZL at 5 lies in [0, 10) but ZS is not in [1, 5). One miss sinks the "and" kind, while the "or"
  // kind below passes on its second entry.
  EXPECT_FALSE(HoldsAttr(PlotConditionType::ATTRREQ, {Req(AttrType::ZL, 0, 10), Req(AttrType::ZS, 1, 5)}));
  EXPECT_TRUE(HoldsAttr(PlotConditionType::ATTRORREQ, {Req(AttrType::ZS, 1, 5), Req(AttrType::ZL, 0, 10)}));
}

TEST_F(PlotConditionTest, PlotsSeenOnTheAccountAndInThisLife) {
  auto& history = *App::Runtime::UserDataManager::Instance()->plotUserData;
  EXPECT_TRUE(Holds(PlotConditionType::PASSPLOTREQ, {}));
  history.plots = {1};
  // Every listed plot must have been seen, so {1} does not cover {1, 2}. The order of the history
  // does not matter, as {2, 1} shows.
  EXPECT_FALSE(Holds(PlotConditionType::PASSPLOTREQ, {1, 2}));
  history.plots = {2, 1};
  EXPECT_TRUE(Holds(PlotConditionType::PASSPLOTREQ, {1, 2}));

  EXPECT_TRUE(Holds(PlotConditionType::NOTRRIGERPLOT, {}));
  EXPECT_TRUE(Holds(PlotConditionType::NOTRRIGERPLOT, {9}));
  Plots().AddListPlotAppear(9);
  EXPECT_FALSE(Holds(PlotConditionType::NOTRRIGERPLOT, {9}));
  // Only the record of the current life is cleared by this, which is why plot 9 counts as not
  // triggered again.
  Plots().ResetValue();  // the next life
  EXPECT_TRUE(Holds(PlotConditionType::NOTRRIGERPLOT, {9}));
}

TEST_F(PlotConditionTest, CountersAreZeroUntilCounted) {
  // A name never counted reads as 0, so it falls in [0, 1) and outside [1, 2), with no need to
  // register it first.
  EXPECT_TRUE(HoldsCount(PlotConditionType::COUNTFILTERREQ, {CountReq("新", 0, 1)}));
  EXPECT_FALSE(HoldsCount(PlotConditionType::COUNTFILTERREQ, {CountReq("新", 1, 2)}));
  EXPECT_TRUE(HoldsCount(PlotConditionType::COUNTFILTERREQ, {}));
  EXPECT_FALSE(HoldsCount(PlotConditionType::COUNTFILTERORREQ, {}));
  // Entries with the same name add up: 1 and 2 make 3, which lies in [3, 4).
  Plots().AddCountFilter({Count("a", 1), Count("a", 2)});
  EXPECT_TRUE(HoldsCount(PlotConditionType::COUNTFILTERREQ, {CountReq("a", 3, 4)}));
  EXPECT_FALSE(HoldsCount(PlotConditionType::COUNTFILTERREQ, {CountReq("a", 3, 4), CountReq("b", 1, 2)}));
  EXPECT_TRUE(HoldsCount(PlotConditionType::COUNTFILTERORREQ, {CountReq("b", 1, 2), CountReq("a", 3, 4)}));
}

TEST_F(PlotConditionTest, HeroineTalentTreeAndStartingPoints) {
  EXPECT_TRUE(Holds(PlotConditionType::FEMALEREQ, {}));
  equipment->heroine = 3;
  EXPECT_TRUE(Holds(PlotConditionType::FEMALEREQ, {3}));
  EXPECT_FALSE(Holds(PlotConditionType::FEMALEREQ, {4}));

  EXPECT_TRUE(Holds(PlotConditionType::HASACTIVETALENTTREE, {}));
  equipment->nodes = {5};
  EXPECT_TRUE(Holds(PlotConditionType::HASACTIVETALENTTREE, {5}));
  EXPECT_FALSE(Holds(PlotConditionType::HASACTIVETALENTTREE, {6}));

  // -1 means that any value will do at that position, yet the row still fails while the life has
  // no starting points to compare.
  EXPECT_FALSE(Holds(PlotConditionType::ASIGNATTRREQ, {-1, 5, -1, -1}));  // no starting points yet
  Life().AsignAttrList = {1, 5, 3, 4};
  EXPECT_TRUE(Holds(PlotConditionType::ASIGNATTRREQ, {-1, 5, -1, -1}));
  EXPECT_TRUE(Holds(PlotConditionType::ASIGNATTRREQ, {1, 5, 3, 4}));
  EXPECT_FALSE(Holds(PlotConditionType::ASIGNATTRREQ, {-1, 4, -1, -1}));
  // The list must cover all four positions. This one would match 5 at the second place but is one
  // entry short.
  EXPECT_FALSE(Holds(PlotConditionType::ASIGNATTRREQ, {-1, 5, -1}));
  EXPECT_FALSE(Holds(PlotConditionType::ASIGNATTRREQ, {}));
}

// A catalogue without the item flagged "money".
class PlotConditionNoMoneyTest : public EngineFixture {
 protected:
  // The default catalogue is cleared first; otherwise its money item would still be found.
  void BuildPlots(GameTest::TestConfig& c) override {
    c.Clear<cfg::item::Item>();
    c.Add<cfg::item::Item>(GameTest::ItemRow(200101, "青铜古镜", 2, 2));
  }
};

TEST_F(PlotConditionNoMoneyTest, StoneConditionsFailWithAWarning) {
  Engine::LogCapture log;
  // The range starts at 0, so an empty purse would pass. The failure can therefore only come from
  // the missing item.
  auto row = ConditionRow(64, PlotConditionType::STONEREQ, {0, 100});
  auto kind = App::Runtime::CreatePlotCondition(row->Type());
  App::Runtime::PlotConditionInput input;
  input.cfg = row.get();
  EXPECT_FALSE(kind->Check(input));
  EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "no item is flagged \"money\""));
}

}  // namespace
