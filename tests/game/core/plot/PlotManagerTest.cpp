// The story engine's core: effect texts, the prepared line prefixes, the
// current-plot setter, the year index, the run save and its restore, the
// table selection, events and the table check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/event/TypeEventSystem.h"
#include "game/core/common/GameEvents.h"
#include "game/core/common/GameKeys.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/core/userdata/UserDataManager.h"
#include "platform/core/Log.h"
#include "tests/support/game/PlotEngineSupport.h"

namespace {

using namespace PlotEngineTest;
using App::Runtime::GlobalStorageSaveData;
using App::Runtime::PLOTTYPE;
using App::Runtime::PlotManager;
using cfg::PlotEffectType;
using cfg::TypeEvent;
using GameTest::Attr;

// Exercises the plot manager as a whole on one chapter table. A life is started, a year index
// leads to a current plot, DoPlotEffect applies that plot's effects and keeps the text for the
// shown line, and GetNextPlot runs the plot's event or lets a year pass. Saving and restoring cut
// through this cycle, so those tests check which steps may run again afterwards. Configured rows
// are shared by all of it and are compared by pointer. A second fixture further down loads a table
// with broken rows.
class PlotManagerTest : public EngineFixture {
 protected:
  void BuildPlots(GameTest::TestConfig& c) override {
    using Effects = cfg::Plot::PlotEffect;
    c.Add<Effects>(EffectRow(1, PlotEffectType::ADDSTONE, {100}));
    // Two attributes in one effect, a gain and a loss, show the order, the signs and the separator
    // in the text.
    auto attrs = EffectRow(2, PlotEffectType::ADDATTR);
    attrs->SetAddAttrs({Attr(AttrType::ZL, 5), Attr(AttrType::ZS, -3)});
    c.Add<Effects>(attrs);
    auto loss = EffectRow(5, PlotEffectType::ADDATTR);
    loss->SetAddAttrs({Attr(AttrType::ZS, -1)});
    c.Add<Effects>(loss);
    auto gain = EffectRow(6, PlotEffectType::ADDATTR);
    gain->SetAddAttrs({Attr(AttrType::ZL, 1)});
    c.Add<Effects>(gain);

    using Main = cfg::Plot::Plot_1_1;
    auto first = c.Add<Main>(PlotRow(10, 0, {"第一年"}));
    first->SetEffects({1, 2});
    // Rows 11 and 12 differ in their number of content entries, because effect text must neither
    // be appended to a row nor replace its second entry.
    c.Add<Main>(PlotRow(11, 1, {"第二年", "甲", "乙"}))->SetEffects({1});
    c.Add<Main>(PlotRow(12, 2, {"第三年", "旧的说明"}))->SetEffects({1});
    c.Add<Main>(PlotRow(13, 3, {"第四年"}));
    c.Add<Main>(PlotRow(14, 4, {"第五年"}));
    c.Add<Main>(PlotRow(15, 5, {"第六年"}));
    c.Add<Main>(PlotRow(16, 6, {"特别的一年"}));
    c.Add<Main>(PlotRow(17, 8, {"失去"}))->SetEffects({5});
    c.Add<Main>(PlotRow(18, 9, {"获得"}))->SetEffects({6});
    // Plot 16 at index 6 is special: reaching it does not count as a year lived.
    c.Vertical().SetSpecialPlotList({16});

    // Text prefixes.
    c.Add<Main>(EventRow(20, 20, TypeEvent::Battle, {21, 22, 23}, "打"));
    auto test = c.Add<Main>(EventRow(21, 21, TypeEvent::SelectByAttrSingle, {22, 23}, "试"));
    test->SetAttrSingleNeedType(AttrType::ZL);
    test->SetAttrSingleNeedValue(5);
    // The two outcomes share index 21 with the test row; their Pid keeps them out of the yearly
    // draw, so they are reached through an event.
    auto win = PlotRow(22, 21, {"赢"});
    win->SetPid(1);
    c.Add<Main>(win);
    auto lose = PlotRow(23, 21, {"输"});
    lose->SetPid(1);
    c.Add<Main>(lose);
    // A battle with two attribute conditions, one with a lower bound of 10 and one with an upper
    // bound of 20, to see how several prefixes stack on one line.
    auto hidden = c.Add<Main>(EventRow(24, 24, TypeEvent::Battle, {21, 22, 23}, "线"));
    hidden->SetConditions({101, 102});
    auto smart = ConditionRow(101, cfg::PlotConditionType::ATTRREQ);
    smart->SetAttrReq({Req(AttrType::ZL, 10, 99)});
    c.Add<cfg::Plot::PlotCondition>(smart);
    auto weak = ConditionRow(102, cfg::PlotConditionType::ATTRREQ);
    weak->SetAttrReq({Req(AttrType::ZS, 0, 20)});
    c.Add<cfg::Plot::PlotCondition>(weak);

    // Events.
    c.Add<Main>(EventRow(40, 30, TypeEvent::JumpToYear, {}));
    c.Add<Main>(PlotRow(41, 31, {"跳过之后"}));
    // Lists itself as successor, which lets a handler run without leading anywhere new.
    c.Add<Main>(EventRow(42, 32, TypeEvent::Union, {42}));
    c.Add<Main>(PlotRow(43, 33, {"又一年"}));

    // Dungeon plot tables: difficulty 1 has its own, difficulty 2 falls back.
    c.Add<cfg::Plot::Fuben_1_1>(PlotRow(800, 0, {"副本甲"}));
    c.Add<cfg::Plot::Fuben_2>(PlotRow(900, 0, {"副本乙"}));
  }

