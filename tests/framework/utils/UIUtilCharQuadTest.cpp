// Character quads of a text element, seen through a canvas scaled 2/3.
#include "framework/utils/UIUtil.h"
#include "platform/ui/UIText.h"
#include "tests/support/LayoutTestSupport.h"

using namespace LayoutTest;
using ZEL::Core::Utils::UIUtil;

namespace {

class CharQuadTest : public UiFixture {};

TEST_F(CharQuadTest, QuadsFollowTheTextAndTheCanvasScale) {
  auto* rt = AddRect("Line", rootRect);
  rt->SetSizeDelta({600, 100});
  auto* text = rt->sceneObject()->AddComponent<Engine::Text>();
  text->SetFontSize(40);
  text->SetAlignment(Engine::TextAlignment::UpperLeft);
  text->SetText("修仙a");  // two full-width characters and one half-width

  const auto q0 = UIUtil::GetCharQuadVertsInObjectSpaceUnscaledByCanvas(text, 0);
  const auto p0 = UIUtil::GetCharQuadVertsPositionsInObjectSpaceScaledByCanvas(text, 0);
  const auto p1 = UIUtil::GetCharQuadVertsPositionsInObjectSpaceScaledByCanvas(text, 1);
  ASSERT_TRUE(q0 && p0 && p1);
  const float scale = canvas->scaleFactor();
  ASSERT_NEAR(scale, 2.0f / 3.0f, 1e-4f);
  ExpectNear((*p0)[0], (*q0)[0].position / scale, "scaled by the canvas");
  // The second character starts one full-width advance (1 em) after the first.
  EXPECT_NEAR((*p1)[0].x - (*p0)[0].x, 40.0f, 1e-3f);
  // The left edge is vertices 0 and 3; the centre-left is their middle.
  const auto left = UIUtil::GetCharQuadCenterLeftPositionInWorldSpaceScaledByCanvas(text, 0);
  const auto centre = UIUtil::GetCharQuadCenterPositionInWorldSpaceScaledByCanvas(text, 0);
  ASSERT_TRUE(left && centre);
  ExpectNear(*left, rt->transform()->TransformPoint(((*p0)[0] + (*p0)[3]) * 0.5f), "centre-left");
  EXPECT_GT(centre->x, left->x);

  EXPECT_FALSE(UIUtil::GetCharQuadVertsInObjectSpaceUnscaledByCanvas(text, 3));  // past the text
  EXPECT_FALSE(UIUtil::GetCharQuadCenterPositionInObjectSpaceScaledByCanvas(text, -1));
}

}  // namespace
