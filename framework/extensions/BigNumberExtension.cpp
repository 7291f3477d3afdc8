/*
 * Turns big numbers into short texts with a unit suffix and reads them back. Both directions rely
 * on one pair of maps, filled together from the same exponent and unit pairs, so each unit that is
 * written can be looked up again when read. Writing falls back to the number's own text when its
 * exponent has no unit, and reading falls back to plain number parsing.
 */
#include "framework/extensions/BigNumberExtension.h"

#include <cmath>
#include <cstdint>

#include "framework/extensions/ArgumentErrors.h"
#include "framework/utils/StringConverter.h"
#include "platform/core/Log.h"
#include "platform/math/Math.h"

namespace ZEL::Extension {

using Core::Types::BigNumber;
using Utils::StringConvert::NumberText;

namespace {

struct UnitTables {
  std::map<std::int64_t, std::string> exponentToUnit;
  std::map<std::string, std::int64_t, std::less<>> unitToExponent;

  UnitTables() {
    auto add = [this](std::int64_t exponent, std::string unit) {
      // Copies the unit here because the next line moves it; with the two lines swapped, this map
      // would get a moved-from string.
      unitToExponent.emplace(unit, exponent);
      exponentToUnit.emplace(exponent, std::move(unit));
    };
    add(3, "K");
    add(6, "M");
    add(9, "B");
    add(12, "T");
    int group = 0;
    for (int length = 2; length <= 4; ++length) {
      for (int upper = 0; upper <= length; ++upper, ++group) {
        for (int letter = 0; letter < 26; ++letter) {
          std::string unit(static_cast<std::size_t>(upper), static_cast<char>('A' + letter));
          unit.append(static_cast<std::size_t>(length - upper), static_cast<char>('a' + letter));
          // Each group of 26 letters spans 78 powers of ten: "aa" is 15, "Aa" is 15 + 3 * 26 = 93,
          // and "ZZZZ" (group 11, letter 25) is 948.
          add(15 + 3 * (26 * group + letter), std::move(unit));
        }
      }
    }
  }
};

const UnitTables& Tables() {
  static const UnitTables tables;
  return tables;
}

}  // namespace

const std::map<std::int64_t, std::string>& BigNumberExtension::ExponentToNumberUnit() { return Tables().exponentToUnit; }

const std::map<std::string, std::int64_t, std::less<>>& BigNumberExtension::NumberUnitToExponent() {
  return Tables().unitToExponent;
}

std::string BigNumberExtension::ToHumanReadable(const BigNumber& num) {
  // Mantissa 1.5 with exponent 4 gives r = 1, base 3 and v = 15, hence "15K". A negative exponent
  // gives a base of zero or less, which has no unit.
  const std::int64_t r = num.Exponent % 3;  // takes the sign of the exponent
  const std::int64_t base = num.Exponent - r;
  const double v = r < 1 ? num.Mantissa : std::pow(10.0, static_cast<double>(r)) * num.Mantissa;
  const auto& units = Tables().exponentToUnit;
  const auto unit = units.find(base);
  if (unit == units.end()) return num.ToString();
  // std::trunc rather than a cast to int: a mantissa set by hand outside
  // 1..10 must not overflow the integer.
  const auto fraction = static_cast<float>(v - std::trunc(v));
  const bool whole = Engine::Mathf::Approximately(fraction, 0.0f);
  return NumberText::FormatFixed(v, whole ? 0 : 2) + unit->second;
}

BigNumber BigNumberExtension::ToBigNumber(std::string_view str) {
  const std::string s(NumberText::TrimWhiteSpace(str));

  // The unit is what remains without digits, decimal points and a leading
  // sign, so that negative texts read back like positive ones.
  std::string unit;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if ((c >= '0' && c <= '9') || c == '.') continue;
    if (i == 0 && (c == '-' || c == '+')) continue;
    unit += c;
  }
  const auto& units = Tables().unitToExponent;
  // The whole remainder must match a unit. "1e5" leaves "e" and a plain number leaves an empty
  // text, so both go on to the plain parse below.
  if (const auto it = units.find(unit); it != units.end()) {
    std::string number;
    for (char c : s)
      if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) number += c;
    double mantissa = 0.0;
    if (!NumberText::TryParseDouble(number, mantissa))
      throw Core::Extensions::FormatError("The input string '" + number + "' was not in a correct format.");
    return BigNumber(mantissa, it->second);
  }
  double value = 0.0;
  if (!NumberText::TryParseDouble(s, value)) {
    Engine::Debug::LogError(s + " -> FormatError: The input string '" + s + "' was not in a correct format.");
    return BigNumber();
  }
  return BigNumber(value);
}

}  // namespace ZEL::Extension
