/*
 * Runs the activity model and system against a hand-set count of opened ad boxes, from loading a
 * record through claiming two stages to the reset of a new day. The fake counts reach the code
 * through a global seam, so a test makes progress just by raising the opened number. Claims go
 * through the system, which shows the gains on the recorded screens and moves the model on; the
 * model and its record are then read back.
 */
#include <gtest/gtest.h>

#include "App/Config/Gen/Tables.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/systems/activity/ActivityModel.h"
#include "tests/support/game/GameFixture.h"

namespace {

using App::Runtime::ActivityModel;
using App::Runtime::ActivitySystem;
using App::Runtime::ADTimes;

constexpr std::int32_t kActivity = 10000;
constexpr std::int32_t kRetired = 10001;

class FakeBoxes : public App::Runtime::Seams::IAdBoxCounts {
 public:
  std::int32_t GetAllBoxCount() override { return 10; }
  // Progress is the total less this residue: with opened at 3 the residue is 7, and 10 - 7 gives 3
  // openings.
  std::int32_t GetAllBoxCurWatchADResidueCount() override { return 10 - opened; }
  std::int32_t opened = 0;
};

class ActivityTest : public GameTest::GameFixture {
 protected:
  void BuildConfig(GameTest::TestConfig& config) override {
    auto add = [&](std::int32_t id, std::vector<std::int32_t> stages, bool active) {
      auto row = std::make_shared<cfg::ActivityCfg>();
      row->SetID(id);
      row->SetName("每日宝箱");
      row->SetReward(std::move(stages));
      row->SetIsActive(active);
      config.Add<cfg::Activity>(row);
    };
    add(kActivity, {1, 2}, true);
    add(kRetired, {1}, false);
    for (auto [id, times] : {std::pair{1, 3}, std::pair{2, 6}}) {
      auto stage = std::make_shared<cfg::ActivityRewardCfg>();
      stage->SetID(id);
      stage->SetTimesCondition(times);
      // Counts scale with the stage id, so a claim's count also tells its stage: 10 and 100 for
      // stage 1, 20 and 200 for stage 2.
      stage->SetItems({GameTest::Stack(4005004, 10 * id), GameTest::Stack(4005001, 100 * id)});
      config.Add<cfg::ActivityReward>(stage);
    }
  }
  void SetUp() override {
    GameFixture::SetUp();
    ::App::Runtime::Seams::AdBoxCounts::Set(_boxes);
  }
  // The seam is global and outlives the test object; left set, it would carry this test's boxes
  // into the next one.
  void TearDown() override {
    ::App::Runtime::Seams::AdBoxCounts::Set(nullptr);
    GameFixture::TearDown();
  }
  // A null record stands for a first start. The model is loaded before the system is attached to
  // it.
  void Start(std::shared_ptr<ADTimes> record = nullptr) {
    _model.LoadFrom(std::move(record));
    _system.Attach(&_model);
  }
  std::shared_ptr<FakeBoxes> _boxes = std::make_shared<FakeBoxes>();
  ActivityModel _model;
  ActivitySystem _system;
};

TEST_F(ActivityTest, StartKeepsStoredProgressOfActiveActivitiesOnly) {
  auto record = std::make_shared<ADTimes>();
  // Progress 1 means stage 1 is claimed, which makes stage 2 with its threshold of 6 current. The
  // inactive activity and 777, which has no config row, drop out on load.
  record->ActivityInfo = {{kActivity, 1}, {kRetired, 0}, {777, 3}};
  record->ActivityRewardInfo = {{kActivity, {true, false}}};
  record->isDone = false;
  Start(record);
  EXPECT_EQ(_model.Activity, (std::map<std::int32_t, std::int32_t>{{kActivity, 1}}));
  EXPECT_EQ(_model.ActivityRewardDatas.at(kActivity), (std::vector<bool>{true, false}));
  EXPECT_EQ(_model.GetCurActivityRewardCfgByActivityID(kActivity)->TimesCondition(), 6);
  EXPECT_EQ(_model.GetCurActivityRewardCfgByActivityID(kRetired), nullptr);
}

TEST_F(ActivityTest, StagesUnlockByBoxesOpenedAndEndTheDayDone) {
  Start();
  _system.InitResourceByActivityID(kActivity);
  ASSERT_EQ(_model.GetGainsItems().size(), 2u);
  _boxes->opened = 2;
  EXPECT_FALSE(_system.ClaimItem(kActivity, 4005004, 10));
  EXPECT_TRUE(Screens().gains.empty());

  _boxes->opened = 3;
  EXPECT_TRUE(_system.ClaimItem(kActivity, 4005004, 10));
  ASSERT_EQ(Screens().gains.size(), 1u);
  EXPECT_EQ(Screens().gains[0]->items, (std::vector<std::pair<std::int32_t, std::int32_t>>{{4005004, 10}}));
  EXPECT_FALSE(_model.IsDone);
  // The shop's progress now reads against the second stage.
  EXPECT_EQ(_model.GetCurActivityRewardCfgByActivityID(kActivity)->TimesCondition(), 6);
  // Three openings were enough for stage 1, but stage 2 needs 6.
  EXPECT_FALSE(_system.ClaimItem(kActivity, 4005001, 200));

  _boxes->opened = 6;
  EXPECT_TRUE(_system.ClaimItem(kActivity, 4005001, 200));
  EXPECT_TRUE(_model.IsDone);
  EXPECT_TRUE(_model.ConfirmGetRewardByActivityID(kActivity));
  // With both stages claimed, an item and count that match stage 2 are still refused, and the
  // dialogs stay at two.
  EXPECT_FALSE(_system.ClaimItem(kActivity, 4005004, 20));
  EXPECT_EQ(Screens().gains.size(), 2u);
  EXPECT_EQ(_model.Record()->ActivityInfo.at(kActivity), 2);
  EXPECT_TRUE(_model.Record()->isDone);

  // The ad boxes' new day starts the ladder again.
  _model.RefreshAdTimes(false);
  EXPECT_TRUE(_model.IsDone);
  _model.RefreshAdTimes(true);
  EXPECT_FALSE(_model.IsDone);
  EXPECT_EQ(_model.Activity.at(kActivity), 0);
  EXPECT_EQ(_model.Record()->ActivityRewardInfo.at(kActivity), (std::vector<bool>{false, false}));

  App::Runtime::RegisterActivity();
  EXPECT_TRUE(App::Runtime::QXArchitecture::IsProvided("ActivityModel"));
  EXPECT_TRUE(App::Runtime::QXArchitecture::IsProvided("ActivitySystem"));
}

}  // namespace