  const PlotDefine* Row(std::int32_t id) { return Plots().MainPlot()->GetOrDefault(id); }
  // Steps in from the year before, so the plot is drawn and made current the way play does it.
  // Setting the index alone would not show a plot.
  void GoTo(std::int32_t index) {
    Plots().SetContentIndex(index - 1);
    Plots().ContentIndexAdd();
  }
};

TEST_F(PlotManagerTest, EffectTextIsKeptPerShownLineAndRowsStayAsConfigured) {
  StartLife();
  const PlotDefine* first = Row(10);
  ASSERT_NE(first, nullptr);
  // The second round shows the same line again: the effects apply twice, but the text must read as
  // after one showing.
  for (int showing = 0; showing < 2; ++showing) {
    Plots().SetCurPlotDefine(first);
    Plots().DoPlotEffect(first);
    EXPECT_EQ(Plots().GetPlotAttrText(first), "（金币+100, 智力+5, 真身-3）");
    EXPECT_EQ(first->Content().size(), 1u);
  }
  // Two showings of +100 and of ZL +5 add up to 200 and 10.
  EXPECT_EQ(Life().stone(), 200);
  EXPECT_EQ(Life().AllAttrsCtrl.GetAttrValue(AttrType::ZL), 10);

  // Three entries: the row never grows; two: its second entry is not overwritten.
  const PlotDefine* three = Row(11);
  for (int showing = 0; showing < 3; ++showing) Plots().DoPlotEffect(three);
  EXPECT_EQ(three->Content(), (std::vector<std::string>{"第二年", "甲", "乙"}));
  EXPECT_EQ(Plots().GetPlotAttrText(three), "（金币+100）");
  const PlotDefine* two = Row(12);
  Plots().DoPlotEffect(two);
  EXPECT_EQ(Plots().GetPlotAttrText(two), "（金币+100）");
  EXPECT_EQ(two->Content()[1], "旧的说明");
  // A line not shown last keeps its configured text.
  EXPECT_EQ(Plots().GetPlotAttrText(three), "甲");
  // Without effects and without a second entry there is nothing to show, not even empty brackets.
  EXPECT_EQ(Plots().GetPlotAttrText(Row(13)), "");
}

TEST_F(PlotManagerTest, EffectTextPieces) {
  HeroAttrs();
  EXPECT_EQ(PlotManager::PlotEffectStoneToStr(100), "金币+100");
  // Zero carries no sign; a plus is written for gains only.
  EXPECT_EQ(PlotManager::PlotEffectStoneToStr(0), "金币0");
  EXPECT_EQ(PlotManager::PlotEffectStoneToStr(-20), "金币-20");
  EXPECT_EQ(PlotManager::PlotEffectAttrToStr({Attr(AttrType::ZL, 0)}), "智力0");
  EXPECT_EQ(PlotManager::PlotEffectAttrToStr({Attr(AttrType::ZL, 5), Attr(AttrType::ZS, -3)}), "智力+5, 真身-3");
  // The brackets are added around the joined pieces later, so no entries give an empty string
  // here.
  EXPECT_EQ(PlotManager::PlotEffectAttrToStr({}), "");
}

TEST_F(PlotManagerTest, StartUpPrefixesBattleAttributeTestAndHiddenPlotLinesOnce) {
  MakeFull();
  MakeFull();  // a second start-up changes nothing
  // The prefixes are written into the loaded table itself, which is why a repeated start-up could
  // double them.
  const auto& table = *Plots().PlotDatas1()[0].DataMap;
  EXPECT_EQ(table.Find(20)->Content()[0], "【战斗】打");
  // The outcome rows take their prefix from row 21, which tests ZL against 5: the first successor
  // gets the reached form, the second the missed form. Being successors of battles 20 and 24 as
  // well adds nothing to them.
  EXPECT_EQ(table.Find(22)->Content()[0], "【智力≥5】赢");
  EXPECT_EQ(table.Find(23)->Content()[0], "【智力＜5】输");
  // The battle mark stands next to the text, the marks of condition 101 before it and that of 102
  // outermost.
  EXPECT_EQ(table.Find(24)->Content()[0], "【真身＜20】【智力隐藏剧情】【智力≥10】【战斗】线");
  EXPECT_EQ(table.Find(21)->Content()[0], "试");
}

TEST_F(PlotManagerTest, SettingTheCurrentPlotAgainRaisesNothingAndNoneIsAnError) {
  StartLife();
  // Created after the start, so that changes raised by starting the life are not counted.
  ChangeRecorder changes;
  Plots().SetCurPlotDefine(Row(13));
  Plots().SetCurPlotDefine(Row(13));
  EXPECT_EQ(changes.plots.size(), 1u);
  EXPECT_FALSE(Plots().PlotError());
  // Null follows the same rule as a plot: the second call raises no change, but the error flag is
  // set.
  Plots().SetCurPlotDefine(nullptr);
  Plots().SetCurPlotDefine(nullptr);
  EXPECT_EQ(changes.plots, (std::vector<const PlotDefine*>{Row(13), nullptr}));
  EXPECT_TRUE(Plots().PlotError());
  // The next step ends the life.
  Plots().GetNextPlot();
  ASSERT_EQ(Screens().finishViews.size(), 1u);
  EXPECT_FALSE(Screens().finishViews[0]->IsSucc);
}

TEST_F(PlotManagerTest, YearIndexDrivesYearsLivedExceptSpecialPlotsAndDungeons) {
  StartLife();
  Plots().SetContentIndex(5);
  // Row 15 sits at index 5, so the years lived follow the index.
  EXPECT_EQ(Life().LifeCurr(), 5);
  Plots().SetContentIndex(6);  // plot 16 is special
  EXPECT_EQ(Life().LifeCurr(), 5);
  Plots().SetContentIndex(7);  // no row
  EXPECT_EQ(Life().LifeCurr(), 5);
  // A hand-made record is the short way into a dungeon: the mode and the dungeon kind come from
  // the saved data.
  GlobalStorageSaveData inDungeon;
  inDungeon.PlotType = 1;
  inDungeon.CurFubenType = static_cast<int>(cfg::FubenType::GF);
  inDungeon.ContentIndex = 5;
  Plots().UseData(inDungeon);
  // Index 8 does have a main row, so it is the dungeon mode alone that holds the years lived at 5.
  Plots().SetContentIndex(8);
  EXPECT_EQ(Life().LifeCurr(), 5);
  // The argument is a year index and not a plot id: 8 finds plot 17.
  EXPECT_EQ(Plots().GetPlotCfgByID(8), Row(17));
}

// After a restart the mode is 0 and nothing is selected: the restore puts
// the years lived back, shows the saved plot without its effects, and later
// showings of the same plot run them again.
TEST_F(PlotManagerTest, ARestoreAfterARestartRunsNoEffectTwiceAndKeepsTheYearsLived) {
  StartLife();
  Storage();
  // The opening plot and plot 11 give 100 stone each, so the saved life holds 200.
  Plots().DoPlotEffect(Plots().GetBeginPlot());
  GoTo(1);
  ASSERT_EQ(Plots().CurPlotDefine(), Row(11));
  Plots().DoPlotEffect(Row(11));
  Plots().AddCountFilter({Count("线索", 2)});
  Storage().SaveData();
  const std::int32_t stone = Life().stone();

  // The restart.
  Plots().ResetValue();
  // Mode 0 is none of the real modes; the restore has to bring PlotType1 back from the record.
  Plots().SetPlotType(static_cast<PLOTTYPE>(0));
  Life().ResetValue();
  ASSERT_EQ(Life().LifeCurr(), 0);
  Storage().UseData();
  EXPECT_EQ(Plots().PlotType(), PLOTTYPE::PlotType1);
  EXPECT_EQ(Plots().ContentIndex(), 1);
  EXPECT_EQ(Life().LifeCurr(), 1);
  EXPECT_EQ(Plots().GetCountFilter("线索"), 2);
  // Plots seen before the save count as seen again, which the appearance lists of later draws rely
  // on.
  EXPECT_TRUE(Plots().IsHavePlotAppear(10));

  // Both recorders stand before Init, which is where the saved plot is shown and where a new life
  // would be announced.
  GameTest::EventRecorder<App::Runtime::LifeStartEvent> starts;
  ChangeRecorder changes;
  Plots().Init();
  EXPECT_EQ(starts.Count(), 0u);
  ASSERT_EQ(changes.plots, (std::vector<const PlotDefine*>{Row(11)}));
  // The first showing after a restore gives the text but skips the effects, since their results
  // are already part of the saved stone.
  Plots().DoPlotEffect(Row(11));
  EXPECT_EQ(Life().stone(), stone);
  EXPECT_EQ(Plots().GetPlotAttrText(Row(11)), "（金币+100）");
  // Shown once: the same plot later in the life runs its effects.
  Plots().DoPlotEffect(Row(11));
  EXPECT_EQ(Life().stone(), stone + 100);
}

TEST_F(PlotManagerTest, ASaveWithoutCurrentPlotRestoresNothingAndStartsNoLife) {
  StartLife();
  GlobalStorageSaveData record;
  // With no current plot the record gets id 0 and an empty string, and the restore must take that
  // as nothing to show.
  Plots().MakeData(record);  // no plot is current yet
  EXPECT_EQ(record.PlotDefineID, 0);
  EXPECT_EQ(record.PlotDefineStr, std::string());
  Plots().ResetValue();
  Plots().UseData(record);
  GameTest::EventRecorder<App::Runtime::LifeStartEvent> starts;
  ChangeRecorder changes;
  // The restore still counts as one, so Init announces no new life even though there is no plot to
  // show.
  Plots().Init();
  EXPECT_EQ(starts.Count(), 0u);
  EXPECT_TRUE(changes.plots.empty());
  // A new life does send it.
  Plots().ResetValue();
  Plots().Init();
  EXPECT_EQ(starts.Count(), 1u);
}

TEST_F(PlotManagerTest, NoSaveIsWrittenWhileTheStoredLifeIsRestored) {
  StartLife();
  Storage();
  // The play screen saves on every period change.
  auto handle = Life().PromotionCtrl().periodChangeEvent.Register([this] { Storage().SaveData(); });
  GoTo(1);
  Storage().SaveData();
  Plots().ResetValue();
  Plots().SetPlotType(static_cast<PLOTTYPE>(0));
  // Counted right before the restore, so any save made during it shows as a difference.
  const int saves = Records().saveRequests;
  Storage().UseData();  // restores the period, which raises its change event
  EXPECT_EQ(Records().saveRequests, saves);
  // A save in the middle of the restore would have overwritten the record with a half-restored
  // life, losing year 1.
  EXPECT_EQ(Storage().Record().ContentIndex, 1);
  EXPECT_EQ(Plots().ContentIndex(), 1);
  handle->Unregister();
}

TEST_F(PlotManagerTest, DungeonPlotTablesOfEveryDifficulty) {
  StartLife(1, 0);
  // The arguments of StartLife are chapter and difficulty: 0 finds the row of Fuben_1_1, 1 that of
  // Fuben_2.
  EXPECT_NE(Plots().DungeonPlot()->GetOrDefault(800), nullptr);
  StartLife(1, 1);
  EXPECT_NE(Plots().DungeonPlot()->GetOrDefault(900), nullptr);
  // Fuben_3 holds no rows: the chapter's own dungeon plots serve.
  StartLife(1, 2);
  EXPECT_NE(Plots().DungeonPlot()->GetOrDefault(800), nullptr);
  // The choice of a dungeon table leaves the start of the main story alone.
  EXPECT_EQ(Plots().GetBeginPlot(), Row(10));
}

TEST_F(PlotManagerTest, AnUnknownChapterHasNoTableAndTheLifeEndsAtTheFirstStep) {
  Engine::LogCapture log;
  // Starting does not fail on an unknown chapter; the missing table shows as null results, the
  // error flag and a log entry.
  StartLife(7, 0);
  EXPECT_EQ(Plots().Plot(), nullptr);
  EXPECT_EQ(Plots().GetBeginPlot(), nullptr);
  EXPECT_TRUE(Plots().PlotError());
  EXPECT_TRUE(log.Contains(Engine::LogType::Error, "chapter 7 has no plot table"));
}

TEST_F(PlotManagerTest, EventsWithoutHandlerOrWithoutOutcomeLetAYearPass) {
  StartLife();
  Engine::LogCapture log;
  GoTo(30);
  ASSERT_EQ(Plots().CurPlotDefine(), Row(40));
  // Without a handler the year moves from 30 to 31 and plot 41 is drawn, so a row with such an
  // event cannot stall the life.
  Plots().GetNextPlot();
  EXPECT_EQ(Plots().ContentIndex(), 31);
  EXPECT_EQ(Plots().CurPlotDefine(), Row(41));
  EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "plot 40: event JumpToYear has no handler"));

  // A handler that goes to the plot that is current changes nothing.
  struct GoToNext : App::Runtime::PlotEvent {
    void DoAction(const PlotDefine& plot) override { PlotManager::Instance()->GetPlotDefineByID(plot.ListEvent()[0]); }
  };
  Plots().SetEventHandler(TypeEvent::Union, std::make_shared<GoToNext>());
  GoTo(32);
  Plots().GetNextPlot();
  // The handler made no progress, so the engine moved from year 32 to 33 on its own.
  EXPECT_EQ(Plots().CurPlotDefine(), Row(43));
  EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "plot 42: event Union led to no other plot"));

  // A handler that answers later is waited for.
  struct Later : App::Runtime::PlotEvent {
    bool AnswersLater() const override { return true; }
  };
  Plots().SetEventHandler(TypeEvent::Union, std::make_shared<Later>());
  GoTo(32);
  Plots().GetNextPlot();
  EXPECT_EQ(Plots().CurPlotDefine(), Row(42));
  EXPECT_EQ(Plots().ContentIndex(), 32);
}

