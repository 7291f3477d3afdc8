// The tribulation popups: the scene that closes itself after 2.5 s of game
// time and is not replayed while open, and the question before the
// tribulation dungeon, also at the top period.
#include <gtest/gtest.h>

#include "game/views/plotshop/RobSureView.h"
#include "game/views/plotshop/RobberyEventView.h"
#include "game/views/plotshop/PlotShopViews.h"
#include "platform/core/FrameDriver.h"
#include "tests/game/views/plotshop/LifeOnPlayScreen.h"

namespace {

using namespace App::Runtime;
using View::RobberyEventView;
using View::RobberyEventViewParam;
using View::RobSureView;
using View::RobSureViewParam;

class TribulationPopupsTest : public PlotShopTest::LifeOnPlayScreen {
 protected:
  void SetUp() override {
    LifeOnPlayScreen::SetUp();
    OpenPlayScreen();
  }
  static void SetPeriod(std::int32_t id) { RunState().PromotionCtrl().SetPeriod(id, false); }
  std::shared_ptr<RobSureView> Ask(int& sure, int& cancel) {
    auto p = std::make_shared<RobSureViewParam>();
    p->sureAction = [&sure] { ++sure; };
    p->cancelAction = [&cancel] { ++cancel; };
    return OpenAndWait<RobSureView>(p);
  }
};

TEST_F(TribulationPopupsTest, TheSceneClosesAfterTwoAndAHalfSecondsOfGameTimeAndIsNotReplayed) {
  auto p = std::make_shared<RobberyEventViewParam>();
  p->soundName = "Sound/tribulation_1";
  auto scene = OpenAndWait<RobberyEventView>(p);
  ASSERT_NE(scene, nullptr);
  EXPECT_TRUE(scene->IsPlaying());
  // A second rise while it shows plays nothing more.
  OpenAndWait<RobberyEventView>(p);
  EXPECT_EQ(scene->SoundsPlayed(), 1);
  // Game time stands still at time scale 0.
  Engine::Time::SetTimeScale(0.0f);
  Pump(300);
  EXPECT_TRUE(IsOpen<RobberyEventView>());
  Engine::Time::SetTimeScale(1.0f);
  Pump(60 * 2 + 20);  // 2.33 s of the 2.5
  EXPECT_TRUE(IsOpen<RobberyEventView>());
  Pump(20);
  EXPECT_FALSE(IsOpen<RobberyEventView>());
  EXPECT_FALSE(scene->IsPlaying());
}

TEST_F(TribulationPopupsTest, APeriodRiseShowsTheScene) {
  SetPeriod(1002);
  Pump(5);
  EXPECT_TRUE(IsOpen<RobberyEventView>());
}

TEST_F(TribulationPopupsTest, TheQuestionShowsBothPeriodsAndEachButtonAnswersOnce) {
  SetPeriod(1001);
  int sure = 0, cancel = 0;
  auto ask = Ask(sure, cancel);
  ASSERT_TRUE(ask->IsShowOK());
  EXPECT_EQ(ask->Elements()->CurPeriod->text(), "凡人境");
  EXPECT_EQ(ask->Elements()->NextPeriod->text(), "通灵境");
  Tap(ask->Elements()->btnSure, 20);
  EXPECT_EQ(sure, 1);
  EXPECT_FALSE(IsOpen<RobSureView>());
  ask = Ask(sure, cancel);
  Tap(ask->Elements()->btnCancel, 20);
  EXPECT_EQ(cancel, 1);
  EXPECT_EQ(sure, 1);
  EXPECT_FALSE(IsOpen<RobSureView>());
}

TEST_F(TribulationPopupsTest, AtTheTopPeriodTheQuestionCanStillBeClosedAndThePlayScreenDoesNotAsk) {
  SetPeriod(1004);
  ASSERT_TRUE(RunState().PromotionCtrl().IsMaxLvl());
  int sure = 0, cancel = 0;
  auto ask = Ask(sure, cancel);
  EXPECT_FALSE(ask->IsShowOK());
  EXPECT_EQ(ask->Elements()->CurPeriod->text(), "灵主境");
  Tap(ask->Elements()->btnSure, 20);
  EXPECT_EQ(sure, 0);
  EXPECT_TRUE(IsOpen<RobSureView>());
  Tap(ask->Elements()->btnCancel, 20);
  EXPECT_EQ(cancel, 1);
  EXPECT_FALSE(IsOpen<RobSureView>());
  // The play screen raises no question there.
  play->ShowEnterDJFubenUI();
  Pump(10);
  EXPECT_FALSE(IsOpen<RobSureView>());
}

}  // namespace
