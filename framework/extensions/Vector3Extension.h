#pragma once
// 3-D vector helpers: flattening along axes and component setters.
#include <concepts>

#include "platform/math/Math.h"

namespace ZEL::Core::Extensions {

// Axes to flatten; they combine (X | Z).
enum class Vector3Axis : int { X = 1, Y = 2, Z = 4 };
constexpr Vector3Axis operator|(Vector3Axis a, Vector3Axis b) {
  return static_cast<Vector3Axis>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasAxis(Vector3Axis set, Vector3Axis axis) {
  return (static_cast<int>(set) & static_cast<int>(axis)) != 0;
}

struct Vector3Extension {
  Vector3Extension() = delete;

  // A copy with the components of the named axes set to 0.
  static constexpr Engine::Vector3 Flatten(Engine::Vector3 v, Vector3Axis axis) {
    if (HasAxis(axis, Vector3Axis::X)) v.x = 0.0f;
    if (HasAxis(axis, Vector3Axis::Y)) v.y = 0.0f;
    if (HasAxis(axis, Vector3Axis::Z)) v.z = 0.0f;
    return v;
  }

  // A copy with one component replaced; the integer forms take exactly an
  // integer vector.
  template <std::same_as<Engine::Vector3Int> V>
  static constexpr V SetX(V v, int x) { v.x = x; return v; }
  template <std::same_as<Engine::Vector3Int> V>
  static constexpr V SetY(V v, int y) { v.y = y; return v; }
  template <std::same_as<Engine::Vector3Int> V>
  static constexpr V SetZ(V v, int z) { v.z = z; return v; }
  static constexpr Engine::Vector3 SetX(Engine::Vector3 v, float x) { v.x = x; return v; }
  static constexpr Engine::Vector3 SetY(Engine::Vector3 v, float y) { v.y = y; return v; }
  static constexpr Engine::Vector3 SetZ(Engine::Vector3 v, float z) { v.z = z; return v; }
};

}  // namespace ZEL::Core::Extensions
