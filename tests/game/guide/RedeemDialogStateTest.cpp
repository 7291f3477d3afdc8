// The tester's state of the redeem code's essence dialog, which nothing in
// the game opens: opened over the hub, the tester confirms it through the
// event system (the essence is credited) and hands back to the hub's state.
#include <gtest/gtest.h>

#include "game/core/userdata/UserDataManager.h"
#include "game/guide/AutoTest.h"
#include "game/views/hub/MainCityView.h"
#include "game/views/shop/RedeemCodeGetZhenyuanDialogView.h"
#include "tests/support/game/ScreenFixture.h"

namespace {

using namespace App::Runtime;

class RedeemDialogStateTest : public GameTest::ScreenFixture {};

TEST_F(RedeemDialogStateTest, TheTesterConfirmsTheDialogAndGoesBackToTheHub) {
  Start();
  ASSERT_NE(WaitFor<View::MainCityView>(), nullptr);
  const std::int32_t before = UserDataManager::Instance()->spiritData->SpiritPoint;
  auto p = std::make_shared<View::RedeemCodeGetZhenyuanParam>();
  p->zhenyuanCount = 30;
  ASSERT_NE(OpenAndWait<View::RedeemCodeGetZhenyuanDialogView>(p), nullptr);

  AutoTest tester(std::make_shared<SceneSurface>(), 1);
  tester.Start();
  bool confirmed = false;
  for (int frame = 0; frame < 3000 && !confirmed; ++frame) {
    Pump();
    tester.Tick(Engine::Time::deltaTime());
    confirmed = !IsOpen<View::RedeemCodeGetZhenyuanDialogView>();
    ASSERT_TRUE(tester.Stuck().empty()) << tester.Stuck();
  }
  ASSERT_TRUE(confirmed) << "the tester's state did not close the dialog; running state " << tester.RunningState();
  EXPECT_EQ(UserDataManager::Instance()->spiritData->SpiritPoint, before + 30);
  for (int frame = 0; frame < 600 && tester.RunningState() != 1; ++frame) {
    Pump();
    tester.Tick(Engine::Time::deltaTime());
  }
  EXPECT_EQ(tester.RunningState(), 1) << "the hub's state runs again";
}

}  // namespace
