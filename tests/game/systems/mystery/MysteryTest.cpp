/*
 * Exercises an idle-reward feature: time since a stored start instant is turned into whole
 * minutes, the minutes are rolled into a pot of item counts, and a claim pays the pot out and
 * restarts the clock. MysteryModel holds the state and writes it to its record, while
 * MysterySystem does the rolling and claiming on top of it. The tests start a model, with or
 * without a record, move a fake clock and compare pot, counters and record. Daily limits depend on
 * local midnight, so tests that cross days set the time zone first.
 */
#include <gtest/gtest.h>

#include <memory>

#include "App/Config/Gen/Tables.h"
#include "game/core/items/Item.h"
#include "game/core/items/ItemHelper.h"
#include "framework/utils/TimeUtil.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/systems/mystery/MysteryModel.h"
#include "game/systems/mystery/MysterySystem.h"
#include "tests/support/game/GameFixture.h"

namespace {

using App::Runtime::MysteryData;
using App::Runtime::MysteryModel;
using App::Runtime::MysterySystem;
using cfg::TypeQuality;
using ZEL::Core::Utils::LocalTimeZone;

constexpr std::int32_t kSoul = 4005002;
constexpr std::int32_t kLingYu = 4005004;
constexpr std::int32_t kFixedDrop = 4005001;
constexpr std::int32_t kItemA = 900101;
constexpr std::int32_t kItemS = 900102;

cfg::RewardWeight Weight(TypeQuality q, std::int32_t value) {
  cfg::RewardWeight w;
  w.SetType(q);
  w.SetValue(value);
  return w;
}

// Builds a row whose per-minute yield is easy to multiply: 5 soul and 4 of the fixed drop, with a
// time cap of 600 seconds. The probabilities are left unset, so nothing random joins the pot
// unless a test raises them. The pass reward grows with the id: difficulty 3 gives 10 × 3 = 30.
std::shared_ptr<cfg::Plot::MysteryDifficultyCfg> Difficulty(std::int32_t id, std::vector<cfg::RewardWeight> weights) {
  auto row = std::make_shared<cfg::Plot::MysteryDifficultyCfg>();
  row->SetDifficultyId(id);
  row->SetGetSoul(5);
  row->SetLinYuNum(2);
  row->SetPropList({kFixedDrop});
  row->SetDropNumList({4});
  row->SetWeight(std::move(weights));
  row->SetLimitTime(600);
  row->SetPassReward({GameTest::Stack(kLingYu, 10 * id)});
  return row;
}

// Supplies a three-step ladder in which each difficulty draws a single quality: A, S, then SS.
// There are items for A and S but none for SS, which gives the tests a draw without candidates.
class MysteryTest : public GameTest::GameFixture {
 protected:
  void BuildConfig(GameTest::TestConfig& config) override {
    _rows.push_back(config.Add<cfg::Plot::MysteryDifficulty>(Difficulty(1, {Weight(TypeQuality::A, 100)})));
    _rows.push_back(config.Add<cfg::Plot::MysteryDifficulty>(Difficulty(2, {Weight(TypeQuality::S, 100)})));
    _rows.push_back(config.Add<cfg::Plot::MysteryDifficulty>(Difficulty(3, {Weight(TypeQuality::SS, 100)})));
    auto a = GameTest::ItemRow(kItemA, "甲", 9, 1);
    a->SetQuality(TypeQuality::A);
    config.Add<cfg::item::Item>(a);
    auto s = GameTest::ItemRow(kItemS, "乙", 9, 1);
    s->SetQuality(TypeQuality::S);
    config.Add<cfg::item::Item>(s);
    auto& v = config.Vertical();
    v.SetMysteryDiffcultMax(3);
    // Matches the 9 given to both item rows above, which makes them candidates for the random
    // item.
    v.SetMysteryDropItemTypeList({9});
    v.SetMysteryWatchAdAddTime(30);
    v.SetMysteryWatchAdAllCount(5);
    v.SetMysteryPromptlyNum(2);
    v.SetMysteryQuickDrawTime(60);
  }
  void TearDown() override {
    // The zone is static state shared by the whole process; without this, a zone set by one test
    // would shift midnight for the next.
    LocalTimeZone::Set("");
    GameFixture::TearDown();
  }

