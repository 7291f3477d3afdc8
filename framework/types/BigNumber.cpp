/*
 * Normalises a number into a mantissa and a decimal exponent, and writes it out as whole digits.
 * The printing relies on the normalised form, since the exponent alone then tells how many integer
 * digits there are.
 */
#include "framework/types/BigNumber.h"

#include <cmath>

#include "framework/utils/StringConverter.h"

namespace ZEL::Core::Types {

BigNumber::BigNumber(double mantissa, std::int64_t exponent) : Mantissa(mantissa), Exponent(exponent) {
  // Zero, infinity and NaN have no usable logarithm. Zero gets exponent 0 and loses a minus sign;
  // the others keep the given exponent.
  if (mantissa == 0.0 || !std::isfinite(mantissa)) {
    if (mantissa == 0.0) Exponent = 0;
    Mantissa = mantissa == 0.0 ? 0.0 : mantissa;
    return;
  }
  // 1500 gives shift 3 and mantissa 1.5; 0.5 gives shift -1 and mantissa 5.
  const auto shift = static_cast<std::int64_t>(std::floor(std::log10(std::fabs(mantissa))));
  if (shift != 0) {
    // Two steps keep the power inside the double range for denormals.
    if (shift < -300) {
      Mantissa = mantissa * 1e300;
      Mantissa /= std::pow(10.0, static_cast<double>(shift + 300));
    } else {
      Mantissa = mantissa / std::pow(10.0, static_cast<double>(shift));
    }
    Exponent += shift;
  }
  // Rounding in log10 or pow can leave the mantissa just outside the range, so one step corrects
  // it.
  if (std::fabs(Mantissa) >= 10.0) {
    Mantissa /= 10.0;
    ++Exponent;
  } else if (std::fabs(Mantissa) < 1.0) {
    Mantissa *= 10.0;
    --Exponent;
  }
}

BigNumber::BigNumber(double value) : BigNumber(value, 0) {}

std::string BigNumber::ToString() const {
  if (!std::isfinite(Mantissa)) return ZEL::Utils::StringConvert::NumberText::FormatFixed(Mantissa, 0);
  if (Exponent < 16) return ZEL::Utils::StringConvert::NumberText::FormatFixed(Mantissa * std::pow(10.0, static_cast<double>(Exponent)), 0);
  // Beyond exact doubles: the mantissa's significant digits, then zeros.
  std::string digits = ZEL::Utils::StringConvert::NumberText::FormatFixed(std::fabs(Mantissa), 15);
  std::string text = Mantissa < 0.0 ? "-" : "";
  std::string significant;
  for (char c : digits)
    if (c != '.') significant += c;
  while (significant.size() > 1 && significant.back() == '0') significant.pop_back();
  text += significant;
  // For 1.5e20 the significant digits are "15" and the total is 21, so 19 zeros follow.
  const auto total = static_cast<std::size_t>(Exponent) + 1;
  if (significant.size() < total) text.append(total - significant.size(), '0');
  return text;
}

}  // namespace ZEL::Core::Types
