#pragma once
// Packed colours: an unsigned 32-bit 0xRRGGBBAA, red in the top byte.
#include <cstdint>

#include "platform/math/Math.h"

namespace ZEL::Core::Extensions {

struct UIntExtension {
  UIntExtension() = delete;

  // Each byte / 255: (RR, GG, BB, AA).
  static constexpr Engine::Color ToColor(std::uint32_t packed) {
    return {static_cast<float>((packed >> 24) & 0xFFu) / 255.0f, static_cast<float>((packed >> 16) & 0xFFu) / 255.0f,
            static_cast<float>((packed >> 8) & 0xFFu) / 255.0f, static_cast<float>(packed & 0xFFu) / 255.0f};
  }
};

}  // namespace ZEL::Core::Extensions
