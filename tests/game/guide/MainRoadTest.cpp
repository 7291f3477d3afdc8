// The sample scripts play the game from its start through the screens: the
// hub, the chapter, the immortal and the heroine, the attribute split and a
// soul, the play screen's taps (with its battles and shops) to the end of the
// life (the end-of-life screen, or the time lapse of a life a plot kills),
// the collect, and the hub again. Every tap goes through the event system.
#include <gtest/gtest.h>

#include "framework/ui/core/UIViewInfoAttribute.h"
#include "game/guide/AutoTest.h"
#include "game/views/finish/FinishView.h"
#include "game/views/finish/TimeLapseView.h"
#include "game/views/hub/MainCityView.h"
#include "game/views/play/MainView.h"
#include "platform/core/FrameDriver.h"
#include "tests/game/views/life/LifeScreensFixture.h"

namespace {

using namespace App::Runtime;
using ZEL::Core::UI::UIViewRegistry;

class MainRoadTest : public LifeScreensTest::LifeScreensFixture, public ::testing::WithParamInterface<std::uint32_t> {
 protected:
  void SetUp() override {
    LifeScreensFixture::SetUp();
    // The real play screen instead of the stand-in.
    if (const auto* stand = UIViewRegistry::FindByName("MainView")) UIViewRegistry::Unregister(stand->type);
    UIViewRegistry::Register<View::MainView>();
  }
};

TEST_P(MainRoadTest, ALifeGoesFromTheHubBackToTheHubThroughTheScreens) {
  Start();
  ASSERT_NE(WaitFor<View::MainCityView>(), nullptr);
  AutoTest tester(std::make_shared<SceneSurface>(), GetParam());
  tester.Start();
  bool played = false, ended = false, back = false;
  int frames = 0;
  for (; frames < 20000 && !back; ++frames) {
    Pump();
    tester.Tick(Engine::Time::deltaTime());
    played = played || IsOpen<View::MainView>();
    // A life ends on the end-of-life screen or, killed by a plot, on the time lapse.
    ended = ended || IsOpen<View::FinishView>() || IsOpen<View::TimeLapseView>();
    back = ended && !IsOpen<View::FinishView>() && !IsOpen<View::TimeLapseView>() && tester.RunningState() == 1;
    ASSERT_LT(tester.IdleFrames(), 600) << "no screen of the scripts is open";
    ASSERT_EQ(tester.Stuck(), "");
  }
  EXPECT_TRUE(played);
  EXPECT_TRUE(ended) << "the life did not end; running state " << tester.RunningState();
  EXPECT_TRUE(back) << "not back at the hub after " << frames << " frames; running state " << tester.RunningState();
}

INSTANTIATE_TEST_SUITE_P(Seeds, MainRoadTest, ::testing::Values(1u, 2u));

}  // namespace