  // A model started from `record` (a first start without one) and its system.
  void Start(std::shared_ptr<MysteryData> record = nullptr) {
    _model = std::make_shared<MysteryModel>();
    _model->LoadFrom(std::move(record));
    _system = std::make_shared<MysterySystem>();
    // The system gets a raw pointer, so _model has to stay alive for as long as the system is
    // used.
    _system->Attach(_model.get());
  }
  // Runs the asynchronous roll to its end, so the pot can be checked on the next line.
  void Roll(std::int32_t minutes) { Await(_system->RandomByOneMinute(minutes)); }

  // Kept so that a test can change a row's probabilities after the configuration is built; Reload
  // then has to follow.
  std::vector<std::shared_ptr<cfg::Plot::MysteryDifficultyCfg>> _rows;
  std::shared_ptr<MysteryModel> _model;
  std::shared_ptr<MysterySystem> _system;
};

TEST_F(MysteryTest, FirstStartBeginsAtDifficultyOneWithTheClockRunning) {
  // Created before Start because the event it counts is sent during start-up.
  GameTest::EventRecorder<App::Runtime::RefreshMysteryEvent> restarts;
  Start();
  EXPECT_EQ(_model->CurDifficult, 1);
  EXPECT_DOUBLE_EQ(_model->OnHookUnixTime, Clock().Now());
  EXPECT_TRUE(_model->CurRewardDict.empty());
  EXPECT_EQ(_model->Count, 0);
  EXPECT_EQ(_model->WatchAdCount, 0);
  EXPECT_EQ(restarts.Count(), 1u);
  // The record written holds the repaired state.
  ASSERT_TRUE(_model->Record()->CurRewardDict.has_value());
  ASSERT_TRUE(_model->Record()->PassDifficultList.has_value());
  EXPECT_EQ(_model->Record()->CurDifficult, 1);
}

// The start value is one above the highest passed difficulty, held within 1 to 3. From 1 with 1
// and 5 passed, 5 + 1 = 6 is cut to 3; a single step up would have given 2. With 2 current and
// only 1 passed, nothing moves.
TEST_F(MysteryTest, StartUpMovesAPassedDifficultyUpWithinTheLadder) {
  struct Case {
    std::int32_t cur;
    std::vector<std::int32_t> passed;
    std::int32_t expected;
  } cases[] = {{0, {}, 1}, {2, {1}, 2}, {2, {1, 2}, 3}, {1, {1, 5}, 3}, {3, {1, 2, 3}, 3}};
  for (const auto& c : cases) {
    auto record = std::make_shared<MysteryData>();
    record->OnHookUnixTime = Clock().Now();
    record->CurDifficult = c.cur;
    record->PassDifficultList = c.passed;
    Start(record);
    EXPECT_EQ(_model->CurDifficult, c.expected) << "from " << c.cur;
  }
  EXPECT_TRUE(_model->IsPassMaxDiffCult());
}

// Minutes are rounded down: 119 seconds count as 1. After 5119 seconds the time shows the cap of
// 600, that is 10 minutes. Added time is kept in minutes while the limit is in seconds, so 30 more
// minutes make 600 + 1800 = 2400.
TEST_F(MysteryTest, ResearchTimeStopsAtTheCap) {
  Start();
  Clock().Advance(119);
  EXPECT_EQ(_system->GetOnHookTime(), std::make_pair(std::string("00:01:59"), 1));
  Clock().Advance(5000);
  EXPECT_EQ(_system->GetOnHookTime(), std::make_pair(std::string("00:10:00"), 10));
  _model->AddMinuteTime = 30;
  EXPECT_DOUBLE_EQ(_system->GetLimitTime(), 600 + 1800);
}

// Three minutes give 3 × 4 = 12 fixed drops and 3 × 5 = 15 soul, in the model and in the record
// alike. Rolling zero minutes must change nothing and must not save.
TEST_F(MysteryTest, RollsAddTheFixedDropsAndTheSoulEveryMinute) {
  Start();
  Roll(3);
  EXPECT_EQ(_model->AlreadyGetRewardMinute, 3);
  EXPECT_EQ(_model->CurRewardDict, (std::map<std::int32_t, std::int32_t>{{kFixedDrop, 12}, {kSoul, 15}}));
  EXPECT_EQ(_model->Record()->CurRewardDict->at(kSoul), 15);

  const int saves = _model->SaveCount();
  Roll(0);
  EXPECT_EQ(_model->AlreadyGetRewardMinute, 3);
  EXPECT_EQ(_model->SaveCount(), saves);
}

TEST_F(MysteryTest, CertainRollsGiveLingYuAndAnItemOfTheDrawnQuality) {
  _rows[0]->SetLinYuProbability(100);
  _rows[0]->SetRewardProbability(100);
  _rows[1]->SetRewardProbability(100);
  _rows[2]->SetRewardProbability(100);
  Reload();
  SeedRandom(7);
  Start();
  // With both probabilities at 100 each of the four minutes pays: 4 × 2 = 8 of the currency and 4
  // items. Difficulty 1 draws quality A alone, so kItemS must not appear.
  Roll(4);
  EXPECT_EQ(_model->CurRewardDict[kLingYu], 8);
  EXPECT_EQ(_model->CurRewardDict[kItemA], 4);
  EXPECT_EQ(_model->CurRewardDict.count(kItemS), 0u);

  // Difficulty 3 draws SS, which no candidate has: no item, the rest stands.
  auto record = std::make_shared<MysteryData>();
  record->OnHookUnixTime = Clock().Now();
  record->CurDifficult = 3;
  Start(record);
  Roll(2);
  EXPECT_EQ(_model->CurRewardDict, (std::map<std::int32_t, std::int32_t>{{kFixedDrop, 8}, {kSoul, 10}}));
}

// Items go in out of order to show that the rows are sorted: soul, then the other currency, then S
// ahead of A. Soul is added twice and has to merge into one row of 10.
TEST_F(MysteryTest, RewardRowsListTheCurrenciesFirstThenByQuality) {
  Start();
  _system->AddItems(kItemA, 1);
  _system->AddItems(kLingYu, 3);
  _system->AddItems(kItemS, 2);
  _system->AddItems(kSoul, 5);
  _system->AddItems(kSoul, 5);
  auto rows = _system->GetItemGainsDatas();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].itemID, kSoul);
  EXPECT_EQ(rows[0].itemCount, 10);
  EXPECT_EQ(rows[1].itemID, kLingYu);
  EXPECT_EQ(rows[2].itemID, kItemS);
  EXPECT_EQ(rows[3].itemID, kItemA);
  EXPECT_EQ(rows[3].quality, TypeQuality::A);

  GameTest::EventRecorder<App::Runtime::RefreshMysteryEvent> restarts;
  Clock().Advance(300);
  // Starts a new round: pot and rolled minutes go back to zero together with the clock. If the
  // minutes were kept, the next round's first minutes would count as already rolled.
  _model->SetOnHookTimeRefresh();
  EXPECT_TRUE(_model->CurRewardDict.empty());
  EXPECT_EQ(_model->AlreadyGetRewardMinute, 0);
  EXPECT_DOUBLE_EQ(_model->OnHookUnixTime, Clock().Now());
  EXPECT_EQ(restarts.Count(), 1u);
}

