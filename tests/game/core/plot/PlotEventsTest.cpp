// The plot event kinds: where each goes, what it opens, the answer
// callbacks, the draws of RandomSelect and EnterRandomMultiBattle.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/core/userdata/GlobalUserData.h"
#include "tests/game/core/plot/PlotTestSupport.h"

namespace {

using cfg::Role::AttrType;
using cfg::TypeEvent;
using PlotTest::Plain;
using PlotTest::Row;

// Builds a small chapter table with a row for each event kind under test and runs single rows
// through the plot engine. Step runs the event of the given row and yields the id of the plot that
// is current afterwards, so an event that waits for the player yields its own id. Screens are
// stood in for by recorders, which the tests read to see what was opened; the answer is then given
// by calling the manager's callback or finishing the battle. Hero values and recorder lists build
// up within a test, so the order of its steps matters.
class PlotEventsTest : public PlotTest::PlotFixture {
 protected:
  // Rows from 100 to 132 carry the events; the ids in their lists are successors, and most of
  // these are plain rows added at the end. An id without a row would leave no current plot instead
  // of the expected one.
  void AddRows(GameTest::TestConfig& config) override {
    using Table = cfg::Plot::Plot_1_1;
    // The first successor is taken when WL reaches the needed value, the second when it falls
    // short: WL 10 gives 201, WL 9 gives 202.
    auto attrSingle = Row(100, TypeEvent::SelectByAttrSingle, {201, 202});
    attrSingle->SetAttrSingleNeedType(AttrType::WL);
    attrSingle->SetAttrSingleNeedValue(10);
    config.Add<Table>(attrSingle);
    // Successors and compared attributes run in parallel: ZL leads to 211, WL to 212, LY to 213.
    auto high = Row(101, TypeEvent::FromSelfAttrHigh, {211, 212, 213});
    high->SetAttrCompare({AttrType::ZL, AttrType::WL, AttrType::LY});
    config.Add<Table>(high);
    config.Add<Table>(Row(102, TypeEvent::Union, {221}));
    auto ab = Row(103, TypeEvent::SelectAB, {231, 232});
    ab->SetListSelect({"左", "右"});
    config.Add<Table>(ab);
    config.Add<Table>(Row(104, TypeEvent::TreasureDrawCard, {241, 242}));
    config.Add<Table>(Row(105, TypeEvent::Consumable, {251, 252}));
    config.Add<Table>(Row(106, TypeEvent::PlotKill));
    config.Add<Table>(Row(107, TypeEvent::Succ));
    config.Add<Table>(Row(108, TypeEvent::Dead));
    // The number of options is itself drawn from RandomNum, here 2 or 3, and the texts stand at
    // the same positions as the successors.
    auto random = Row(109, TypeEvent::RandomSelect, {261, 262, 263, 264});
    random->SetRandomNum({2, 3});
    random->SetListSelect({"一", "二", "三", "四"});
    config.Add<Table>(random);
    // Asks for nine options where two exist, so the draw has to stop at the list's end.
    auto tooMany = Row(110, TypeEvent::RandomSelect, {271, 272});
    tooMany->SetRandomNum({9});
    tooMany->SetListSelect({"甲", "乙"});
    config.Add<Table>(tooMany);
    // The last entry, 289, does not belong to the drawable plots, so a request for three can yield
    // at most 281 and 282.
    auto randomBattle = Row(111, TypeEvent::EnterRandomMultiBattle, {281, 282, 289});
    randomBattle->SetRandomNum({3});
    config.Add<Table>(randomBattle);
    auto fight = Row(112, TypeEvent::Battle, {291, 292, 293});
    // The same hurt of 5 serves every fight below, which makes the sum over a chain easy to
    // predict.
    cfg::Plot::Hurt h;
    h.SetWuLi(5);
    fight->SetHurt({h});
    config.Add<Table>(fight);
    config.Add<Table>(Row(113, TypeEvent::JumpToYear));
    // A multi battle of three fights, and a random one over two drawn plots.
    const std::pair<std::int32_t, TypeEvent> chain[] = {{120, TypeEvent::EnterMultiBattle},
                                                         {121, TypeEvent::MultiBattle},
                                                         {122, TypeEvent::LeaveMultiBattle}};
    for (auto [id, kind] : chain) {
      // 120 leads to 121 and 121 to 122, while 122 holds the outcome plots. The filler 309 in the
      // other two places would show up if a fight of the chain were not won.
      auto row = Row(id, kind, id == 122 ? std::vector<std::int32_t>{301, 302, 303}
                                         : std::vector<std::int32_t>{id + 1, 309, 309});
      row->SetHurt({h});
      config.Add<Table>(row);
    }
    auto drawnBattle = Row(130, TypeEvent::EnterRandomMultiBattle, {131, 132, 139});
    drawnBattle->SetRandomNum({2});
    drawnBattle->SetHurt({h});
    config.Add<Table>(drawnBattle);
    // Both drawn fights name 309 as their own successor, so reaching the other fight first proves
    // that the drawn queue takes precedence over the row's list.
    for (int id : {131, 132}) {
      auto row = Row(id, TypeEvent::MultiBattle, {309, 309, 309});
      row->SetHurt({h});
      config.Add<Table>(row);
    }
    for (int id : {201, 202, 211, 212, 213, 221, 231, 232, 241, 242, 251, 252, 261, 262, 263, 264, 271, 272, 281,
                   282, 289, 291, 292, 293, 301, 302, 303, 309, 139})
      config.Add<Table>(Plain(id));
  }

