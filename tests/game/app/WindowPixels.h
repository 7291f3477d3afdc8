#pragma once
// Opening the window tests' display and reading the pixels of the last
// drawn frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/render/Display.h"

namespace WindowPixels {

// Opens a window of that size, or draws offscreen (saying so) where no X
// server is there; expects that one of the two opened.
inline void OpenDisplay(int width, int height, const std::string& title) {
  Engine::DisplayOptions options;
  options.width = width;
  options.height = height;
  options.title = title;
  std::string error;
  if (!Engine::Display::Open(options, &error)) {
    std::printf("no X server for a window (%s): drawing offscreen\n", error.c_str());
    options.offscreen = true;
    ASSERT_TRUE(Engine::Display::Open(options, &error)) << error;
  }
}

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
