/*
 * Exercises the ad boxes of the mall: their daily counts, the reset at local midnight, the
 * cool-down, weighted draws and opening several boxes with cards. The fixture puts a fake store,
 * recording screens and an activity model around a mall model and system, and Start runs the
 * model's start steps by hand before attaching the system. An opening goes through the system,
 * which lowers the model's count, saves to the store, raises an event and shows the rewards. The
 * last three tests leave Start aside and register the real models and systems, which read the same
 * fake store.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/ui/reddot/RedDotMananger.h"
#include "framework/utils/TimeUtil.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/activity/ActivityModel.h"
#include "game/systems/adbox/AdBoxEvents.h"
#include "game/systems/adbox/AdBoxRedDots.h"
#include "game/systems/mall/MallModel.h"
#include "game/systems/mall/MallStore.h"
#include "game/systems/mall/MallSystem.h"
#include "game/systems/reddot/RedDotSystem.h"
#include "tests/game/systems/mall/MallFixture.h"
#include "tests/support/game/GameFixture.h"

namespace {

using App::Runtime::ActivityModel;
using App::Runtime::AdBoxResetEvent;
using App::Runtime::ItemHelper;
using App::Runtime::MallModeData;
using App::Runtime::MallModel;
using App::Runtime::MallStore;
using App::Runtime::MallSystem;
using App::Runtime::WatchBoxAdSucEvent;
using cfg::AdBox::ADBoxType;
using ZEL::App::Config::ConfigManager;
using ZEL::Core::Utils::LocalTimeZone;
using Dict = std::map<std::int32_t, std::int32_t>;
using Pairs = std::vector<std::pair<std::int32_t, std::int32_t>>;

constexpr std::int32_t kGold = 4005001;
constexpr std::int32_t kLingYu = 4005004;
constexpr std::int32_t kActivity = 10000;
constexpr std::int32_t kCoolDown = 60;
// 2024-03-02 00:00 in UTC+8 (the clock starts at 2024-03-01 20:00 there).
constexpr std::int32_t kMidnightCst = 1709308800;

// The mall's record with the ad boxes' fields.
std::shared_ptr<MallModeData> Record(std::int32_t last, std::int32_t reset, Dict left) {
  auto record = std::make_shared<MallModeData>();
  record->BoxLastWatchAdTime = last;
  record->BoxAdResetTime = reset;
  *record->BoxWatchAdLeftNumDict = std::move(left);
  return record;
}

class AdBoxTest : public GameTest::GameFixture {
 protected:
  // The box ids double as the ADBoxType values that key the count dictionaries. Boxes 1 and 2
  // share UI type 1 and hold 6 openings a day between them; box 3 has UI type 2 and adds 2 more,
  // for 8 in all.
  void BuildConfig(GameTest::TestConfig& config) override {
    auto box = [&](std::int32_t id, ADBoxType type, std::int32_t ui, std::int32_t perDay, std::int32_t draws) {
      auto row = std::make_shared<cfg::AdBox::AdBoxSettingCfg>();
      row->SetID(id);
      row->SetType(type);
      row->SetUIType(ui);
      row->SetDayWatchTimes(perDay);
      row->SetGetTimes(draws);
      row->SetTotalWeight(999);  // replaced at start
      config.Add<cfg::AdBox::AdBoxSetting>(row);
    };
    box(1, ADBoxType::LingYu, 1, 3, 1);
    box(2, ADBoxType::Universal, 1, 3, 2);
    box(3, ADBoxType::Weapon, 2, 2, 1);
    auto reward = [](std::int32_t id, std::int32_t item, std::int32_t num, std::int32_t weight) {
      auto row = std::make_shared<cfg::AdBox::BoxRewardCfg>();
      row->SetID(id);
      row->SetItemID(item);
      row->SetRewardNum(num);
      row->SetWeight(weight);
      return row;
    };
    // Weights 1 and 3 sum to 4, so a draw gives kLingYu a quarter of the time. The differing
    // counts, 10 and 100, let a test work back from totals to the number of draws.
    config.Add<cfg::AdBox::LingYuBoxReward>(reward(1, kLingYu, 10, 1));
    config.Add<cfg::AdBox::LingYuBoxReward>(reward(2, kGold, 100, 3));
    // The same item twice: one entry with both counts.
    config.Add<cfg::AdBox::UniversalReward>(reward(1, kGold, 5, 1));
    config.Add<cfg::AdBox::UniversalReward>(reward(2, kGold, 5, 3));
    // Weights that sum to 0: the box opens and gives nothing.
    config.Add<cfg::AdBox::WeaponReward>(reward(1, kGold, 1, 0));
    config.Vertical().SetWatchBoxADCD(kCoolDown);

    auto activity = std::make_shared<cfg::ActivityCfg>();
    activity->SetID(kActivity);
    activity->SetReward({1, 2});
    activity->SetIsActive(true);
    config.Add<cfg::Activity>(activity);
  }
  void SetUp() override {
    GameFixture::SetUp();
    // POSIX zone strings count hours west of UTC, so CST-8 is UTC+8. Midnight depends on this
    // setting, which is why it is fixed before a model starts.
    LocalTimeZone::Set("CST-8");
    _activities.LoadFrom(nullptr);
    MallStore::SetCurrent(_store);
    MallTest::UseRecordingScreens(_screens);
  }
  void TearDown() override {
    // The system holds a raw pointer to the model, so it is destroyed first.
    _rules.reset();
    _state.reset();
    MallStore::SetCurrent(nullptr);
    LocalTimeZone::Set("");
    GameFixture::TearDown();
  }

  // The mall model's start (as its OnInit) from the store's record, a
  // first start without one, and the system over it.
  void Start() {
    // On a restart the old system must go before the model it points to is replaced.
    _rules.reset();
    _state = std::make_unique<MallModel>();
    // The activities are linked before the reset check below, because a reset that brings a new
    // day also restarts their progress.
    _state->SetActivityModel(&_activities);
    _state->LoadFrom(_store->record);
    _state->InitAdBoxTotalWeight();
    _state->UpdateBoxAdInfo();
    _state->CountBoxesForActivities();
    // A first start begins with a null record in the store; putting the model's record back gives
    // Saved() something to read and lets a later Start() load it again.
    _store->record = _state->Record();
    _rules = std::make_unique<MallSystem>();
    _rules->Attach(_state.get());
  }
  // Replaces the stored record and then starts from it, as if the game had been closed in that
  // state.
  void Start(std::shared_ptr<MallModeData> record) {
    _store->record = std::move(record);
    Start();
  }
  // Left() reads the live model and Saved() the store's record, so a test can tell a changed count
  // from a saved one.
  Dict Left() const { return _state->GetSafeBoxWatchAdLeftNumDict(); }
  Dict Saved() const { return *_store->record->BoxWatchAdLeftNumDict; }
  int Saves() const { return static_cast<int>(_store->saves.size()); }
  std::vector<std::shared_ptr<App::Runtime::View::GainsDialogViewParam>>& Gains() { return _screens->gains; }
  // An item the player does not hold has no entry, which counts as 0.
  static int Held(std::int32_t id) {
    const auto* item = ItemHelper::GetItem(id);
    return item == nullptr ? 0 : item->LeftNum();
  }

  std::shared_ptr<MallTest::FakeMallStore> _store = std::make_shared<MallTest::FakeMallStore>();
  std::shared_ptr<MallTest::RecordingScreens> _screens = std::make_shared<MallTest::RecordingScreens>();
  ActivityModel _activities;
  std::unique_ptr<MallModel> _state;
  std::unique_ptr<MallSystem> _rules;
};

// The clock stands at 20:00 local time, so the first reset falls four hours later. With no record,
// the counts come from each row's daily number: 3, 3 and 2.
TEST_F(AdBoxTest, FirstStartFillsEveryBoxAndResetsAtTheNextLocalMidnight) {
  Start();
  EXPECT_EQ(Left(), (Dict{{1, 3}, {2, 3}, {3, 2}}));
  EXPECT_EQ(_state->BoxAdResetTime, kMidnightCst);
  EXPECT_EQ(_state->GetAllBoxCount() - _state->GetAllBoxCurWatchADResidueCount(), 0);
  // The record holds the defaults; the activities count through the state.
  EXPECT_EQ(Saved(), (Dict{{1, 3}, {2, 3}, {3, 2}}));
  EXPECT_EQ(_store->record->BoxAdResetTime, kMidnightCst);
  EXPECT_EQ(_activities.TotalADTimes(), 0);
  // Every setting row's total weight is its table's sum, whatever was configured.
  std::vector<std::int32_t> totals;
  for (const auto& row : ConfigManager::Tables().AdBoxSetting().DataList()) totals.push_back(row->TotalWeight());
  EXPECT_EQ(totals, (std::vector<std::int32_t>{4, 4, 0}));
  EXPECT_EQ(_rules->GetRewardRemainingTime(), 6);  // UIType 1 only
}

// The new reset is the first local midnight after now, and the counts refill when it lies more
// than 12 hours (43200 s) after the old one. In UTC0 the next midnight is kMidnightCst + 28800: an
// old reset 43200 s before it keeps the counts, one 43201 s before it refills them. In EST5 now is
// just past 11:00, so midnight is 13 hours after the old reset and the counts refill.
TEST_F(AdBoxTest, DailyResetThresholds) {
  struct Case {
    const char* zone;
    std::int32_t oldReset;
    double now;
    std::int32_t newReset;
    bool refilled;
  } cases[] = {
      // Not due yet, and due only after the moment itself.
      {"CST-8", kMidnightCst, kMidnightCst - 1.0, kMidnightCst, false},
      {"CST-8", kMidnightCst, kMidnightCst + 0.0, kMidnightCst, false},
      // Midnight passed: the following midnight, counts back.
      {"CST-8", kMidnightCst, kMidnightCst + 1.0, kMidnightCst + 86400, true},
      // Days overdue: one refill, the next midnight after now.
      {"CST-8", kMidnightCst, kMidnightCst + 3 * 86400.0 + 5 * 3600, kMidnightCst + 4 * 86400, true},
      // The new reset 12 hours or less after the old one (a change of
      // zone): the moment moves, the counts stay.
      {"UTC0", kMidnightCst + 28800 - 43200, kMidnightCst + 1.0, kMidnightCst + 28800, false},
      {"UTC0", kMidnightCst + 28800 - 43201, kMidnightCst + 1.0, kMidnightCst + 28800, true},
      {"EST5", kMidnightCst, kMidnightCst + 1.0, kMidnightCst + 13 * 3600, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " now " + std::to_string(c.now));
    LocalTimeZone::Set(c.zone);
    Clock().Set(c.now);
    // The activities are seeded as finished in each round, since a refilling case clears them and
    // the fixture's model is shared by all the rounds.
    _activities.Activity[kActivity] = 1;
    _activities.IsDone = true;
    const int activitySaves = _activities.SaveCount();
    // The recorder must exist before Start, because the reset event is raised during the start
    // steps.
    GameTest::EventRecorder<AdBoxResetEvent> resets;
    Start(Record(0, c.oldReset, Dict{{1, 0}, {2, 1}, {3, 0}}));
    EXPECT_EQ(_state->BoxAdResetTime, c.newReset);
    EXPECT_EQ(_store->record->BoxAdResetTime, c.newReset);
    EXPECT_EQ(Left(), c.refilled ? (Dict{{1, 3}, {2, 3}, {3, 2}}) : (Dict{{1, 0}, {2, 1}, {3, 0}}));
    // A new day starts the activities again.
    EXPECT_EQ(_activities.IsDone, !c.refilled);
    EXPECT_EQ(_activities.Activity.at(kActivity), c.refilled ? 0 : 1);
    EXPECT_EQ(_activities.SaveCount(), activitySaves + (c.refilled ? 1 : 0));
    // The event follows the reset moment, not the refill: a change of zone that moves the moment
    // but keeps the counts still raises it, with IsNewDay false.
    const bool moved = c.newReset != c.oldReset;
    ASSERT_EQ(resets.Count(), moved ? 1u : 0u);
    if (moved) {
      EXPECT_EQ(resets.Last().BoxAdResetTime, c.newReset);
      EXPECT_EQ(resets.Last().IsNewDay, c.refilled);
    }
  }
}

// No restart happens here: the running model notices midnight when UpdateBoxAdInfo is called. It
// returns true just for the call that applies the reset; the next call finds the moment already a
// day ahead and returns false.
TEST_F(AdBoxTest, MidnightWhileRunningRefillsAtTheNextCheck) {
  Start();
  // 200 seconds before midnight leaves the reset not yet due, so the opening below lowers the
  // count to 2 and the later 3 can come only from the refill.
  Clock().Set(kMidnightCst - 200);
  ASSERT_TRUE(_rules->OnWatchBoxAdSuccess(ADBoxType::LingYu));
  EXPECT_FALSE(_state->UpdateBoxAdInfo());
  Clock().Set(kMidnightCst + 0.5);
  EXPECT_TRUE(_state->UpdateBoxAdInfo());
  EXPECT_EQ(_state->GetBoxADLeftNum(ADBoxType::LingYu), 3);
  EXPECT_EQ(_state->BoxAdResetTime, kMidnightCst + 86400);
  EXPECT_FALSE(_state->UpdateBoxAdInfo());
}

TEST_F(AdBoxTest, OpeningTakesOneCreditsTheDrawAndStartsTheSharedCoolDown) {
  Start();
  GameTest::EventRecorder<WatchBoxAdSucEvent> opened;
  ASSERT_TRUE(_rules->CheckIsCanWatchBoxAd(ADBoxType::Universal));
  const int saves = Saves();
  ASSERT_TRUE(_rules->OnWatchBoxAdSuccess(ADBoxType::Universal));
  EXPECT_EQ(_state->GetBoxADLeftNum(ADBoxType::Universal), 2);
  EXPECT_EQ(Saved().at(2), 2);
  // Crediting the items may save as well, so the test asks for at least one save and not an exact
  // number.
  EXPECT_GT(Saves(), saves);
  EXPECT_EQ(opened.Count(), 1u);
  EXPECT_EQ(_activities.TotalADTimes(), 1);
  // Two draws from weights 1 and 3 of one item: one entry with both counts,
  // credited, then shown by the rewards dialog.
  ASSERT_EQ(Gains().size(), 1u);
  EXPECT_EQ(Gains()[0]->items, (Pairs{{kGold, 10}}));
  EXPECT_FALSE(Gains()[0]->IsAddItems);
  EXPECT_EQ(Held(kGold), 10);

  // One opening blocks all three types, even those whose own counts are untouched. The block lasts
  // 59 seconds and ends exactly at 60.
  for (auto type : {ADBoxType::LingYu, ADBoxType::Universal, ADBoxType::Weapon})
    EXPECT_FALSE(_rules->CheckIsCanWatchBoxAd(type)) << static_cast<int>(type);
  Clock().Advance(kCoolDown - 1);
  EXPECT_FALSE(_rules->CheckIsCanWatchBoxAd(ADBoxType::LingYu));
  Clock().Advance(1);
  EXPECT_TRUE(_rules->CheckIsCanWatchBoxAd(ADBoxType::LingYu));
  EXPECT_FALSE(_rules->CheckIsCanWatchBoxAd(ADBoxType::Gift));  // not configured

  // Weights summing to 0: the opening is spent, nothing shown.
  ASSERT_TRUE(_rules->OnWatchBoxAdSuccess(ADBoxType::Weapon));
  EXPECT_EQ(_state->GetBoxADLeftNum(ADBoxType::Weapon), 1);
  EXPECT_EQ(Gains().size(), 1u);
  EXPECT_EQ(opened.Count(), 2u);
}

// A refused opening must leave no trace: counts, cool-down stamp, saves, events and dialogs stay
// as they were. The last case shows that the two checks differ: the test before the ad passes on
// counts and cool-down alone, while the opening itself also needs a setting row.
TEST_F(AdBoxTest, AnOpeningIsRefusedWithoutOpeningsLeftOrWithinTheCoolDown) {
  struct Case {
    const char* what;
    Dict left;
    bool recentOpening;
    ADBoxType type;
    bool canWatch;  // the test before the ad
  } cases[] = {
      {"no opening left", {{1, 0}, {2, 3}}, false, ADBoxType::LingYu, false},
      {"cool-down spent by another box during the ad", {{1, 3}, {2, 3}}, true, ADBoxType::LingYu, false},
      {"type without counts", {{1, 3}, {2, 3}}, false, ADBoxType::Gift, false},
      {"counts but no setting row", {{1, 3}, {4, 2}}, false, ADBoxType::Gift, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Start(Record(0, kMidnightCst, c.left));
    // Ten seconds ago is well inside the 60-second cool-down. It is set on the live model after
    // the start, as another box's opening would do.
    if (c.recentOpening) _state->BoxLastWatchAdTime = static_cast<std::int32_t>(Clock().Now()) - 10;
    // The values to compare are taken after Start and the stamp above, so its own changes and
    // saves do not count against the refused call.
    const Dict before = Left();
    const std::int32_t last = _state->BoxLastWatchAdTime;
    const int saves = Saves();
    GameTest::EventRecorder<WatchBoxAdSucEvent> opened;
    EXPECT_EQ(_rules->CheckIsCanWatchBoxAd(c.type), c.canWatch);
    EXPECT_FALSE(_rules->OnWatchBoxAdSuccess(c.type));
    EXPECT_EQ(Left(), before);
    EXPECT_EQ(_state->BoxLastWatchAdTime, last);
    EXPECT_EQ(Saves(), saves);
    EXPECT_EQ(opened.Count(), 0u);
    EXPECT_TRUE(Gains().empty());
  }
}

TEST_F(AdBoxTest, DrawsFollowTheWeights) {
  Start();
  const auto* rows = MallModel::GetBoxRewardCfgListByType(ADBoxType::LingYu);
  ASSERT_NE(rows, nullptr);
  // Arguments are the rows, the total weight to roll against and the number of draws. The result
  // lands in TempBoxRewards, which each call starts afresh: the checks below would fail if totals
  // carried over.
  _rules->GetBoxReward(rows, 4, 4000);
  // Weights 1 and 3: about a quarter of the draws give 灵玉.
  const double lingYu = _rules->TempBoxRewards().Get(kLingYu) / 10.0;
  const double gold = _rules->TempBoxRewards().Get(kGold) / 100.0;
  EXPECT_EQ(lingYu + gold, 4000);
  // Over 4000 draws the share's standard deviation is about 0.007, so 0.03 leaves more than four
  // deviations and a false failure is very rare.
  EXPECT_NEAR(lingYu / 4000, 0.25, 0.03);
  // A total above the rows' sum: some draws give nothing.
  _rules->GetBoxReward(rows, 8, 4000);
  const double drawn = _rules->TempBoxRewards().Get(kLingYu) / 10.0 + _rules->TempBoxRewards().Get(kGold) / 100.0;
  EXPECT_NEAR(drawn / 4000, 0.5, 0.03);
  // A zero total or zero draws empties the rewards left by the previous call, and so does a null
  // row list below.
  for (auto [total, times] : {std::pair{0, 5}, std::pair{4, 0}}) {
    _rules->GetBoxReward(rows, total, times);
    EXPECT_TRUE(_rules->TempBoxRewards().empty());
  }
  _rules->GetBoxReward(nullptr, 4, 3);
  EXPECT_TRUE(_rules->TempBoxRewards().empty());
}

// Cards open boxes of UI type 1, so type 3 keeps its 2 openings throughout. With 3 and 3 left and
// amount 4, the counts go 2,3 then 2,2 then 2,1 then 1,1. An amount above what is left, 7 against
// 6, is refused whole rather than opening the 6 there are.
TEST_F(AdBoxTest, MultiOpeningWithCardsTakesFromTheFullestBoxFirst) {
  struct Case {
    Dict left;
    std::int32_t amount;
    Dict after;
  } cases[] = {
      // Counts 3, 3 and amount 4 take types 1, 2, 2, 1.
      {{{1, 3}, {2, 3}, {3, 2}}, 4, {{1, 1}, {2, 1}, {3, 2}}},
      // The type just taken from stays first among equals.
      {{{1, 3}, {2, 2}, {3, 2}}, 2, {{1, 1}, {2, 2}, {3, 2}}},
      {{{1, 2}, {2, 3}, {3, 2}}, 3, {{1, 1}, {2, 1}, {3, 2}}},
      // All of them; more than there are; nothing.
      {{{1, 3}, {2, 3}, {3, 2}}, 6, {{1, 0}, {2, 0}, {3, 2}}},
      {{{1, 3}, {2, 3}, {3, 2}}, 7, {{1, 3}, {2, 3}, {3, 2}}},
      {{{1, 3}, {2, 3}, {3, 2}}, 0, {{1, 3}, {2, 3}, {3, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("amount " + std::to_string(c.amount));
    Start(Record(0, kMidnightCst, c.left));
    // The recording screens live as long as the fixture, so dialogs from the previous round are
    // dropped before counting.
    Gains().clear();
    GameTest::EventRecorder<WatchBoxAdSucEvent> opened;
    _rules->ConsumeSkipAdCardForReward(c.amount);
    EXPECT_EQ(Left(), c.after);
    const bool any = c.after != c.left;
    // A batch raises one event and one dialog however many boxes it opens.
    EXPECT_EQ(opened.Count(), any ? 1u : 0u);
    ASSERT_EQ(Gains().size(), any ? 1u : 0u);
    if (any) {
      EXPECT_EQ(Saved(), c.after);
      EXPECT_TRUE(_rules->TempBoxRewards().empty());
    }
  }
}

TEST_F(AdBoxTest, MultiOpeningOfEverythingGrantsOneDialogWithAllRewards) {
  Start(Record(0, kMidnightCst, Dict{{1, 1}, {2, 2}, {3, 2}}));
  _rules->ConsumeSkipAdCardForReward(3);
  EXPECT_EQ(Left(), (Dict{{1, 0}, {2, 0}, {3, 2}}));
  ASSERT_EQ(Gains().size(), 1u);
  // One opening of type 1 (one draw) and two of type 2 (two draws each, 5 gold each).
  std::int64_t gold = 0;
  std::int64_t lingYu = 0;
  for (const auto& [id, count] : Gains()[0]->items) (id == kGold ? gold : lingYu) += count;
  // The single draw of type 1 gives either 10 of kLingYu or 100 gold; the four draws of type 2
  // always give 20 gold. That leaves two possible totals: 10 with 20 gold, or none with 120 gold.
  EXPECT_TRUE((lingYu == 10 && gold == 20) || (lingYu == 0 && gold == 120)) << lingYu << " " << gold;
  // No cool-down is stamped by cards.
  EXPECT_EQ(_state->BoxLastWatchAdTime, 0);
}

// The second Start builds a new model from the stored record, so both values must have been saved
// by the opening. The cool-down still blocks another type after the restart.
TEST_F(AdBoxTest, CountsAndTheCoolDownSurviveARestart) {
  Start();
  ASSERT_TRUE(_rules->OnWatchBoxAdSuccess(ADBoxType::LingYu));
  const std::int32_t stamped = _state->BoxLastWatchAdTime;
  Start();  // from the record it saved
  EXPECT_EQ(_state->GetBoxADLeftNum(ADBoxType::LingYu), 2);
  EXPECT_EQ(_state->BoxLastWatchAdTime, stamped);
  EXPECT_FALSE(_rules->CheckIsCanWatchBoxAd(ADBoxType::Universal));
}

}  // namespace

namespace {

TEST_F(AdBoxTest, TheMallsStartAppliesADueResetThatTheActivitiesCount) {
  // The record goes straight into the fake store and the fixture's own model and system stay null;
  // the registered mall loads this record. Its reset is 10 seconds overdue and the next is a day
  // later, so the spent counts refill.
  _store->record = Record(0, kMidnightCst, Dict{{1, 0}, {2, 0}, {3, 0}});
  Clock().Set(kMidnightCst + 10);
  App::Runtime::RegisterActivity();
  App::Runtime::RegisterMall();
  auto& a = App::Runtime::QXArchitecture::Interface();
  auto* mall = a.GetModel<MallModel>();
  ASSERT_NE(mall, nullptr);
  EXPECT_EQ(mall->GetSafeBoxWatchAdLeftNumDict(), (Dict{{1, 3}, {2, 3}, {3, 2}}));
  EXPECT_EQ(mall->BoxAdResetTime, kMidnightCst + 86400);
  std::vector<std::int32_t> totals;
  for (const auto& row : ConfigManager::Tables().AdBoxSetting().DataList()) totals.push_back(row->TotalWeight());
  EXPECT_EQ(totals, (std::vector<std::int32_t>{4, 4, 0}));
  auto* activities = a.GetModel<ActivityModel>();
  ASSERT_NE(activities, nullptr);
  // If the activities had counted the spent boxes of the record, this would be 8 and not 0.
  EXPECT_EQ(activities->TotalADTimes(), 0);
  ASSERT_TRUE(a.GetSystem<MallSystem>()->OnWatchBoxAdSuccess(ADBoxType::LingYu));
  EXPECT_EQ(activities->TotalADTimes(), 1);
}

TEST_F(AdBoxTest, TheADBoxDotCountsTheOpeningsLeftAndFollowsOpenings) {
  App::Runtime::RegisterActivity();
  App::Runtime::RegisterMall();
  App::Runtime::RegisterRedDot();
  auto& a = App::Runtime::QXArchitecture::Interface();
  auto* dots = a.GetSystem<App::Runtime::RedDotSystem>();
  ASSERT_NE(dots, nullptr);
  auto* tree = ZEL::RedDot::Runtime::RedDotMananger::Instance();
  // The dot adds up all three boxes, 3 + 3 + 2, unlike GetRewardRemainingTime, which leaves out
  // box 3.
  EXPECT_EQ(tree->GetValue("ADBox"), 8);
  EXPECT_TRUE(dots->OnGetADBoxIsRedDot(3));
  EXPECT_TRUE(dots->AdBoxTimer().IsPending());  // the next midnight + 1 s
  ASSERT_TRUE(a.GetSystem<MallSystem>()->OnWatchBoxAdSuccess(ADBoxType::Weapon));
  // The test asks for no refresh: the opening itself brings the dot's value down from 8.
  EXPECT_EQ(tree->GetValue("ADBox"), 7);
}

// The adapter takes plain type numbers and reads the registered mall, so its answers change with
// the mall. A type without a count, such as 5, reads as 0.
TEST_F(AdBoxTest, TheRedDotsReadTheRunningMallsBoxes) {
  _store->record = Record(0, kMidnightCst, Dict{{1, 2}, {2, 0}, {3, 1}});
  App::Runtime::RegisterActivity();
  App::Runtime::RegisterMall();
  auto boxes = App::Runtime::MakeAdBoxRedDots();
  auto& a = App::Runtime::QXArchitecture::Interface();
  EXPECT_EQ(boxes->GetBoxADLeftNum(1), 2);
  EXPECT_EQ(boxes->GetBoxADLeftNum(2), 0);
  EXPECT_EQ(boxes->GetBoxADLeftNum(5), 0);
  EXPECT_DOUBLE_EQ(boxes->BoxAdResetTime(), kMidnightCst);
  int opened = 0;
  auto handle = boxes->ListenBoxOpened([&] { ++opened; });
  ASSERT_TRUE(a.GetSystem<MallSystem>()->OnWatchBoxAdSuccess(ADBoxType::LingYu));
  EXPECT_EQ(opened, 1);
  // The callback holds a reference to the local counter, so it is unregistered once the count has
  // been checked.
  handle->Unregister();
  // The timer's reset check: past midnight the counts are back.
  Clock().Set(kMidnightCst + 1);
  GameTest::EventRecorder<AdBoxResetEvent> resets;
  // The check goes through the adapter yet changes the mall itself: box 2 returns from 0 to 3 and
  // the reset moves on one day, with a single event.
  boxes->UpdateBoxAdInfo();
  EXPECT_EQ(boxes->GetBoxADLeftNum(2), 3);
  EXPECT_DOUBLE_EQ(boxes->BoxAdResetTime(), kMidnightCst + 86400);
  ASSERT_EQ(resets.Count(), 1u);
  EXPECT_TRUE(resets.Last().IsNewDay);
}

}  // namespace