TEST_F(MysteryTest, AddTimeAdsStopAtThreeADayAndAtTheAllTimeLimit) {
  LocalTimeZone::Set("CST-8");
  Start();
  GameTest::EventRecorder<App::Runtime::WatchAdRewardRefreshEvent> refreshed;
  // Four attempts, of which the fourth is refused: 3 × 30 = 90 minutes added, and the refresh
  // event is sent for the three that counted.
  for (int i = 0; i < 4; ++i) _system->WatchAdReward();
  EXPECT_EQ(_model->AddMinuteTime, 90);
  EXPECT_EQ(_model->WatchAdCount, 3);
  EXPECT_EQ(refreshed.Count(), 3u);

  // A new day clears the daily counter, and two more ads bring the all-time total to 3 + 2 = 5,
  // the configured limit.
  Clock().Advance(24 * 3600);
  _model->RefreshWatchAd();
  _system->WatchAdReward();
  _system->WatchAdReward();
  EXPECT_EQ(_model->WatchAdAllCount, 5);
  // The all-time limit is reached: the daily counter is not reset again.
  Clock().Advance(24 * 3600);
  _model->RefreshWatchAd();
  EXPECT_EQ(_model->WatchAdCount, 2);
}

TEST_F(MysteryTest, QuickClaimsResetAtLocalMidnightWhenTheScreensOpen) {
  // 2024-03-01 12:00 UTC is 20:00 in UTC+8: the day ends four hours later.
  LocalTimeZone::Set("CST-8");
  Start();
  _model->Count = 2;
  // 14,399 seconds after 20:00 is 23:59:59 local time, the last second of the day. Two more
  // seconds give 00:00:01, and the count resets.
  Clock().Advance(3 * 3600 + 3599);
  _model->CheckNewDay();
  EXPECT_EQ(_model->Count, 2);
  Clock().Advance(2);
  _model->CheckNewDay();
  EXPECT_EQ(_model->Count, 0);
  EXPECT_DOUBLE_EQ(_model->QuickUnixTime, Clock().Now());

  // The same instants in UTC-5 are one local day.
  LocalTimeZone::Set("EST5");
  Start();
  _model->Count = 1;
  // The clock has moved on to 16:00:01 UTC, which is 11:00:01 here; an hour later it is still the
  // same local day, so the count stays.
  Clock().Advance(3600);
  _model->CheckNewDay();
  EXPECT_EQ(_model->Count, 1);
}

