#pragma once
// The error kinds that the extension classes raise on misuse. Each carries
// the name of the offending parameter; what() reads like
// "Value cannot be null. (Parameter 'str')".
#include <stdexcept>
#include <string>
#include <string_view>

namespace ZEL::Core::Extensions {

namespace detail {
inline std::string WithParameter(std::string_view message, std::string_view paramName) {
  std::string text(message);
  if (!paramName.empty()) {
    text += " (Parameter '";
    text += paramName;
    text += "')";
  }
  return text;
}
}  // namespace detail

// An argument that is not valid for the operation.
class ArgumentError : public std::invalid_argument {
 public:
  ArgumentError(std::string_view message, std::string_view paramName = {})
      : std::invalid_argument(detail::WithParameter(message, paramName)),
        _message(message),
        _paramName(paramName) {}
  // The message without the parameter note.
  const std::string& Message() const noexcept { return _message; }
  const std::string& ParamName() const noexcept { return _paramName; }

 private:
  std::string _message;
  std::string _paramName;
};

// A required argument that is missing (an empty callback, an empty path).
class ArgumentNullError : public ArgumentError {
 public:
  explicit ArgumentNullError(std::string_view paramName, std::string_view message = "Value cannot be null.")
      : ArgumentError(message, paramName) {}
};

// An argument outside the values the operation accepts.
class ArgumentOutOfRangeError : public std::out_of_range {
 public:
  explicit ArgumentOutOfRangeError(std::string_view paramName,
                                   std::string_view message = "Specified argument was out of the range of valid values.")
      : std::out_of_range(detail::WithParameter(message, paramName)), _message(message), _paramName(paramName) {}
  const std::string& Message() const noexcept { return _message; }
  const std::string& ParamName() const noexcept { return _paramName; }

 private:
  std::string _message;
  std::string _paramName;
};

// A text that is not in the expected notation (Base64, a number).
class FormatError : public std::runtime_error {
 public:
  explicit FormatError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace ZEL::Core::Extensions
