#pragma once
// Byte counts as text with one decimal and a unit in steps of 1024.
#include <array>
#include <cstdint>
#include <string>

namespace ZEL::Utils {

class ByteUtil {
 public:
  static constexpr std::array<const char*, 6> Units{"Bytes", "KB", "MB", "GB", "TB", "PB"};
  // 512 -> "512.0Bytes", 513 -> "0.5KB", 1536 -> "1.5KB", -2048 -> "-2,048.0Bytes"
  // (negative counts are not scaled). Counts beyond the table stay in PB.
  static std::string ToHumanReadable(int64_t bytes);
};

}  // namespace ZEL::Utils
