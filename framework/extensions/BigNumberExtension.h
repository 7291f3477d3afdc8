#pragma once
// Big numbers as short texts with a unit suffix ("1.50K", "12M", "3aa") and
// back. Units: K M B T for 10^3 to 10^12, then one letter repeated, a to z,
// lengths 2 to 4, with growing upper-case prefixes ("aa".."zz", "Aa"..,
// "AA"..), up to "ZZZZ" for 10^948. Invariant culture.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "framework/types/BigNumber.h"

namespace ZEL::Extension {

struct BigNumberExtension {
  BigNumberExtension() = delete;

  // The number in thousands steps with its unit: no decimals when the value
  // is whole, else two (rounded). Without a unit (below 10^3 or from 10^951)
  // the number's own fixed-point text.
  static std::string ToHumanReadable(const Core::Types::BigNumber& num);

  // Reads a text written by ToHumanReadable (white space around it allowed,
  // units case-sensitive) or a plain number. A text that is neither logs an
  // error and gives zero; a known unit after a malformed number ("1.2.3K")
  // throws Core::Extensions::FormatError.
  static Core::Types::BigNumber ToBigNumber(std::string_view str);

  // The unit tables (316 pairs each).
  static const std::map<std::int64_t, std::string>& ExponentToNumberUnit();
  static const std::map<std::string, std::int64_t, std::less<>>& NumberUnitToExponent();
};

}  // namespace ZEL::Extension