TEST_F(PlotManagerTest, AnswerCallbacksGoToThePlotAndHandlersInstallTheirs) {
  // Counts SetCallBack calls, since a handler must install its callbacks exactly once however
  // early or late it is set.
  struct Counting : App::Runtime::PlotEvent {
    void SetCallBack() override { ++installs; }
    int installs = 0;
  };
  auto early = std::make_shared<Counting>();
  Plots().SetEventHandler(TypeEvent::SelectAB, early);
  StartLife();
  // Set before the life began, the handler has been installed once by the time it runs.
  EXPECT_EQ(early->installs, 1);
  auto late = std::make_shared<Counting>();
  Plots().SetEventHandler(TypeEvent::Dead, late);
  // Set during a life, it cannot wait for the next start and is installed at once.
  EXPECT_EQ(late->installs, 1);

  Plots().CallBackSelectEvent(13);
  EXPECT_EQ(Plots().CurPlotDefine(), Row(13));
  Plots().CallBackDrawCardSuccEvent(14, "鬼新娘");
  EXPECT_EQ(Plots().CurPlotDefine(), Row(14));
  EXPECT_EQ(Plots().ParaStr, "鬼新娘");
  Plots().CallBackDrawCardGiveupEvent(15);
  // Giving up moves to plot 15 but leaves the name from the earlier draw in place.
  EXPECT_EQ(Plots().ParaStr, "鬼新娘");
  // An answer with an unknown id clears the current plot and raises the error flag instead of
  // staying on the old plot.
  Plots().CallBackBattle(999);
  EXPECT_EQ(Plots().CurPlotDefine(), nullptr);
  EXPECT_TRUE(Plots().PlotError());
}

