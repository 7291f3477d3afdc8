#pragma once
// A big number: a double mantissa and a signed 64-bit power-of-ten exponent,
// kept normalised (1 <= |mantissa| < 10, or both zero).
#include <cstdint>
#include <string>

namespace ZEL::Core::Types {

struct BigNumber {
  double Mantissa = 0.0;
  std::int64_t Exponent = 0;

  BigNumber() = default;
  // mantissa * 10^exponent, normalised.
  BigNumber(double mantissa, std::int64_t exponent);
  // The value, normalised.
  BigNumber(double value);  // NOLINT(google-explicit-constructor): a number converts freely

  // The fixed-point text with no decimal places: every integer digit written
  // out ("1500", "1000000000000000000000"), halves rounded away from zero,
  // invariant culture, no group separators.
  std::string ToString() const;

  friend bool operator==(const BigNumber&, const BigNumber&) = default;
};

}  // namespace ZEL::Core::Types
