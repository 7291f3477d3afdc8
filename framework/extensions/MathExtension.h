#pragma once
// Small numeric helpers: interpolation, negation, complement, range test,
// normalising and mapping between ranges. Nothing is clamped unless stated.
#include "framework/extensions/ArgumentErrors.h"

namespace ZEL::Core::Extensions {

struct MathExtension {
  MathExtension() = delete;

  // (target - start) * perc + start; perc is not clamped.
  static constexpr double Lerp(double start, double target, float perc) { return (target - start) * perc + start; }

  // The negated value; the smallest int negates to itself (two's-complement wrap).
  static constexpr int Inverse(int value) { return static_cast<int>(0u - static_cast<unsigned>(value)); }
  static constexpr double Inverse(double value) { return -value; }
  static constexpr float Inverse(float value) { return -value; }

  // 1 - value for 0 <= value <= 1 (not-a-number passes and stays so); any
  // other value throws ArgumentOutOfRangeError for "value".
  static float Complement(float value) {
    if (value < 0.0f || value > 1.0f) throw ArgumentOutOfRangeError("value", kComplementMessage);
    return 1.0f - value;
  }
  static double Complement(double value) {
    if (value < 0.0 || value > 1.0) throw ArgumentOutOfRangeError("value", kComplementMessage);
    return 1.0 - value;
  }

  // min <= value <= max.
  static constexpr bool InRange(int value, int min, int max) { return min <= value && value <= max; }

  // (value - min) / (max - min): not clamped; max == min gives an infinite
  // or not-a-number result.
  static constexpr float Normalize(float value, float min, float max) { return (value - min) / (max - min); }

  // value carried from min..max onto targetMin..targetMax, not clamped.
  static constexpr float Map(float value, float min, float max, float targetMin, float targetMax) {
    return (value - min) * ((targetMax - targetMin) / (max - min)) + targetMin;
  }

  static constexpr const char* kComplementMessage = "Expects value between in range 0 to 1.";
};

}  // namespace ZEL::Core::Extensions
