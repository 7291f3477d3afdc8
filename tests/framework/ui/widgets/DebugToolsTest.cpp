/*
 * Exercises several small debugging widgets: the frame and memory overlay, the component that
 * switches raw images off, the opener that takes a view's name from a text, and the line drawing.
 * The component tests build their objects under the fixture's root and advance time by hand, so
 * anything done per frame or per second shows only after a step. The line test needs no scene, but
 * works on a list shared by the whole program.
 */
#include <gtest/gtest.h>

#include "framework/ui/widgets/DisableRawImages.h"
#include "framework/ui/widgets/Drawing.h"
#include "framework/ui/widgets/OpenTestUI.h"
#include "framework/ui/widgets/UIFrameShowComponent.h"
#include "platform/Engine.h"
#include "platform/ui/RawImage.h"
#include "tests/support/LayoutTestSupport.h"

using namespace ZEL::Core::UI::Widgets;

namespace {

using App::Runtime::View::UIFrameShowComponent;

class DebugToolsTest : public LayoutTest::UiFixture {
 protected:
  // The root stays inactive while the component is added and its public fields are filled, so that
  // it comes to life with its buttons and texts already in place. Activating the root must
  // therefore remain the last step.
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

TEST_F(DebugToolsTest, FrameLineOnceASecond) {
  // The line shows 1000 / fps with one decimal: 1000 / 60 = 16.67 becomes 16.7, while 1000 / 50 is
  // written as 20 without a trailing ".0".
  EXPECT_EQ(UIFrameShowComponent::FormatFrameLine(60), "60 FPS 16.7ms");
  EXPECT_EQ(UIFrameShowComponent::FormatFrameLine(50), "50 FPS 20ms");
  UIFrameShowComponent* c = BuildOverlay();
  EXPECT_EQ(c->TextShowMemory->text(), "已使用内存：");
  // 29 frames of 1/30 s make about 0.97 s, so the first full second is not over and the line must
  // not be there yet.
  for (int i = 0; i < 29; ++i) Engine::FrameDriver::Step(1.0f / 30);
  EXPECT_NE(c->TextShowFrame->text(), "30 FPS 33.3ms");
  Engine::FrameDriver::Step(1.0f / 30);
  Engine::FrameDriver::Step(0.001f);  // float sums of 1/30 may fall short of 1
  // Depending on rounding, the second closes with the 30th frame or with the tiny extra one, which
  // then counts as the 31st: 1000 / 31 = 32.3 ms.
  EXPECT_TRUE(c->TextShowFrame->text() == "30 FPS 33.3ms" || c->TextShowFrame->text() == "31 FPS 32.3ms")
      << c->TextShowFrame->text();
}

TEST_F(DebugToolsTest, PanelToggleAndMemoryLine) {
  UIFrameShowComponent* c = BuildOverlay();
  // Three clicks leave the panel hidden and the fourth shows it, so the number of clicks matters
  // here.
  for (int i = 0; i < 3; ++i) c->ButtonOpen->onClick().Invoke();
  EXPECT_FALSE(c->goPerformance->activeSelf());
  c->ButtonOpen->onClick().Invoke();
  EXPECT_TRUE(c->goPerformance->activeSelf());
  // Despite its name, this button is the one that fills in the memory line.
  c->ButtonShowFps->onClick().Invoke();
  EXPECT_EQ(c->TextShowMemory->text(), "已占用内存：-1M");
}

TEST_F(DebugToolsTest, RawImagesBelowAreSwitchedOffWhenActive) {
  auto* root = LayoutTest::AddRect("Root", rootRect);
  // Added before there are any images below it, so it has to find them later, during a frame.
  root->sceneObject()->AddComponent<DisableRawImages>();
  auto* shown = LayoutTest::AddRect("Shown", root)->sceneObject()->AddComponent<Engine::RawImage>();
  auto* hiddenRect = LayoutTest::AddRect("Hidden", root);
  auto* hidden = hiddenRect->sceneObject()->AddComponent<Engine::RawImage>();
  hiddenRect->sceneObject()->SetActive(false);
  Engine::FrameDriver::Step(0.02f);
  EXPECT_FALSE(shown->enabled());
  // An image on an inactive object is passed over. It is caught in the frame after its object is
  // activated, which a single search at the start would miss.
  EXPECT_TRUE(hidden->enabled());
  hiddenRect->sceneObject()->SetActive(true);
  Engine::FrameDriver::Step(0.02f);
  EXPECT_FALSE(hidden->enabled());
}

TEST_F(DebugToolsTest, OpenTestWithUnknownNameOpensNothing) {
  auto* root = LayoutTest::AddRect("Tester", rootRect);
  auto* o = root->sceneObject()->AddComponent<OpenTestUI>();
  o->uiViewName = Engine::Share(root->sceneObject()->AddComponent<Engine::Text>());
  // Empty, blank, plain and fully qualified names all have to end in a false result.
  for (const char* name : {"", "  ", "NoSuchView", "App.Runtime.View.NoSuchView"}) {
    o->uiViewName->SetText(name);
    EXPECT_FALSE(o->OpenTestCilck()) << name;
  }
}

TEST(DrawingTest, LinesBecomeStretchedTurnedQuads) {
  // The lines collect in a static list, so it is emptied first to make the count of three hold,
  // and again at the end for whoever uses it next.
  Drawing::ClearLines();
  Drawing::DrawLine(Engine::Vector2(0, 0), Engine::Vector2(10, 0));
  // Runs from y 10 to y 0 with thickness 2, so its turn is -90 degrees.
  Drawing::DrawLine(Engine::Vector2(0, 10), Engine::Vector2(0, 0), Engine::Color::red, 2.0f);
  Drawing::DrawLine(Engine::Rect{1, 1, 0, 0});
  ASSERT_EQ(Drawing::Lines().size(), 3u);
  const Drawing::Line& h = Drawing::Lines()[0];
  EXPECT_FLOAT_EQ(h.angle, 0.0f);
  EXPECT_FLOAT_EQ(h.length, 10.0f);
  LayoutTest::ExpectNear(h.corners[0], {0, 0}, "top-left");
  LayoutTest::ExpectNear(h.corners[2], {10, 1}, "bottom-right: 10 long, 1 thick");
  EXPECT_EQ(h.color, Engine::Color::white);
  const Drawing::Line& up = Drawing::Lines()[1];
  EXPECT_NEAR(up.angle, -90.0f, 1e-4f);
  EXPECT_EQ(up.color, Engine::Color::red);
  LayoutTest::ExpectNear(up.corners[1], {-0.5f, 0}, "end of the upward line reaches y 0", 1e-4f);
  EXPECT_FLOAT_EQ(Drawing::Lines()[2].angle, 0.0f);  // no length: no turn
  EXPECT_NE(Drawing::lineTex(), nullptr);
  Drawing::ClearLines();
}

}  // namespace
