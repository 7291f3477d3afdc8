#pragma once
// What "null" means for an element of a collection: an empty pointer (raw,
// shared or unique), an empty optional. Other values are never null.
#include <optional>
#include <type_traits>

namespace ZEL::Core::Extensions::detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
concept Nullable = IsOptional<std::remove_cvref_t<T>>::value || requires(const T& e) { e == nullptr; };

template <class T>
constexpr bool IsNullElement(const T& element) {
  if constexpr (IsOptional<std::remove_cvref_t<T>>::value) {
    return !element.has_value();
  } else if constexpr (requires { element == nullptr; }) {
    return element == nullptr;
  } else {
    return false;
  }
}

}  // namespace ZEL::Core::Extensions::detail
