#include "framework/utils/ByteUtil.h"

namespace ZEL::Utils {

std::string ByteUtil::ToHumanReadable(int64_t bytes) {
  // n = bytes / 1024^i exactly; scale while n / 1024 rounds (halves to even)
  // to at least 1, that is while n > 512.
  __int128 divisor = 1;
  size_t i = 0;
  while (i + 1 < Units.size() && static_cast<__int128>(bytes) > static_cast<__int128>(512) * divisor) {
    divisor *= 1024;
    ++i;
  }
  // One decimal, halves away from zero, as the number format does.
  const bool negative = bytes < 0;
  __int128 magnitude = negative ? -static_cast<__int128>(bytes) : static_cast<__int128>(bytes);
  __int128 tenths = (magnitude * 20 / divisor + 1) / 2;
  std::string digits = std::to_string(static_cast<unsigned long long>(tenths / 10));
  std::string grouped;
  for (size_t k = 0; k < digits.size(); ++k) {
    if (k > 0 && (digits.size() - k) % 3 == 0) grouped += ',';
    grouped += digits[k];
  }
  std::string out = negative && tenths != 0 ? "-" : "";
  out += grouped + "." + std::to_string(static_cast<int>(tenths % 10)) + Units[i];
  return out;
}

}  // namespace ZEL::Utils
