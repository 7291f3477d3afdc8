#pragma once
// Reading the game's stored records from JSON. A record read from a save is
// outside input: a member of the wrong kind fails with a nlohmann type error
// that names the member (the save store reports it and keeps the file),
// numbers beyond 32 bits are held at the nearest 32-bit value, and null
// reads as empty. Works with nlohmann::json and nlohmann::ordered_json.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "game/core/common/Saturate.h"

namespace App::Runtime::RecordJson {

template <class J>
[[noreturn]] void Fail(const J& where, std::string_view what, std::string_view expected) {
  throw nlohmann::detail::type_error::create(
      302, std::string(what) + " must be " + std::string(expected) + ", but is " + where.type_name(), &where);
}

// A 32-bit integer from a JSON number (a fraction is cut off).
template <class J>
std::int32_t ReadInt32(const J& v, std::string_view what) {
  if (v.is_number_unsigned()) {
    const auto u = v.template get<std::uint64_t>();
    return u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
               ? std::numeric_limits<std::int32_t>::max()
               : static_cast<std::int32_t>(u);
  }
  if (v.is_number_integer()) return SaturateToInt32(v.template get<std::int64_t>());
  if (v.is_number_float()) {
    const double d = v.template get<double>();
    if (std::isnan(d)) Fail(v, what, "a number");
    if (d >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (d <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(d);
  }
  Fail(v, what, "a number");
}

// A dictionary key written as decimal text.
template <class J>
std::int32_t ReadIntKey(const std::string& key, const J& where, std::string_view what) {
  std::int32_t value = 0;
  const char* first = key.data();
  const char* last = key.data() + key.size();
  const auto [ptr, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || ptr != last || key.empty()) {
    throw nlohmann::detail::type_error::create(
        302, std::string(what) + " has the key \"" + key + "\", which is no whole number", &where);
  }
  return value;
}

// A text, or empty for null.
template <class J>
std::string ReadText(const J& v, std::string_view what) {
  if (v.is_null()) return {};
  if (!v.is_string()) Fail(v, what, "a string");
  return v.template get<std::string>();
}

}  // namespace App::Runtime::RecordJson
