/*
 * Checks two small components: one that keeps its object alive across a scene load, and one that
 * shows a smoothed frame time as text. The tests build scene objects, step simulated frames and
 * read back the text, its canvas and the target frame rate. That rate is global to the
 * application, so the fixture sets a known value and restores the old one afterwards.
 */
#include <gtest/gtest.h>

#include "framework/components/DontDestroy.h"
#include "framework/components/FPSDisplay.h"
#include "platform/Engine.h"
#include "platform/ui/UIText.h"

using namespace Engine;
using ZEL::Components::Common::DontDestroy;
using ZEL::Components::Common::FPSDisplay;

namespace {

class CommonComponentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    // Differs from the 60 that FPSDisplay sets, so the tests can tell whether it changed the rate.
    Application::SetTargetFrameRate(30);
  }
  void TearDown() override {
    FrameDriver::Reset();
    Application::SetTargetFrameRate(_oldFrameRate);
  }
  // Initialised when the fixture is constructed, before SetUp runs, so it holds the rate from
  // before the test.
  int _oldFrameRate = Application::targetFrameRate();
};

Canvas* MakeCanvas(const std::string& name, RenderMode mode) {
  auto o = SceneObject::Create(name);
  o->AddComponent<RectTransform>();
  auto* c = o->AddComponent<Canvas>();
  c->SetRenderMode(mode);
  return c;
}

}  // namespace

TEST_F(CommonComponentsTest, DontDestroyKeepsItsObjectAcrossSceneLoads) {
  auto kept = SceneObject::Create("Kept");
  auto child = SceneObject::Create("Child");
  child->SetParent(kept.get());
  // Placed on the child, yet the parent has to survive too.
  child->AddComponent<DontDestroy>();
  auto dropped = SceneObject::Create("Dropped");
  SceneManager::LoadScene("Next");
  FrameDriver::Step(0.0f);
  EXPECT_FALSE(IsNull(kept));
  EXPECT_FALSE(IsNull(child));
  EXPECT_TRUE(IsNull(dropped));
}

TEST_F(CommonComponentsTest, FpsDisplayMakesItsTextAndShowsTheSmoothedRate) {
  // Created first on purpose: taking simply the first canvas would pick this one.
  MakeCanvas("World", RenderMode::WorldSpace);
  Canvas* screen = MakeCanvas("Screen", RenderMode::ScreenSpaceCamera);
  auto o = SceneObject::Create("Fps");
  auto* fps = o->AddComponent<FPSDisplay>();
  FrameDriver::Step(0.1f);  // frame 1: starts
  EXPECT_EQ(Application::targetFrameRate(), 60);
  Text* text = fps->text();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->sceneObject()->name(), "FPSDisplay");
  EXPECT_EQ(text->transform()->parent(), screen->transform());  // the screen-space canvas, not the first
  auto* rect = static_cast<RectTransform*>(text->transform());
  EXPECT_EQ(rect->anchorMin(), Vector2::zero);
  EXPECT_EQ(rect->anchorMax(), Vector2::one);
  EXPECT_EQ(text->alignment(), TextAlignment::UpperCenter);
  EXPECT_EQ(text->fontSize(), 15);
  EXPECT_EQ(text->color(), Color::white);
  EXPECT_FALSE(text->supportRichText());
  EXPECT_FALSE(text->raycastTarget());

  EXPECT_EQ(text->text(), "");
  FrameDriver::Step(0.1f);
  // Each frame adds a tenth of the gap to the real 0.1 s: 0.01, then 0.01 + 0.009 = 0.019, then
  // 0.019 + 0.0081 = 0.0271. That prints as 27.1 ms, and 1 / 0.0271 rounds to 37 fps.
  FrameDriver::Step(0.1f);  // frame 3: 0.01, 0.019, 0.0271 s
  EXPECT_NEAR(fps->deltaTime(), 0.0271f, 1e-6f);
  EXPECT_EQ(text->text(), "27.1 ms (37 fps)");
  FrameDriver::Step(0.1f);  // only every third frame
  EXPECT_EQ(text->text(), "27.1 ms (37 fps)");
}

TEST_F(CommonComponentsTest, FpsDisplayUsesItsOwnTextOrAnyCanvasOrNone) {
  auto o = SceneObject::Create("Fps");
  auto* fps = o->AddComponent<FPSDisplay>();
  // Set before the first step, because the component changes the rate when it starts.
  fps->setTargetFPSTo60 = false;
  FrameDriver::Step(0.02f);  // no canvas: nothing to show, nothing fails
  EXPECT_EQ(fps->text(), nullptr);
  EXPECT_EQ(Application::targetFrameRate(), 30);

  Canvas* world = MakeCanvas("World", RenderMode::WorldSpace);
  auto second = SceneObject::Create("Fps2");
  auto* fallback = second->AddComponent<FPSDisplay>();
  auto third = SceneObject::Create("Fps3");
  auto* own = third->AddComponent<Text>();
  auto* given = third->AddComponent<FPSDisplay>();
  given->SetText(own);
  FrameDriver::Step(0.02f);
  ASSERT_NE(fallback->text(), nullptr);
  EXPECT_EQ(fallback->text()->transform()->parent(), world->transform());
  EXPECT_EQ(given->text(), own);
  // Just the fallback's text was added. The display with its own text made none, and the one that
  // started without a canvas did not add one later.
  EXPECT_EQ(world->transform()->childCount(), 1);
}
