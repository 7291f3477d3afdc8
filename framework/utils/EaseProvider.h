#pragma once
// Easing curves for animating a progress value from 0 to 1. Every curve is
// computed in single precision; inputs are not clamped.
#include <cstdint>
#include <functional>

namespace ZEL::Utils::Provider {

enum class Ease : std::int32_t {
  Linear = 0,
  InBack = 1,
  InBounce = 2,
  InCirc = 3,
  InCubic = 4,
  InElastic = 5,
  InExpo = 6,
  InQuad = 7,
  InQuart = 8,
  InQuint = 9,
  InSine = 10,
  OutBack = 11,
  OutBounce = 12,
  OutCirc = 13,
  OutCubic = 14,
  OutElastic = 15,
  OutExpo = 16,
  OutQuad = 17,
  OutQuart = 18,
  OutQuint = 19,
  OutSine = 20,
  InOutBack = 21,
  InOutBounce = 22,
  InOutCirc = 23,
  InOutCubic = 24,
  InOutElastic = 25,
  InOutExpo = 26,
  InOutQuad = 27,
  InOutQuart = 28,
  InOutQuint = 29,
  InOutSine = 30,
};

// Progress in, eased progress out.
using EaseFunc = std::function<float(float)>;

class EaseProvider {
 public:
  EaseProvider() = delete;

  // A new function object for the curve; any value outside InBack..InOutSine
  // (Linear included) gives the identity curve.
  static EaseFunc Get(Ease ease);

 private:
  static float Linear(float t);
  static float InBack(float t);
  static float InBounce(float t);
  static float InCirc(float t);
  static float InCubic(float t);
  static float InElastic(float t);
  static float InExpo(float t);
  static float InQuad(float t);
  static float InQuart(float t);
  static float InQuint(float t);
  static float InSine(float t);
  static float OutBack(float t);
  static float OutBounce(float t);
  static float OutCirc(float t);
  static float OutCubic(float t);
  static float OutElastic(float t);
  static float OutExpo(float t);
  static float OutQuad(float t);
  static float OutQuart(float t);
  static float OutQuint(float t);
  static float OutSine(float t);
  static float InOutBack(float t);
  static float InOutBounce(float t);
  static float InOutCirc(float t);
  static float InOutCubic(float t);
  static float InOutElastic(float t);
  static float InOutExpo(float t);
  static float InOutQuad(float t);
  static float InOutQuart(float t);
  static float InOutQuint(float t);
  static float InOutSine(float t);
};

}  // namespace ZEL::Utils::Provider
