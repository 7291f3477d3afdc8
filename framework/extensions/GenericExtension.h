#pragma once
// Replacing or rejecting one faulty value.
#include <exception>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace ZEL::Core::Extensions {

class GenericExtension {
 public:
  GenericExtension() = delete;

  // defaultValue when value equals faultyValue, else value.
  template <class T>
  static T ReplaceIf(const T& value, const T& faultyValue, const T& defaultValue) {
    return value == faultyValue ? defaultValue : value;
  }

  // value when it does not equal faultyValue; otherwise raises onCatch, or
  // std::logic_error "Value <value> was faulty." when onCatch is none.
  template <class T>
  static T ThrowIf(const T& value, const T& faultyValue, std::exception_ptr onCatch = nullptr) {
    if (!(value == faultyValue)) return value;
    if (onCatch) std::rethrow_exception(onCatch);
    throw std::logic_error("Value " + Text(value) + " was faulty.");
  }

 private:
  template <class T>
  static std::string Text(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
      return value ? "True" : "False";
    } else if constexpr (requires(std::ostream& os) { os << value; }) {
      std::ostringstream os;
      os << value;
      return os.str();
    } else {
      return typeid(T).name();
    }
  }
};

}  // namespace ZEL::Core::Extensions
