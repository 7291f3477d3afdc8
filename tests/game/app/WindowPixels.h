#pragma once
// Reading the pixels of the last drawn frame in the window tests.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/render/Display.h"

namespace WindowPixels {

struct Rgb {
  int r, g, b;
};
// The pixel at (x, y) from the top-left.
inline Rgb At(int x, int y) {
  const std::uint32_t p = Engine::Display::PixelAt(x, y);
  return Rgb{static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255)};
}
inline bool Near(Rgb a, Rgb b, int tolerance = 6) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
inline std::string Show(Rgb c) { return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b); }

}  // namespace WindowPixels
