#pragma once
// A texture made in memory rather than read from a file (a QR code drawn
// from its modules): the window backend draws it from PixelAt, once per
// texture (each one made has a serial of its own, the backend's key).
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/content/Assets.h"

namespace Engine {

class PixelTexture : public Texture2D {
 public:
  PixelTexture(std::string name, int width, int height) : Texture2D(std::move(name), width, height), _serial(Next()) {}

  // The pixel at (x, y) from the top-left corner, as 0xAARRGGBB; the pixels
  // of one texture never change.
  virtual std::uint32_t PixelAt(int x, int y) const = 0;
  std::uint64_t serial() const { return _serial; }

 private:
  static std::uint64_t Next() {
    static std::atomic<std::uint64_t> next{0};
    return ++next;
  }
  std::uint64_t _serial;
};

}  // namespace Engine