TEST_F(PlotManagerTest, LossReductionStopsAtZeroAndTheTextShowsTheAppliedValue) {
  StartLife();
  // The talents must be in the list before the effect runs, as they alter its values on the way to
  // the hero.
  Life().listTalent = {3001, 3002, 3003};
  // Each softening takes 1 off the loss: the first brings -1 to 0, and the second must not turn it
  // into a gain.
  Plots().DoPlotEffect(Row(17));  // 真身 -1, softened twice
  EXPECT_EQ(Life().AllAttrsCtrl.GetAttrValue(AttrType::ZS), 0);
  EXPECT_EQ(Plots().GetPlotAttrText(Row(17)), "（真身0）");
  ASSERT_FALSE(screen->infos.empty());
  // The change shown on screen is the applied 0, not the configured -1.
  EXPECT_EQ(screen->infos.back().change, 0);
  Plots().DoPlotEffect(Row(18));  // 智力 +1, raised once
  EXPECT_EQ(Life().AllAttrsCtrl.GetAttrValue(AttrType::ZL), 2);
  EXPECT_EQ(Plots().GetPlotAttrText(Row(18)), "（智力+2）");
}

TEST_F(PlotManagerTest, CheckPlotOfMissingAndCleanTables) {
  MakeFull();
  // Unknown chapters, among them 0 because chapters count from 1, and a missing dungeon table get
  // the same message.
  EXPECT_EQ(Plots().CheckPlot(7, PLOTTYPE::PlotType1), "没有找到对应的剧情表");
  EXPECT_EQ(Plots().CheckPlot(0, PLOTTYPE::PlotType1), "没有找到对应的剧情表");
  EXPECT_EQ(Plots().CheckPlot(4, PLOTTYPE::PlotType2), "没有找到对应的剧情表");
  // A table that passes has its own message, so an empty result is never the answer here.
  EXPECT_EQ(Plots().CheckPlot(2, PLOTTYPE::PlotType1), "没有检测出问题");
}

