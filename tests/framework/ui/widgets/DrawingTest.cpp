/*
 * Checks how line requests are turned into recorded quads with a length, an angle, a colour and
 * four corners.
 */
#include "framework/ui/widgets/Drawing.h"

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "tests/support/LayoutTestSupport.h"

using namespace ZEL::Core::UI::Widgets;

namespace {

TEST(DrawingTest, LinesBecomeStretchedTurnedQuads) {
  Drawing::ClearLines();
  Drawing::DrawLine(Engine::Vector2(0, 0), Engine::Vector2(10, 0));
  // The quad is 10 long and 2 thick and reaches half a unit beyond the start on one side. Turned
  // by -90 degrees, that edge lies at x -0.5, which is why the corner checked below is not at x 0.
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
