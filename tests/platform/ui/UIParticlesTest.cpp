/*
 * Checks bursts of UI particles that fly along a curve, fade and report their landing, stepping
 * the world by 20 ms at a time.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UIParticles.h"
#include "tests/support/FreshWorld.h"

using namespace Engine;

namespace {

class UIParticlesTest : public ZelTest::FreshWorld {
 protected:
  void SetUp() override {
    FreshWorld::SetUp();
    auto o = SceneObject::Create("Sparks");
    o->AddComponent<RectTransform>();
    sparks = o->AddComponent<UIParticles>();
    // Start, control point and end of a quadratic curve; the end is not the middle point.
    sparks->SetPath({0, 0}, {100, 200}, {300, 0});
  }
  UIParticles* sparks = nullptr;
};

TEST_F(UIParticlesTest, ParticlesFlyTheCurveFadeAndLandOnce) {
  int landed = 0;
  sparks->SetFade(0.5f);
  sparks->Emit(3, 1.0f, [&] { ++landed; });
  EXPECT_EQ(sparks->flying(), 3);
  Step(25);  // 0.5 s
  for (int i = 0; i < 3; ++i) {
    const Vector2 p = sparks->PositionOf(i);
    // Halfway, x is 0.5 * 100 + 0.25 * 300 = 125 and y is 0.5 * 200 = 100.
    EXPECT_NEAR(p.x, 125.0f, 0.5f);  // (1-t)^2 p0 + 2(1-t)t p1 + t^2 p2 at t = 0.5
    EXPECT_NEAR(p.y, 100.0f, 0.5f);
  }
  Step(15);  // 0.8 s: 0.3 s into the last half, which fades
  const auto groups = sparks->sceneObject()->GetComponentsInChildren<CanvasGroup>();
  ASSERT_EQ(groups.size(), 3u);
  // Alpha falls from 1 to 0 over the fade, so it is 1 - 0.3 / 0.5 = 0.4 here.
  EXPECT_NEAR(groups[0]->alpha(), 0.4f, 0.01f);
  Step(11);
  EXPECT_EQ(sparks->flying(), 0);
  // The callback belongs to the burst, so three particles give one call.
  EXPECT_EQ(landed, 1);
  EXPECT_TRUE(sparks->sceneObject()->GetComponentsInChildren<CanvasGroup>().empty()) << "landed particles are hidden";
  // The next emission reuses them; intervals stagger the starts.
  sparks->SetInterval(0.2f);
  sparks->Emit(3, 0.5f, [&] { ++landed; });
  EXPECT_EQ(sparks->made(), 3);
  Step(5);  // 0.1 s: only the first has left
  EXPECT_EQ(sparks->sceneObject()->GetComponentsInChildren<CanvasGroup>().size(), 1u);
  // The third particle leaves at 0.4 s and lands at 0.9 s, within the 1.0 s stepped in all.
  Step(45);
  EXPECT_EQ(landed, 2);
}

TEST_F(UIParticlesTest, AHiddenEmitterHoldsItsParticlesAndCallsNothing) {
  int landed = 0;
  sparks->Emit(2, 0.2f, [&] { ++landed; });
  sparks->sceneObject()->SetActive(false);
  Step(50);
  EXPECT_EQ(landed, 0);
  sparks->sceneObject()->SetActive(true);
  // 0.22 s, just enough for the 0.2 s flight.
  Step(11);
  EXPECT_EQ(landed, 1);
  sparks->Emit(2, 0.2f, [&] { ++landed; });
  sparks->Clear();
  Step(20);
  EXPECT_EQ(landed, 1) << "cleared bursts never land";
  sparks->Emit(0, 1.0f, [&] { ++landed; });
  EXPECT_EQ(landed, 2) << "an empty emission is done at once";
}

}  // namespace
