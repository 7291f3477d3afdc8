/*
 * Tests a small overlay with a frame rate line, a memory line and a panel that can be toggled.
 * BuildOverlay wires buttons and texts while the object is inactive, then activates it so that
 * set-up finds them. The tests step frames or invoke button clicks and read the resulting texts
 * and active flag.
 */
#include "framework/ui/widgets/UIFrameShowComponent.h"

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "tests/support/LayoutTestSupport.h"

namespace {

using App::Runtime::View::UIFrameShowComponent;

class UIFrameShowComponentTest : public LayoutTest::UiFixture {
 protected:
  UIFrameShowComponent* BuildOverlay() {
    auto* root = LayoutTest::AddRect("Fps", rootRect);
    root->SetSizeDelta({100, 100});
    root->sceneObject()->SetActive(false);
    auto* c = root->sceneObject()->AddComponent<UIFrameShowComponent>();
    c->ButtonOpen = Engine::Share(LayoutTest::AddRect("Open", root)->sceneObject()->AddComponent<Engine::Button>());
    c->ButtonShowFps = Engine::Share(LayoutTest::AddRect("Mem", root)->sceneObject()->AddComponent<Engine::Button>());
    c->goPerformance = Engine::Share(LayoutTest::AddRect("Panel", root)->sceneObject());
    c->TextShowFrame = Engine::Share(LayoutTest::AddRect("Frame", c->goPerformance->transform())
                                         ->sceneObject()
                                         ->AddComponent<Engine::Text>());
    c->TextShowMemory = Engine::Share(LayoutTest::AddRect("Memory", c->goPerformance->transform())
                                          ->sceneObject()
                                          ->AddComponent<Engine::Text>());
    root->sceneObject()->SetActive(true);
    return c;
  }
};

TEST_F(UIFrameShowComponentTest, FrameLineOnceASecond) {
  // The frame time is 1000 divided by the rate, to one decimal: 1000 / 60 gives 16.7, while 1000 /
  // 50 gives 20 without a trailing ".0".
  EXPECT_EQ(UIFrameShowComponent::FormatFrameLine(60), "60 FPS 16.7ms");
  EXPECT_EQ(UIFrameShowComponent::FormatFrameLine(50), "50 FPS 20ms");
  UIFrameShowComponent* c = BuildOverlay();
  EXPECT_EQ(c->TextShowMemory->text(), "已使用内存：");
  // 29 frames make about 0.97 s, just short of the second after which the line is refreshed.
  for (int i = 0; i < 29; ++i) Engine::FrameDriver::Step(1.0f / 30);
  EXPECT_NE(c->TextShowFrame->text(), "30 FPS 33.3ms");
  Engine::FrameDriver::Step(1.0f / 30);
  Engine::FrameDriver::Step(0.001f);  // float sums of 1/30 may fall short of 1
  // If the extra short frame is needed to reach the second, 31 frames are counted, and 1000 / 31
  // gives 32.3 ms.
  EXPECT_TRUE(c->TextShowFrame->text() == "30 FPS 33.3ms" || c->TextShowFrame->text() == "31 FPS 32.3ms")
      << c->TextShowFrame->text();
}

TEST_F(UIFrameShowComponentTest, PanelToggleAndMemoryLine) {
  UIFrameShowComponent* c = BuildOverlay();
  // The panel starts visible, so an odd number of clicks leaves it hidden and the fourth shows it
  // again.
  for (int i = 0; i < 3; ++i) c->ButtonOpen->onClick().Invoke();
  EXPECT_FALSE(c->goPerformance->activeSelf());
  c->ButtonOpen->onClick().Invoke();
  EXPECT_TRUE(c->goPerformance->activeSelf());
  c->ButtonShowFps->onClick().Invoke();
  EXPECT_EQ(c->TextShowMemory->text(), "已占用内存：-1M");
}

}  // namespace
