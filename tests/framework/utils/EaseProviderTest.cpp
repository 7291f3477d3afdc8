/*
 * Samples the easing functions that EaseProvider::Get returns for an Ease value. One test sweeps
 * the values 0 to 30 for their ends, one compares chosen points with worked-out results, and the
 * others cover exact ends, input outside 0 to 1 and values that name no curve. At joins the lookup
 * and the call, so a failure may come from either.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "framework/utils/EaseProvider.h"

namespace {

using ZEL::Utils::Provider::Ease;
using ZEL::Utils::Provider::EaseProvider;

float At(Ease e, float t) { return EaseProvider::Get(e)(t); }

TEST(EaseProviderTest, EveryCurveRunsFromZeroToOne) {
  for (int v = 0; v <= 30; ++v) {
    auto e = static_cast<Ease>(v);
    // The ends are compared with a tolerance because some curves miss them by a rounding error:
    // OutBack gives slightly less than 0 at t = 0.
    EXPECT_NEAR(At(e, 0.0f), 0.0f, 1e-5f) << "curve " << v;
    EXPECT_NEAR(At(e, 1.0f), 1.0f, 1e-5f) << "curve " << v;
  }
}

struct Point {
  Ease ease;
  float t;
  float expected;
};

TEST(EaseProviderTest, ValuesAlongTheCurves) {
  // The figures can be worked by hand. InCirc at 0.6 is 1 - sqrt(1 - 0.36) = 0.2, and InExpo at
  // 0.5 is 2^(10 * (0.5 - 1)) = 0.03125. InBounce mirrors OutBounce: 1 - 0.71875 = 0.28125.
  // OutBounce already touches 1 at 4/11, 8/11 and 0.9.
  const Point points[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InBack, 0.5f, -0.375f},
      {Ease::OutBack, 0.5f, 1.375f},
      {Ease::InOutBack, 0.25f, -0.1875f},
      {Ease::OutBounce, 0.5f, 0.71875f},
      {Ease::OutBounce, 4.0f / 11.0f, 1.0f},
      {Ease::OutBounce, 8.0f / 11.0f, 1.0f},
      {Ease::OutBounce, 0.9f, 1.0f},
      {Ease::InBounce, 0.5f, 0.28125f},
      {Ease::InOutBounce, 0.5f, 0.5f},
      {Ease::InCirc, 0.6f, 0.2f},
      {Ease::OutCirc, 0.4f, 0.8f},
      {Ease::InOutCirc, 0.5f, 0.5f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InOutCubic, 0.75f, 0.9375f},
      {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InOutExpo, 0.25f, 0.015625f},
      {Ease::InOutExpo, 0.75f, 0.984375f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.5f, 0.5f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuart, 0.5f, 0.9375f},
      {Ease::InOutQuart, 0.25f, 0.03125f},
      {Ease::InOutQuart, 0.75f, 0.96875f},
      {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InOutQuint, 0.75f, 0.984375f},
      {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
      {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
      {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InElastic, 0.5f, std::sin(20.420353f * 0.5f) * 0.03125f},
      {Ease::OutElastic, 0.5f, std::sin(-20.420353f * 1.5f) * 0.03125f + 1.0f},
      {Ease::InOutElastic, 0.5f, 1.0f + 0.5f * std::sin(-20.420353f)},
  };
  for (const auto& p : points) {
    EXPECT_NEAR(At(p.ease, p.t), p.expected, 2e-6f)
        << "curve " << static_cast<int>(p.ease) << " at " << p.t;
  }
}

TEST(EaseProviderTest, ExactEndsAndUnclampedInput) {
  // The plain power would give 2^-10, about 0.00098, at t = 0, so the exponential curves have to
  // hit their ends exactly and are compared without a tolerance.
  EXPECT_EQ(At(Ease::InExpo, 0.0f), 0.0f);
  EXPECT_EQ(At(Ease::OutExpo, 1.0f), 1.0f);
  EXPECT_EQ(At(Ease::InOutExpo, 0.0f), 0.0f);
  EXPECT_EQ(At(Ease::InOutExpo, 1.0f), 1.0f);
  EXPECT_LT(At(Ease::OutBack, 0.0f), 0.0f);  // sin(pi) is not zero in float
  // Input is not clamped: 2 squared gives 4, and Linear returns -3 as it is.
  EXPECT_FLOAT_EQ(At(Ease::InQuad, 2.0f), 4.0f);
  EXPECT_FLOAT_EQ(At(Ease::Linear, -3.0f), -3.0f);
}

TEST(EaseProviderTest, UnknownValuesGiveTheIdentity) {
  for (int v : {-1, 0, 31, 1000}) {
    auto f = EaseProvider::Get(static_cast<Ease>(v));
    ASSERT_TRUE(f);
    EXPECT_EQ(f(0.37f), 0.37f) << v;
  }
}

}  // namespace
