#pragma once
// Typed converters between text and values, looked up by the value's type:
// booleans, rectangles and strings. Numbers are read and written in one
// invariant culture ("." decimals, "," groups), whatever the device's locale.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/math/Math.h"

namespace ZEL::Utils::StringConvert {

// The invariant culture's number texts.
struct NumberText {
  NumberText() = delete;
  // A floating-point number: white space around it, a leading sign, digits
  // with "," group separators before the decimal point, decimals and an
  // exponent. Too large gives infinity, too small zero.
  static bool TryParseDouble(std::string_view text, double& value);
  static bool TryParseFloat(std::string_view text, float& value);
  // Fixed-point text with the given decimals, halves rounded away from zero
  // on the exact value ("F2": 1.125 -> "1.13", 1.005 -> "1.00").
  static std::string FormatFixed(double value, int decimals);
  // The text without Unicode white space at both ends (spaces, tabs, line
  // breaks, the ideographic space U+3000, ...).
  static std::string_view TrimWhiteSpace(std::string_view text);
};

template <class T = void>
class StringConverter;

// The registry: one shared, stateless converter per value type.
template <>
class StringConverter<void> {
 public:
  virtual ~StringConverter() = default;

  // The converter registered for exactly T, or null when there is none.
  template <class T>
  static StringConverter<T>* Get() {
    const auto& map = ConverterMap();
    auto it = map.find(std::type_index(typeid(T)));
    return it == map.end() ? nullptr : static_cast<StringConverter<T>*>(it->second.get());
  }

 private:
  static const std::map<std::type_index, std::unique_ptr<StringConverter<void>>>& ConverterMap();
};

template <class T>
class StringConverter : public StringConverter<void> {
 public:
  // The value's own text form ("True", the string itself, the engine's
  // rectangle text). Not what TryConvert reads back for rectangles.
  virtual std::string ConvertToString(const T& t) const;
  virtual bool TryConvert(const std::string& self, T& result) const = 0;
};

}  // namespace ZEL::Utils::StringConvert

namespace ZEL::Utils::StringConvert::Converter {

// "True" or "False" in any letter case, white space allowed around it.
class BooleanStringConverter final : public StringConverter<bool> {
 public:
  bool TryConvert(const std::string& self, bool& result) const override;
};

// "x,y,width,height"; parts after the fourth are ignored.
class RectStringConverter final : public StringConverter<Engine::Rect> {
 public:
  bool TryConvert(const std::string& self, Engine::Rect& result) const override;
};

// The text itself; always succeeds.
class StringStringConverter final : public StringConverter<std::string> {
 public:
  bool TryConvert(const std::string& self, std::string& result) const override;
};

}  // namespace ZEL::Utils::StringConvert::Converter

namespace ZEL::Utils::StringConvert {

struct StringConverterExtension {
  StringConverterExtension() = delete;
  // Converts with the converter registered for T. A type without one gives
  // false and leaves result as it was.
  template <class T>
  static bool TryConvert(const std::string& self, T& result) {
    auto* converter = StringConverter<>::Get<T>();
    return converter != nullptr && converter->TryConvert(self, result);
  }
};

template <>
std::string StringConverter<bool>::ConvertToString(const bool& t) const;
template <>
std::string StringConverter<std::string>::ConvertToString(const std::string& t) const;
template <>
std::string StringConverter<Engine::Rect>::ConvertToString(const Engine::Rect& t) const;

}  // namespace ZEL::Utils::StringConvert