// The weights are cached in FinalRewardWeights, so stepping up must replace them as well as the
// number; stale weights would go on drawing the old quality.
TEST_F(MysteryTest, SteppingUpTheLadderUsesTheNewDifficultysWeights) {
  Start();
  ASSERT_EQ(_model->FinalRewardWeights.size(), 1u);
  EXPECT_EQ(_model->FinalRewardWeights[0].Type(), TypeQuality::A);
  _model->PassDifficultList.push_back(1);
  _model->UpDifficult();
  EXPECT_EQ(_model->CurDifficult, 2);
  EXPECT_EQ(_model->FinalRewardWeights[0].Type(), TypeQuality::S);
  EXPECT_EQ(_model->Record()->CurDifficult, 2);

  // The first call goes from 2 to 3, and the second must stay at 3, the top of the ladder.
  _model->UpDifficult();
  _model->UpDifficult();
  EXPECT_EQ(_model->CurDifficult, 3);
  EXPECT_EQ(_model->FinalRewardWeights[0].Type(), TypeQuality::SS);
  EXPECT_EQ(_system->GetPassRewardListByDifficult(3).at(0).Num(), 30);
}

// The pot as the rewards dialog got it: item id to count.
std::map<std::int32_t, std::int32_t> PotOf(const App::Runtime::View::GainsDialogViewParam& param) {
  std::map<std::int32_t, std::int32_t> pot;
  // Adds up rather than assigns, so an item split over several rows would still be compared by its
  // total.
  for (const auto& row : param.RewardList) pot[row.itemID] += row.itemCount;
  return pot;
}

std::int32_t Held(std::int32_t id) {
  auto* item = App::Runtime::ItemHelper::GetItem(id);
  // An item the player does not hold may come back as null, which counts as zero.
  return item == nullptr ? 0 : item->LeftNum();
}

