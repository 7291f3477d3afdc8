/*
 * Maps an Ease value to a function object that wraps one of the stateless curve functions below.
 * The In curves start slowly, the Out curves are their mirror image, 1 - In(1 - t), and the InOut
 * curves squeeze both into the two halves of the range, meeting at 0.5. Some mirrors are written
 * out as expanded formulas, so a change to an In curve must be carried over to its Out and InOut
 * forms by hand.
 */
#include "framework/utils/EaseProvider.h"

#include "platform/math/Math.h"

namespace ZEL::Utils::Provider {

using Engine::Mathf;

namespace {
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
// Gives 3.25 full turns over 0..1, so the sine is 0 at the start and 1 at the end.
constexpr float kElasticFrequency = 20.420353f;  // 13 * pi / 2

float Pow2(float x) { return Mathf::Pow(2.0f, x); }
// Runs from 0 to 1 but dips below zero on the way: at 0.5 it is 0.125 - 0.5 = -0.375.
float BackShape(float f) { return f * f * f - f * Mathf::Sin(kPi * f); }
}  // namespace

EaseFunc EaseProvider::Get(Ease ease) {
  switch (ease) {
    case Ease::InBack: return EaseFunc(&InBack);
    case Ease::InBounce: return EaseFunc(&InBounce);
    case Ease::InCirc: return EaseFunc(&InCirc);
    case Ease::InCubic: return EaseFunc(&InCubic);
    case Ease::InElastic: return EaseFunc(&InElastic);
    case Ease::InExpo: return EaseFunc(&InExpo);
    case Ease::InQuad: return EaseFunc(&InQuad);
    case Ease::InQuart: return EaseFunc(&InQuart);
    case Ease::InQuint: return EaseFunc(&InQuint);
    case Ease::InSine: return EaseFunc(&InSine);
    case Ease::OutBack: return EaseFunc(&OutBack);
    case Ease::OutBounce: return EaseFunc(&OutBounce);
    case Ease::OutCirc: return EaseFunc(&OutCirc);
    case Ease::OutCubic: return EaseFunc(&OutCubic);
    case Ease::OutElastic: return EaseFunc(&OutElastic);
    case Ease::OutExpo: return EaseFunc(&OutExpo);
    case Ease::OutQuad: return EaseFunc(&OutQuad);
    case Ease::OutQuart: return EaseFunc(&OutQuart);
    case Ease::OutQuint: return EaseFunc(&OutQuint);
    case Ease::OutSine: return EaseFunc(&OutSine);
    case Ease::InOutBack: return EaseFunc(&InOutBack);
    case Ease::InOutBounce: return EaseFunc(&InOutBounce);
    case Ease::InOutCirc: return EaseFunc(&InOutCirc);
    case Ease::InOutCubic: return EaseFunc(&InOutCubic);
    case Ease::InOutElastic: return EaseFunc(&InOutElastic);
    case Ease::InOutExpo: return EaseFunc(&InOutExpo);
    case Ease::InOutQuad: return EaseFunc(&InOutQuad);
    case Ease::InOutQuart: return EaseFunc(&InOutQuart);
    case Ease::InOutQuint: return EaseFunc(&InOutQuint);
    case Ease::InOutSine: return EaseFunc(&InOutSine);
    // Ease::Linear has no case of its own and lands here together with unknown values.
    default: return EaseFunc(&Linear);
  }
}

float EaseProvider::Linear(float t) { return t; }
float EaseProvider::InBack(float t) { return BackShape(t); }
float EaseProvider::InBounce(float t) { return 1.0f - OutBounce(1.0f - t); }
// A quarter circle: 0.6 gives 1 - 0.8 = 0.2. The root needs t within -1..1.
float EaseProvider::InCirc(float t) { return 1.0f - Mathf::Sqrt(1.0f - t * t); }
float EaseProvider::InCubic(float t) { return t * t * t; }
float EaseProvider::InElastic(float t) { return Mathf::Sin(kElasticFrequency * t) * Pow2(10.0f * (t - 1.0f)); }
// The power alone would start at 2^-10, about 0.001, so an input near 0 is returned as it is to
// make the curve start at 0.
float EaseProvider::InExpo(float t) { return Mathf::Approximately(t, 0.0f) ? t : Pow2(10.0f * (t - 1.0f)); }
float EaseProvider::InQuad(float t) { return t * t; }
float EaseProvider::InQuart(float t) { return t * t * t * t; }
float EaseProvider::InQuint(float t) { return t * t * t * t * t; }
float EaseProvider::InSine(float t) { return Mathf::Sin((t - 1.0f) * kHalfPi) + 1.0f; }

float EaseProvider::OutBack(float t) {
  float f = 1.0f - t;
  return 1.0f - BackShape(f);
}

// Four parabolas that meet at height 1, near t = 4/11, 8/11 and 0.9. Between those points the
// curve dips to about 0.7, 0.91 and 0.973, which makes the shrinking bounces. The limits and
// coefficients belong together; changing one alone makes the curve jump.
float EaseProvider::OutBounce(float t) {
  if (t < 0.36363637f) return t * 121.0f * t * 0.0625f;
  if (t < 0.72727275f) return 9.075f * t * t - 9.9f * t + 3.4f;
  if (t < 0.9f) return 12.066482f * t * t - 19.635458f * t + 8.898061f;
  return 10.8f * t * t - 20.52f * t + 10.72f;
}

float EaseProvider::OutCirc(float t) { return Mathf::Sqrt((2.0f - t) * t); }
float EaseProvider::OutCubic(float t) {
  float f = t - 1.0f;
  return f * f * f + 1.0f;
}
float EaseProvider::OutElastic(float t) {
  // At 0 the sine is -1 and the power 1, so the result is 0; at 1 the sine is about 0, which
  // leaves 1.
  return Mathf::Sin(-kElasticFrequency * (t + 1.0f)) * Pow2(-10.0f * t) + 1.0f;
}
// Without the special case the curve would end at 1 - 2^-10 instead of 1.
float EaseProvider::OutExpo(float t) { return Mathf::Approximately(t, 1.0f) ? t : 1.0f - Pow2(-10.0f * t); }
float EaseProvider::OutQuad(float t) { return -(t - 2.0f) * t; }
float EaseProvider::OutQuart(float t) {
  float f = t - 1.0f;
  // An even power would lose the sign of f, so one factor is the negated 1 - t: at 0.5 this is
  // -0.125 * 0.5 + 1 = 0.9375.
  return f * f * f * (1.0f - t) + 1.0f;
}
float EaseProvider::OutQuint(float t) {
  float f = t - 1.0f;
  return f * f * f * f * f + 1.0f;
}
float EaseProvider::OutSine(float t) { return Mathf::Sin(t * kHalfPi); }

float EaseProvider::InOutBack(float t) {
  if (t < 0.5f) return 0.5f * BackShape(2.0f * t);
  // Runs from 1 down to 0 over the second half. At t = 0.75 it is 0.5, and the result overshoots
  // to 1.1875.
  float f = 1.0f - (2.0f * t - 1.0f);
  return 0.5f * (1.0f - BackShape(f)) + 0.5f;
}
float EaseProvider::InOutBounce(float t) {
  if (t < 0.5f) return 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t));
  return 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
}
float EaseProvider::InOutCirc(float t) {
  if (t < 0.5f) return 0.5f * (1.0f - Mathf::Sqrt(1.0f - 4.0f * t * t));
  // The product equals 1 - (2t - 2)^2. At t = 0.7 it is 1.6 * 0.4 = 0.64, giving 0.5 * (0.8 + 1) =
  // 0.9.
  return 0.5f * (Mathf::Sqrt(-(2.0f * t - 3.0f) * (2.0f * t - 1.0f)) + 1.0f);
}
float EaseProvider::InOutCubic(float t) {
  if (t < 0.5f) return 4.0f * t * t * t;
  float f = 2.0f * t - 2.0f;
  return 0.5f * f * f * f + 1.0f;
}
float EaseProvider::InOutElastic(float t) {
  if (t < 0.5f) return 0.5f * Mathf::Sin(kElasticFrequency * (2.0f * t)) * Pow2(10.0f * (2.0f * t - 1.0f));
  float f = 2.0f * t - 1.0f;
  // The 2 becomes 1 after halving. At t = 0.5 the sine is -1, so the result is 0.5 and joins the
  // first half.
  return 0.5f * (Mathf::Sin(-kElasticFrequency * (f + 1.0f)) * Pow2(-10.0f * f) + 2.0f);
}
float EaseProvider::InOutExpo(float t) {
  // Both ends need the special case, since the powers only come within about 0.0005 of 0 and 1.
  if (Mathf::Approximately(t, 0.0f) || Mathf::Approximately(t, 1.0f)) return t;
  if (t < 0.5f) return 0.5f * Pow2(20.0f * t - 10.0f);
  return 1.0f - 0.5f * Pow2(10.0f - 20.0f * t);
}
float EaseProvider::InOutQuad(float t) {
  if (t < 0.5f) return 2.0f * t * t;
  return -2.0f * t * t + 4.0f * t - 1.0f;
}
float EaseProvider::InOutQuart(float t) {
  if (t < 0.5f) return 8.0f * t * t * t * t;
  float f = t - 1.0f;
  // The factor 8 makes both halves reach 0.5 in the middle: 8 * 0.5^4 = 0.5.
  return -8.0f * f * f * f * f + 1.0f;
}
float EaseProvider::InOutQuint(float t) {
  if (t < 0.5f) return 16.0f * t * t * t * t * t;
  float f = 2.0f * t - 2.0f;
  return 0.5f * f * f * f * f * f + 1.0f;
}
float EaseProvider::InOutSine(float t) { return 0.5f * (1.0f - Mathf::Cos(kPi * t)); }

}  // namespace ZEL::Utils::Provider
