/*
 * Each setter takes the colour by value and returns the changed copy, so the caller's colour stays
 * as it was and calls can be nested; byte channels need no clamping.
 */
#pragma once
// 32-bit colour channel setters.
#include <cstdint>

#include "platform/math/Math.h"

namespace ZEL::Core::Extensions {

struct Color32Extension {
  Color32Extension() = delete;

  static constexpr Engine::Color32 SetRed(Engine::Color32 c, std::uint8_t r) { c.r = r; return c; }
  static constexpr Engine::Color32 SetGreen(Engine::Color32 c, std::uint8_t g) { c.g = g; return c; }
  static constexpr Engine::Color32 SetBlue(Engine::Color32 c, std::uint8_t b) { c.b = b; return c; }
  static constexpr Engine::Color32 SetAlpha(Engine::Color32 c, std::uint8_t a) { c.a = a; return c; }
};

}  // namespace ZEL::Core::Extensions
