// Dungeons: the status machine of each kind, entry, pass and leave, the
// tribulation prompt, restore and reset.
#include <gtest/gtest.h>

#include "game/core/dungeon/FuBenCtrl.h"
#include "game/core/runsave/GlobalStorageSaveData.h"
#include "game/core/userdata/GlobalUserData.h"
#include "tests/game/core/plot/PlotTestSupport.h"

namespace {

using App::Runtime::FuBenStatus;
using cfg::FubenType;
using cfg::TypeEvent;
using PlotTest::Dungeon;
using PlotTest::Plain;
using PlotTest::Row;

// The fixture's rows make each kind of dungeon reach a different state: GF has a blocked row
// before an open one, FL a single row that ends unfinished, ZF none for the played chapter, and DJ
// two promotions.
class FuBenTest : public PlotTest::PlotFixture {
 protected:
  // After id, kind and first plot, Dungeon takes the dungeon that must be passed before, the
  // promotion and the chapter. Row 11 waits for 99, which no test passes, so GF can offer 12
  // alone.
  void AddRows(GameTest::TestConfig& config) override {
    config.Add<cfg::Plot::Plot_1_1>(Plain(1));
    // One plain plot per year, so years pass after a dungeon.
    for (int year = 0; year < 10; ++year) {
      auto row = Plain(600 + year);
      row->SetIndex(year);
      config.Add<cfg::Plot::Plot_1_1>(row);
    }
    config.Add<cfg::Plot::Plot_1_1>(Row(2, TypeEvent::Union, {1}));
    // The plot a dungeon starts in decides how it ends: one that starts at 500 counts as passed on
    // the next GetNextPlot, one that starts at 501 is left without a pass.
    config.Add<cfg::Plot::Fuben_1_1>(Row(500, TypeEvent::PassFuben));
    config.Add<cfg::Plot::Fuben_1_1>(Row(501, TypeEvent::LeaveFuben));
    // GF: the first needs an unpassed dungeon, so the second is offered.
    config.Add<cfg::Fuben1>(Dungeon(11, FubenType::GF, 500, 99));
    config.Add<cfg::Fuben1>(Dungeon(12, FubenType::GF, 500));
    // FL: one dungeon, left unfinished.
    config.Add<cfg::Fuben1>(Dungeon(21, FubenType::FL, 501));
    config.Add<cfg::Fuben1>(Dungeon(22, FubenType::FL, 501, 0, 0, 2));  // another chapter's
    // ZF: one dungeon of another chapter only.
    config.Add<cfg::Fuben1>(Dungeon(31, FubenType::ZF, 500, 0, 0, 2));
    // DJ: two of promotion 0, one of promotion 7.
    config.Add<cfg::Fuben1>(Dungeon(41, FubenType::DJ, 500));
    config.Add<cfg::Fuben1>(Dungeon(42, FubenType::DJ, 500));
    config.Add<cfg::Fuben1>(Dungeon(43, FubenType::DJ, 500, 0, 7));
    // TribulationPromptOncePerPromotion moves the hero to this period, which opens dungeon 43.
    auto period = std::make_shared<cfg::PeriodDefine>();
    period->SetID(7);
    period->SetLvl(0);
    config.Add<cfg::Period>(period);
  }
};

TEST_F(FuBenTest, StatusesFollowRequirementsAndEvents) {
  plots->GetPlotDefineByID(1);
  plots->UpdateFubenStatus();
  EXPECT_EQ(plots->GetFuBenStatusByType(FubenType::GF), FuBenStatus::CANENTER);
  EXPECT_EQ(plots->CheckIsCanEnterFuben(FubenType::GF), 12);
  // The next challenge is the first GF row not yet passed, even while its requirement keeps it
  // shut: 11 here, though 12 is the one that can be entered.
  EXPECT_EQ(plots->GetNextChallengeFuben(FubenType::GF)->ID(), 11);
  EXPECT_EQ(plots->GetFuBenStatusByType(FubenType::FL), FuBenStatus::CANENTER);
  EXPECT_EQ(plots->GetFuBenStatusByType(FubenType::ZF), FuBenStatus::LOCK);  // none for this chapter
  // The result is -1 when a kind has no dungeon for this chapter, and 0 when it has some but is
  // locked, as GF is at the end of this test. A caller has to treat both as no entry.
  EXPECT_EQ(plots->CheckIsCanEnterFuben(FubenType::ZF), -1);
  EXPECT_EQ(plots->GetFuBenStatusByType(FubenType::NU), FuBenStatus::UNKNOW);
  EXPECT_EQ(plots->CheckIsCanEnterFuben(FubenType::NU), -1);

  plots->GetPlotDefineByID(2);  // an event plot locks every kind
  plots->UpdateFubenStatus();
  EXPECT_EQ(plots->GetFuBenStatusByType(FubenType::GF), FuBenStatus::LOCK);
  EXPECT_EQ(plots->GetFuBenStatusByType(FubenType::FL), FuBenStatus::LOCK);
  EXPECT_EQ(plots->CheckIsCanEnterFuben(FubenType::GF), 0);
}

TEST_F(FuBenTest, EnterPassLeaveAndComplete) {
  // Collects the changes of GF alone: ING on entry, UNKNOW on the way out, LOCK at the update
  // after the pass. The first update adds nothing because GF is already CANENTER, and the later FL
  // round adds nothing because GF stays locked throughout.
  std::vector<FuBenStatus> seen;
  struct Listener {
    std::vector<FuBenStatus>* out;
    void On(FuBenStatus s) { out->push_back(s); }
  } listener{&seen};
  plots->RegisterStateChange(FubenType::GF, {&listener, &Listener::On});
  plots->GetPlotDefineByID(1);
  plots->UpdateFubenStatus();
  // Taken before entry, since a dungeon stands still in time: the index is the same inside it and
  // moves on by one when the life returns to the main table.
  const std::int32_t year = plots->ContentIndex();

  const auto* first = plots->EnterFunben(FubenType::GF);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->ID(), 500);
  EXPECT_TRUE(plots->IsInFuBen());
  EXPECT_EQ(plots->CurFunbenID(), 12);
  EXPECT_EQ(plots->ContentIndex(), year);
  EXPECT_EQ(plots->GetFuBenStatusByType(FubenType::GF), FuBenStatus::ING);
  EXPECT_EQ(plots->GetFuBenStatusByType(FubenType::FL), FuBenStatus::LOCK);
  EXPECT_EQ(plots->CheckIsCanEnterFuben(FubenType::FL), 0);
  // A second dungeon cannot be opened from inside one: the call returns null and GF stays the
  // current dungeon.
  EXPECT_EQ(plots->EnterFunben(FubenType::FL), nullptr);