// AlreadyGetRewardMinute remembers how far the pot has been rolled, and an opening adds the
// difference. At 150 and 170 seconds the whole minutes are both 2, so soul stays at 2 × 5 = 10.
// After 3770 seconds the cap of 600 allows 10 minutes in total.
TEST_F(MysteryTest, OpeningTheLabRollsOnlyTheMinutesNotRolledYet) {
  Start();
  Clock().Advance(150);
  Await(_system->OnLabOpened());
  EXPECT_EQ(_model->AlreadyGetRewardMinute, 2);
  Clock().Advance(20);  // still minute 2
  Await(_system->OnLabOpened());
  EXPECT_EQ(_model->AlreadyGetRewardMinute, 2);
  EXPECT_EQ(_model->CurRewardDict.at(kSoul), 10);
  Clock().Advance(3600);  // the cap (10 minutes) holds
  Await(_system->OnLabOpened());
  EXPECT_EQ(_model->AlreadyGetRewardMinute, 10);
}

TEST_F(MysteryTest, AClaimNeedsAWholeMinuteThenCreditsThePotAndRestartsTheClock) {
  Start();
  Clock().Advance(59);
  EXPECT_FALSE(_system->ClaimReward(nullptr));
  EXPECT_TRUE(Screens().gains.empty());

  // 59 + 61 = 120 seconds, exactly 2 minutes: 2 × 4 = 8 fixed drops and 2 × 5 = 10 soul. The lab
  // is opened before the claim so that these minutes are in the pot.
  Clock().Advance(61);
  Await(_system->OnLabOpened());
  int closed = 0;
  EXPECT_TRUE(_system->ClaimReward([&closed] { ++closed; }));
  ASSERT_EQ(Screens().gains.size(), 1u);
  const auto& dialog = *Screens().gains[0];
  EXPECT_FALSE(dialog.IsSort);
  EXPECT_EQ(PotOf(dialog), (std::map<std::int32_t, std::int32_t>{{kFixedDrop, 8}, {kSoul, 10}}));
  EXPECT_EQ(dialog.RewardList.front().itemID, kSoul);  // the currencies lead
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(Held(kSoul), 10);
  EXPECT_TRUE(_model->CurRewardDict.empty());
  EXPECT_EQ(_model->AlreadyGetRewardMinute, 0);
  EXPECT_DOUBLE_EQ(_model->OnHookUnixTime, Clock().Now());
}

// The 60 quick minutes are rolled into the same pot without being held to the 10-minute idle cap:
// (5 + 60) × 5 = 325 soul. With a daily limit of 2, the third claim returns false and opens no
// dialog.
TEST_F(MysteryTest, AQuickClaimAddsItsMinutesToThePotAndUsesOneOfTheDay) {
  LocalTimeZone::Set("CST-8");
  Start();
  Clock().Advance(5 * 60);
  Await(_system->OnLabOpened());
  EXPECT_TRUE(Await(_system->QuickClaimReward()));
  ASSERT_EQ(Screens().gains.size(), 1u);
  // 5 idle minutes and 60 quick ones, claimed together.
  EXPECT_EQ(PotOf(*Screens().gains[0]).at(kSoul), 65 * 5);
  EXPECT_EQ(_model->Count, 1);
  EXPECT_EQ(_system->QuickClaimsLeft(), 1);
  EXPECT_TRUE(_model->CurRewardDict.empty());
  EXPECT_TRUE(Await(_system->QuickClaimReward()));
  EXPECT_FALSE(Await(_system->QuickClaimReward()));
  EXPECT_EQ(Screens().gains.size(), 2u);
  EXPECT_EQ(_model->Record()->Count, 2);

  // The next day's first opening of the lab gives the day's claims back,
  // without a restart of the application.
  Clock().Advance(24 * 3600);
  Await(_system->OnLabOpened());
  EXPECT_EQ(_system->QuickClaimsLeft(), 2);
}

// Both are looked up by string, so the names given at registration have to match these exactly.
TEST_F(MysteryTest, RegistersItsRecordModelAndSystem) {
  App::Runtime::RegisterMystery();
  EXPECT_TRUE(App::Runtime::QXArchitecture::IsProvided("MysteryModel"));
  EXPECT_TRUE(App::Runtime::QXArchitecture::IsProvided("MysterySystem"));
}

}  // namespace
