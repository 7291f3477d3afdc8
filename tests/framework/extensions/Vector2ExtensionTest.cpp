/*
 * Checks the 2D vector helpers: setters that return a changed copy, rotation in degrees, and a
 * test for the unit square.
 */
#include "framework/extensions/Vector2Extension.h"

#include <gtest/gtest.h>

#include <type_traits>

using namespace ZEL::Core::Extensions;

TEST(Vector2Extension, SettersRotationAndTheUnitSquare) {
  const auto vi = Vector2Extension::SetX(Engine::Vector2Int{1, 2}, 5);
  // The integer vector must stay an integer vector and not turn into a float one.
  static_assert(std::is_same_v<decltype(vi), const Engine::Vector2Int>);
  EXPECT_EQ(vi, (Engine::Vector2Int{5, 2}));
  EXPECT_EQ(Vector2Extension::SetY(Engine::Vector2{1, 2}, 0.5f), (Engine::Vector2{1, 0.5f}));

  // Positive angles turn counterclockwise; rounding leaves x near zero, hence the tolerance.
  const Engine::Vector2 r = Vector2Extension::Rotate({1, 0}, 90);
  EXPECT_NEAR(r.x, 0.0f, 1e-6f);
  EXPECT_NEAR(r.y, 1.0f, 1e-6f);
  const Engine::Vector2 back = Vector2Extension::Rotate({0, 1}, -90);
  EXPECT_NEAR(back.x, 1.0f, 1e-6f);

  struct Case {
    Engine::Vector2 v;
    bool within;
  } cases[] = {{{1, 1}, true}, {{0, 0}, true}, {{0.5f, 0.5f}, true}, {{1.01f, 0.5f}, false},
               {{0.5f, 1.01f}, false}, {{-0.01f, 0.5f}, false}, {{0.5f, -0.01f}, false}};
  for (const auto& c : cases) EXPECT_EQ(Vector2Extension::IsWithin01(c.v), c.within) << c.v;
}