  // Adds to the attribute instead of setting it, so a second call for the same type would sum up.
  void Hero(AttrType type, std::int32_t value) { Life().AllAttrsCtrl.AddValue(type, value, "test", true); }
};

TEST_F(PlotEventsTest, AttributeTestsGoToTheirPlot) {
  EXPECT_EQ(Step(100), 202);  // WL 0 < 10
  Hero(AttrType::WL, 10);
  EXPECT_EQ(Step(100), 201);  // equal is enough
  // Highest of ZL, WL, LY; a tie goes to the one listed first.
  EXPECT_EQ(Step(101), 212);
  // ZL now ties with WL at 10, and ZL stands first in the compared list.
  Hero(AttrType::ZL, 10);
  EXPECT_EQ(Step(101), 211);
  // LY 11 beats both tens although it is listed last.
  Hero(AttrType::LY, 11);
  EXPECT_EQ(Step(101), 213);
  EXPECT_EQ(Step(102), 221);
}

// These events leave their own plot current until the screen answers; the callback then names the
// plot to go to.
TEST_F(PlotEventsTest, ScreensOpenAndAnswerThroughTheCallbacks) {
  EXPECT_EQ(Step(103), 103);  // waits for the choice
  ASSERT_EQ(screens->selects.size(), 1u);
  EXPECT_EQ(screens->selects[0]->ListEvent, (std::vector<std::int32_t>{231, 232}));
  EXPECT_EQ(screens->selects[0]->ListEventContent, (std::vector<std::string>{"左", "右"}));
  EXPECT_EQ(screens->selects[0]->plotDefine->ID(), 103);
  plots->CallBackSelectEvent(232);
  EXPECT_EQ(CurId(), 232);

  // A marker value: giving up must leave ParaStr as it was, while a successful draw replaces it
  // with the name of the drawn item.
  plots->ParaStr = "旧";
  Step(104);
  ASSERT_EQ(screens->shops.size(), 1u);
  EXPECT_EQ(screens->shops[0]->itemType, "Soul");
  EXPECT_EQ(screens->shops[0]->title, "驾驭恶灵");
  EXPECT_EQ(screens->shops[0]->plots, (std::vector<std::int32_t>{241, 242}));
  plots->CallBackDrawCardGiveupEvent(242);
  EXPECT_EQ(CurId(), 242);
  EXPECT_EQ(plots->ParaStr, "旧");

  Step(105);
  // Both shop kinds land in the same recorder, so the second opening is found at index 1.
  ASSERT_EQ(screens->shops.size(), 2u);
  EXPECT_EQ(screens->shops[1]->itemType, "Consumable");
  EXPECT_EQ(screens->shops[1]->title, "丹药购买");
  plots->CallBackDrawCardSuccEvent(251, "安神丹");
  EXPECT_EQ(CurId(), 251);
  EXPECT_EQ(plots->ParaStr, "安神丹");

  EXPECT_EQ(Step(106), 106);
  ASSERT_EQ(screens->lapses.size(), 1u);
  EXPECT_EQ(screens->lapses[0]->PlotDefine->ID(), 106);
}

// Seventeen and eighteen sit on either side of the limit, and the same row is run both times, so
// the years lived alone decide about the tips.
TEST_F(PlotEventsTest, SuccessShowsTipsBelowEighteenYears) {
  Life().SetLifeCurr(17);
  Step(107);
  Life().SetLifeCurr(18);
  Step(107);
  ASSERT_EQ(Screens().finishViews.size(), 2u);
  EXPECT_TRUE(Screens().finishViews[0]->IsSucc);
  EXPECT_TRUE(Screens().finishViews[0]->IsShowTips);
  EXPECT_FALSE(Screens().finishViews[1]->IsShowTips);
}

TEST_F(PlotEventsTest, DeathEndsTheLifeAndMasksTheScreen) {
  Step(108);
  EXPECT_TRUE(Life().IsDead);
  ASSERT_EQ(Screens().finishViews.size(), 1u);
  EXPECT_FALSE(Screens().finishViews[0]->IsSucc);
  EXPECT_TRUE(Screens().finishViews[0]->IsShowTips);
  ASSERT_FALSE(screens->masks.empty());
  // The last mask call counts: the screen must end up masked whatever was sent before.
  EXPECT_TRUE(screens->masks.back());
}

TEST_F(PlotEventsTest, RandomSelectDrawsDistinctOptionsWithTheirTexts) {
  const std::map<std::int32_t, std::string> text = {{261, "一"}, {262, "二"}, {263, "三"}, {264, "四"}};
  std::set<std::size_t> sizes;
  // One seed shows one outcome; thirty fixed seeds let both option counts turn up while keeping
  // the run repeatable.
  for (int seed = 1; seed <= 30; ++seed) {
    SeedRandom(seed);
    Step(109);
    // The recorder keeps the choices of all earlier seeds, so the current one is at the back.
    const auto& p = *screens->selects.back();
    ASSERT_GE(p.ListEvent.size(), 2u);
    ASSERT_LE(p.ListEvent.size(), 3u);
    sizes.insert(p.ListEvent.size());
    ASSERT_EQ(p.ListEventContent.size(), p.ListEvent.size());
    // A set drops duplicates, so equal sizes mean that no option was drawn twice.
    std::set<std::int32_t> distinct(p.ListEvent.begin(), p.ListEvent.end());
    EXPECT_EQ(distinct.size(), p.ListEvent.size());
    // Each text must travel with its plot id: if 263 is drawn at position 0, the text there has to
    // be the one configured third.
    for (std::size_t i = 0; i < p.ListEvent.size(); ++i) EXPECT_EQ(p.ListEventContent[i], text.at(p.ListEvent[i]));
  }
  // Both counts, two and three, occurred at least once over the seeds.
  EXPECT_EQ(sizes.size(), 2u);
}

TEST_F(PlotEventsTest, RandomSelectAskingTooManyShowsEveryOption) {
  Step(110);
  ASSERT_EQ(screens->selects.size(), 1u);
  auto ids = screens->selects[0]->ListEvent;
  // The draw may return the options in either order, so they are sorted before comparing.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::int32_t>{271, 272}));
}

TEST_F(PlotEventsTest, RandomMultiBattleNeverDrawsTheLastEntry) {
  const auto* plot = plots->GetPlotDefineByID(111);
  // Calls the draw directly, without starting a fight, because the test is about which entries can
  // come out.
  auto drawn = App::Runtime::PlotEventEnterRandomMultiBattle::Draw(*plot);
  std::sort(drawn.begin(), drawn.end());
  EXPECT_EQ(drawn, (std::vector<std::int32_t>{281, 282}));
}

TEST_F(PlotEventsTest, BattleAnswersWithTheOutcomePlot) {
  Hero(AttrType::ZS, 10);
  Step(112);
  ASSERT_EQ(screens->battles.size(), 1u);
  // Result 1 is a victory and selects the first successor, 291, once the battle is finished.
  EXPECT_EQ(screens->battles[0]->result, 1);
  battle.BattleFinish();
  EXPECT_EQ(CurId(), 291);
}

TEST_F(PlotEventsTest, MultiBattleEventsFightAlongTheirChain) {
  Hero(AttrType::ZS, 10);  // tolerance 50: 5 a fight is a victory
  EXPECT_EQ(Step(120), 121);
  EXPECT_EQ(Step(121), 122);
  EXPECT_TRUE(screens->battles.empty());
  Step(122);
  ASSERT_EQ(screens->battles.size(), 1u);  // the popup after the last fight
  // The hurt of the three fights is summed for the popup: 5 + 5 + 5 = 15.
  EXPECT_EQ(screens->battles[0]->ultimatelyBattleData.wuliEnemyHurt, 15);
  battle.BattleFinish();
  EXPECT_EQ(CurId(), 301);

  // The random one follows the drawn plots; the queue spent, the last fight's
  // own next plot.
  const std::int32_t first = Step(130);
  // Either plot may come first; the test then requires the other one as second, so it holds for
  // both draw orders.
  ASSERT_TRUE(first == 131 || first == 132) << first;
  const std::int32_t second = Step(first);
  EXPECT_EQ(second, first == 131 ? 132 : 131);
  EXPECT_EQ(Step(second), 309);
}

TEST_F(PlotEventsTest, AnEventWithoutAKindLetsAYearPass) {
  // Read beforehand, so the test depends on the step of one year and not on where the fixture
  // starts.
  const std::int32_t year = plots->ContentIndex();
  Step(113);
  EXPECT_EQ(plots->ContentIndex(), year + 1);
}

}  // namespace