// A chapter with rows the engine must survive.
class PlotTableFaultTest : public EngineFixture {
 protected:
  void BuildPlots(GameTest::TestConfig& c) override {
    using Main = cfg::Plot::Plot_1_1;
    // -1 and 300 lie directly outside the accepted year indexes 0 to 299, one at each end.
    c.Add<Main>(PlotRow(50, -1, {"负"}));
    c.Add<Main>(PlotRow(51, 300, {"太晚"}));
    // Broken in two ways, with no content and with effects 7 and 9 that have no rows. The negative
    // priority keeps it out of the draw, so tests fetch it by id.
    c.Add<Main>(PlotRow(52, 0, {}, -1))->SetEffects({7, 9});
    c.Add<Main>(PlotRow(53, 0, {"好的"}));
  }
};

TEST_F(PlotTableFaultTest, RowsOutsideTheYearRangeAreSkippedWithADiagnostic) {
  // Captured before the start, because the rows are sorted into buckets while the life starts.
  Engine::LogCapture log;
  StartLife();
  EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "plot 50: year index -1 lies outside 0..299"));
  EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "plot 51: year index 300 lies outside 0..299"));
  // The stray rows neither add a bucket for 300 nor shift the others.
  EXPECT_EQ(Plots().BucketCount(), 6);
  EXPECT_TRUE(Plots().GetIndexPidDefine(300).empty());
  EXPECT_TRUE(Plots().GetIndexPidDefine(-1).empty());
  ASSERT_NE(Plots().GetBeginPlot(), nullptr);
  // Index 0 holds 52 and 53, and the negative priority of 52 leaves 53 as the opening plot.
  EXPECT_EQ(Plots().GetBeginPlot()->ID(), 53);
}

TEST_F(PlotTableFaultTest, MissingEffectRowsAreSkippedWithADiagnostic) {
  StartLife();
  Engine::LogCapture log;
  const PlotDefine* broken = Plots().MainPlot()->GetOrDefault(52);
  // Each missing effect is logged with its id and its plot, and the loop goes on: 9 is reported
  // although 7 failed before it.
  Plots().DoPlotEffect(broken);
  EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "plotEffectDefine is null, id is 7 (plot 52)"));
  EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "plotEffectDefine is null, id is 9 (plot 52)"));
  // The plot counts as seen even though none of its effects could be applied.
  EXPECT_TRUE(Plots().IsHavePlotAppear(52));
  EXPECT_EQ(Plots().GetPlotAttrText(broken), "");
}

TEST_F(PlotTableFaultTest, CheckPlotListsEveryBrokenRow) {
  MakeFull();
  // Findings are gathered per row, so both faults of 52 share one line, with the missing effect
  // ids listed behind their label.
  EXPECT_EQ(Plots().CheckPlot(1, PLOTTYPE::PlotType1),
            "ID：50,索引不能为负数, \n"
            "ID：52,没有内容, 无效的效果ID: 7, 9, \n");
}

}  // namespace
