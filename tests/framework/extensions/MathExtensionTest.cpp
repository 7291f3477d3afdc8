/*
 * Checks arithmetic helpers for the complement to 1, range tests, remapping, interpolation and
 * sign change. The complement rejects input outside 0 to 1, whereas the interpolating helpers
 * carry on past their ends.
 */
#include "framework/extensions/MathExtension.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

using namespace ZEL::Core::Extensions;

TEST(MathExtension, ComplementAcceptsOnlyZeroToOne) {
  struct Case {
    float value;
    float expected;
  } cases[] = {{0.25f, 0.75f}, {0.0f, 1.0f}, {1.0f, 0.0f}};
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(MathExtension::Complement(c.value), c.expected) << c.value;
    EXPECT_DOUBLE_EQ(MathExtension::Complement(static_cast<double>(c.value)), c.expected) << c.value;
  }
  // Infinity is rejected like other values above 1, but NaN, tested after the loop, raises no
  // error and comes back as NaN.
  for (const float bad : {1.5f, -0.01f, std::numeric_limits<float>::infinity()}) {
    try {
      MathExtension::Complement(bad);
      ADD_FAILURE() << "no error for " << bad;
    } catch (const ArgumentOutOfRangeError& e) {
      EXPECT_EQ(e.ParamName(), "value");
      EXPECT_EQ(e.Message(), "Expects value between in range 0 to 1.");
    }
  }
  EXPECT_TRUE(std::isnan(MathExtension::Complement(std::nanf(""))));
}

TEST(MathExtension, RangesAndInterpolation) {
  EXPECT_TRUE(MathExtension::InRange(5, 5, 5));
  EXPECT_FALSE(MathExtension::InRange(4, 5, 6));
  EXPECT_FALSE(MathExtension::InRange(7, 5, 6));
  EXPECT_FLOAT_EQ(MathExtension::Map(5, 0, 10, 100, 200), 150.0f);
  EXPECT_FLOAT_EQ(MathExtension::Map(20, 0, 10, 100, 200), 300.0f);  // not clamped
  EXPECT_FLOAT_EQ(MathExtension::Normalize(15, 10, 20), 0.5f);
  // The range 2..2 has no width, so the quotient is -1 / 0, which is infinite in floating point.
  EXPECT_TRUE(std::isinf(MathExtension::Normalize(1, 2, 2)));
  EXPECT_DOUBLE_EQ(MathExtension::Lerp(10, 20, 1.5f), 25.0);  // not clamped
  // INT_MIN has no positive counterpart in int, so it comes back unchanged.
  EXPECT_EQ(MathExtension::Inverse(INT_MIN), INT_MIN);
  EXPECT_EQ(MathExtension::Inverse(7), -7);
  EXPECT_FLOAT_EQ(MathExtension::Inverse(2.5f), -2.5f);
}