  plots->GetNextPlot();  // the pass event: back to the main table, a year passes
  EXPECT_FALSE(plots->IsInFuBen());
  EXPECT_EQ(plots->HasPassFubens(), std::vector<std::int32_t>{12});
  EXPECT_EQ(plots->ContentIndex(), year + 1);
  EXPECT_EQ(screens->leaves, 1);
  plots->GetPlotDefineByID(1);
  plots->UpdateFubenStatus();
  EXPECT_EQ(plots->GetFuBenStatusByType(FubenType::GF), FuBenStatus::LOCK);  // 11 still needs 99

  // FL left unfinished: offered again.
  ASSERT_NE(plots->EnterFunben(FubenType::FL), nullptr);
  // Plot 501 is the leave event, so 21 is not added to the passed list and the next update can
  // offer it again.
  plots->GetNextPlot();
  EXPECT_EQ(plots->HasPassFubens(), std::vector<std::int32_t>{12});
  plots->GetPlotDefineByID(1);
  plots->UpdateFubenStatus();
  EXPECT_EQ(plots->GetFuBenStatusByType(FubenType::FL), FuBenStatus::CANENTER);
  // CANENTER came with Init, before the listener.
  EXPECT_EQ((std::vector<FuBenStatus>{FuBenStatus::ING, FuBenStatus::UNKNOW, FuBenStatus::LOCK}), seen);
}

// For the played chapter FL has row 21 alone, as 22 belongs to chapter 2, so one pass completes
// the kind. PASSALL must then outlast entering and leaving another dungeon, which sets kinds that
// are still open to LOCK.
TEST_F(FuBenTest, PassingTheLastOfAKindStaysAllPassed) {
  plots->GetPlotDefineByID(1);
  plots->UpdateFubenStatus();
  ASSERT_NE(plots->EnterFunben(FubenType::FL), nullptr);
  // Pass it directly this time.
  plots->PassFunben(true);
  EXPECT_EQ(plots->GetFuBenStatusByType(FubenType::FL), FuBenStatus::PASSALL);
  plots->GetPlotDefineByID(1);
  plots->UpdateFubenStatus();
  ASSERT_NE(plots->EnterFunben(FubenType::GF), nullptr);
  EXPECT_EQ(plots->GetFuBenStatusByType(FubenType::FL), FuBenStatus::PASSALL);
  // The argument is false here and true above, so both ways out of a dungeon are shown to keep
  // PASSALL.
  plots->PassFunben(false);
  EXPECT_EQ(plots->GetFuBenStatusByType(FubenType::FL), FuBenStatus::PASSALL);
}

