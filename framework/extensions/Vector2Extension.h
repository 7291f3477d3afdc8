#pragma once
// 2-D vector helpers: component setters, the unit-square test, rotation.
#include <cmath>
#include <concepts>

#include "platform/math/Math.h"

namespace ZEL::Core::Extensions {

struct Vector2Extension {
  Vector2Extension() = delete;

  // A copy with one component replaced. The integer forms take exactly an
  // integer vector, so an integer vector never turns into a float one here.
  template <std::same_as<Engine::Vector2Int> V>
  static constexpr V SetX(V v, int x) { v.x = x; return v; }
  template <std::same_as<Engine::Vector2Int> V>
  static constexpr V SetY(V v, int y) { v.y = y; return v; }
  static constexpr Engine::Vector2 SetX(Engine::Vector2 v, float x) { v.x = x; return v; }
  static constexpr Engine::Vector2 SetY(Engine::Vector2 v, float y) { v.y = y; return v; }

  // Inside the unit square, edges included: false when x < 0, x > 1, y < 0
  // or y > 1. A not-a-number component is not rejected.
  static constexpr bool IsWithin01(Engine::Vector2 v) {
    if (v.y < 0.0f || v.x < 0.0f || v.x > 1.0f) return false;
    return !(v.y > 1.0f);
  }

  // Turned counter-clockwise by the angle in degrees.
  static Engine::Vector2 Rotate(Engine::Vector2 v, float degreesCounterClockwise) {
    const float theta = degreesCounterClockwise * 0.017453292f;
    const float c = std::cos(theta), s = std::sin(theta);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
  }
};

}  // namespace ZEL::Core::Extensions
