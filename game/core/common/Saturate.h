#pragma once
// Sums and counts of the game are 32-bit where they are stored; a value
// computed wider is held at the nearest 32-bit value, never wrapped.
#include <cstdint>
#include <limits>

namespace App::Runtime {

inline std::int32_t SaturateToInt32(std::int64_t v) {
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

}  // namespace App::Runtime