// The prompt is tied to the promotion and not to the dungeon: 41 raises it, 42 shares promotion 0
// and stays silent, and 43 with promotion 7 raises it again.
TEST_F(FuBenTest, TribulationPromptOncePerPromotion) {
  GameTest::EventRecorder<App::Runtime::TypeEventNoParam> prompts;
  // The recorder hears only what is sent after it exists, and the fixture's life had started
  // before that. Reset, plot type and Init run again so that the first prompt is counted.
  plots->ResetValue();  // a new life, now that the prompts are recorded
  plots->SetPlotType(App::Runtime::PLOTTYPE::PlotType1);
  plots->Init();
  EXPECT_EQ(prompts.Count(), 1u);
  plots->GetPlotDefineByID(1);
  plots->UpdateFubenStatus();
  // The repeated update shows that a dungeon which stays open does not prompt a second time.
  plots->UpdateFubenStatus();
  EXPECT_EQ(prompts.Count(), 1u);  // 41, promotion 0
  ASSERT_NE(plots->EnterFunben(FubenType::DJ), nullptr);
  plots->PassFunben(true);
  plots->GetPlotDefineByID(1);
  plots->UpdateFubenStatus();
  EXPECT_EQ(prompts.Count(), 1u);  // 42 has the same promotion
  ASSERT_NE(plots->EnterFunben(FubenType::DJ), nullptr);
  plots->PassFunben(true);
  // 43 needs period 7: the hero reaches it.
  Life().PromotionCtrl().SetPeriod(7, false);
  plots->GetPlotDefineByID(1);
  plots->UpdateFubenStatus();
  EXPECT_EQ(plots->GetFuBenStatusByType(FubenType::DJ), FuBenStatus::CANENTER);
  EXPECT_EQ(prompts.Count(), 2u);
}

// The record is taken with FL completed and GF in progress, so the restore has to bring back both
// a finished kind and a running dungeon.
TEST_F(FuBenTest, ResumedLifeJudgesCompletionOnItsOwnLists) {
  plots->GetPlotDefineByID(1);
  plots->UpdateFubenStatus();
  ASSERT_NE(plots->EnterFunben(FubenType::FL), nullptr);
  plots->PassFunben(true);
  plots->GetPlotDefineByID(1);
  ASSERT_NE(plots->EnterFunben(FubenType::GF), nullptr);
  App::Runtime::GlobalStorageSaveData record;
  plots->MakeData(record);

  // With every row loaded, FL also holds 22 of chapter 2, which was never passed. Completion
  // judged on that full list would not give PASSALL, so the lists have to be narrowed to the
  // life's own chapter after UseData and Init.
  plots->InitFuben();  // a new process: the controllers hold every row of their kind
  plots->UseData(record);
  plots->Init();
  EXPECT_TRUE(plots->IsInFuBen());
  EXPECT_EQ(plots->GetFuBenStatusByType(FubenType::GF), FuBenStatus::ING);
  EXPECT_EQ(plots->GetFuBenStatusByType(FubenType::FL), FuBenStatus::PASSALL);
}

TEST_F(FuBenTest, ResetForgetsPassesAndListeners) {
  int calls = 0;
  struct Counter {
    int* n;
    void On(FuBenStatus) { ++*n; }
  } counter{&calls};
  plots->RegisterStateChange(FubenType::GF, {&counter, &Counter::On});
  plots->GetPlotDefineByID(1);
  plots->UpdateFubenStatus();
  ASSERT_NE(plots->EnterFunben(FubenType::GF), nullptr);
  plots->PassFunben(true);
  // Read after the pass, so the changes from entry and pass are already in it. A higher count at
  // the end would mean that the listener had survived the reset.
  const int before = calls;
  plots->ResetValue();
  EXPECT_TRUE(plots->HasPassFubens().empty());
  EXPECT_EQ(plots->GetFuBenStatusByType(FubenType::GF), FuBenStatus::UNKNOW);
  // A reset life has status UNKNOW until it has a plot type again and Init has run.
  plots->SetPlotType(App::Runtime::PLOTTYPE::PlotType1);
  plots->Init();
  plots->GetPlotDefineByID(1);
  plots->UpdateFubenStatus();
  EXPECT_EQ(calls, before);
  // 12 was passed before the reset, so being offered again proves that the pass is gone from the
  // controllers as well as from the list.
  EXPECT_EQ(plots->CheckIsCanEnterFuben(FubenType::GF), 12);
}

}  // namespace
