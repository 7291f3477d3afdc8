#include "platform/ui/UITweens.h"

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "tests/support/FreshWorld.h"

using namespace Engine;

namespace {

class UITweensTest : public ZelTest::FreshWorld {};

TEST_F(UITweensTest, AnchoredMovesAndCanvasGroupFades) {
  // A drawer: slides its panel below the screen and fades out, in unscaled time.
  auto obj = SceneObject::Create("panel");
  auto* panel = obj->AddComponent<RectTransform>();
  auto* group = obj->AddComponent<CanvasGroup>();
  panel->SetAnchoredPosition(Vector2(30, 0));
  Time::SetTimeScale(0);
  Tweens::AnchorPosY(panel, -400, 0.5f).SetUnscaledTime().SetEase(Ease::Linear);
  Tweens::Fade(group, 0, 0.5f).SetUnscaledTime().SetEase(Ease::Linear);
  Step(2, 0.1f);
  EXPECT_NEAR(panel->anchoredPosition().y, -160, 1e-3);
  EXPECT_FLOAT_EQ(panel->anchoredPosition().x, 30);  // the other axis stays
  EXPECT_NEAR(group->alpha(), 0.6f, 1e-5f);
  Step(3, 0.1f);
  EXPECT_EQ(panel->anchoredPosition(), Vector2(30, -400));
  EXPECT_EQ(group->alpha(), 0.0f);

  Time::SetTimeScale(1);
  Tweens::AnchorPos(panel, Vector2(0, 0), 0.2f);
  Tweens::AnchorPosX(panel, 50, 0.2f);  // both run; the later one writes last
  Step(2, 0.1f);
  EXPECT_EQ(panel->anchoredPosition(), Vector2(50, 0));
  EXPECT_EQ(Tweens::Kill(panel), 0);
}

}  // namespace
