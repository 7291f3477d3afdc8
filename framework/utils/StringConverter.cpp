#include "framework/utils/StringConverter.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "framework/extensions/StringExtension.h"

namespace ZEL::Utils::StringConvert {

namespace {

std::string_view Trim(std::string_view s) { return NumberText::TrimWhiteSpace(s); }

// The byte length of the UTF-8 sequence that starts with this byte.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

// Checks the notation and returns it without group separators, ready for
// from_chars; empty when the text is not a number.
std::string CleanNumber(std::string_view text) {
  std::string_view s = Trim(text);
  std::string out;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') out += '-';
    ++i;
  }
  bool digits = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      out += c;
      digits = true;
    } else if (c == ',' && digits) {
      continue;
    } else {
      break;
    }
  }
  if (i < s.size() && s[i] == '.') {
    out += '.';
    for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
      out += s[i];
      digits = true;
    }
  }
  if (!digits) return {};
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    out += 'e';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) out += s[i++];
    bool expDigits = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
      out += s[i];
      expDigits = true;
    }
    if (!expDigits) return {};
  }
  if (i != s.size()) return {};
  return out;
}

template <class F>
bool ParseClean(std::string_view text, F& value) {
  const std::string clean = CleanNumber(text);
  if (clean.empty()) return false;
  F parsed{};
  auto [end, ec] = std::from_chars(clean.data(), clean.data() + clean.size(), parsed);
  if (ec == std::errc::result_out_of_range) {
    // Overflow gives infinity, underflow zero, with the text's sign.
    if constexpr (std::is_same_v<F, float>) {
      parsed = std::strtof(clean.c_str(), nullptr);
    } else {
      parsed = std::strtod(clean.c_str(), nullptr);
    }
  } else if (ec != std::errc() || end != clean.data() + clean.size()) {
    return false;
  }
  value = parsed;
  return true;
}

}  // namespace

bool NumberText::TryParseDouble(std::string_view text, double& value) { return ParseClean(text, value); }
bool NumberText::TryParseFloat(std::string_view text, float& value) { return ParseClean(text, value); }

std::string NumberText::FormatFixed(double value, int decimals) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  if (decimals < 0) decimals = 0;
  // The exact decimal expansion of a double has at most 1074 fractional digits.
  std::vector<char> buffer(1100 + 330);
  auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                 std::chars_format::fixed, 1080);
  if (ec != std::errc()) return {};
  std::string exact(buffer.data(), end);
  const std::size_t point = exact.find('.');
  std::string digits = exact.substr(0, point) + exact.substr(point + 1, static_cast<std::size_t>(decimals));
  const char next = exact[point + 1 + static_cast<std::size_t>(decimals)];
  if (next >= '5') {
    int i = static_cast<int>(digits.size()) - 1;
    for (; i >= 0; --i) {
      if (digits[static_cast<std::size_t>(i)] == '9') {
        digits[static_cast<std::size_t>(i)] = '0';
      } else {
        ++digits[static_cast<std::size_t>(i)];
        break;
      }
    }
    if (i < 0) digits.insert(digits.begin(), '1');
  }
  const std::size_t intLength = digits.size() - static_cast<std::size_t>(decimals);
  std::string text = std::signbit(value) ? "-" : "";
  text += digits.substr(0, intLength);
  if (decimals > 0) {
    text += '.';
    text += digits.substr(intLength);
  }
  return text;
}

std::string_view NumberText::TrimWhiteSpace(std::string_view s) {
  while (!s.empty()) {
    const std::size_t n = std::min(SequenceLength(static_cast<unsigned char>(s.front())), s.size());
    if (!Core::Extensions::StringExtension::IsNullOrEmptyOrWhiteSpace(s.substr(0, n))) break;
    s.remove_prefix(n);
  }
  while (!s.empty()) {
    std::size_t start = s.size() - 1;
    while (start > 0 && s.size() - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    if (!Core::Extensions::StringExtension::IsNullOrEmptyOrWhiteSpace(s.substr(start))) break;
    s.remove_suffix(s.size() - start);
  }
  return s;
}

const std::map<std::type_index, std::unique_ptr<StringConverter<void>>>& StringConverter<void>::ConverterMap() {
  static const auto map = [] {
    std::map<std::type_index, std::unique_ptr<StringConverter<void>>> m;
    m.emplace(std::type_index(typeid(Engine::Rect)), std::make_unique<Converter::RectStringConverter>());
    m.emplace(std::type_index(typeid(std::string)), std::make_unique<Converter::StringStringConverter>());
    m.emplace(std::type_index(typeid(bool)), std::make_unique<Converter::BooleanStringConverter>());
    return m;
  }();
  return map;
}

template <>
std::string StringConverter<bool>::ConvertToString(const bool& t) const {
  return t ? "True" : "False";
}
template <>
std::string StringConverter<std::string>::ConvertToString(const std::string& t) const {
  return t;
}
template <>
std::string StringConverter<Engine::Rect>::ConvertToString(const Engine::Rect& t) const {
  return Engine::ToString(t);
}

}  // namespace ZEL::Utils::StringConvert

namespace ZEL::Utils::StringConvert::Converter {

namespace {
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}
}  // namespace

bool BooleanStringConverter::TryConvert(const std::string& self, bool& result) const {
  const std::string_view s = Trim(self);
  result = false;
  if (EqualsIgnoreCase(s, "true")) {
    result = true;
    return true;
  }
  return EqualsIgnoreCase(s, "false");
}

bool RectStringConverter::TryConvert(const std::string& self, Engine::Rect& result) const {
  result = Engine::Rect{};
  if (self.empty()) return false;
  std::vector<std::string_view> parts;
  std::string_view rest(self);
  while (true) {
    const std::size_t comma = rest.find(',');
    parts.push_back(rest.substr(0, comma));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  if (parts.size() < 4) return false;
  float values[4];
  for (std::size_t i = 0; i < 4; ++i)
    if (!NumberText::TryParseFloat(parts[i], values[i])) return false;
  result = Engine::Rect{values[0], values[1], values[2], values[3]};
  return true;
}

bool StringStringConverter::TryConvert(const std::string& self, std::string& result) const {
  result = self;
  return true;
}

}  // namespace ZEL::Utils::StringConvert::Converter
