#pragma once
// The members of an enumeration, from the explicit member registry (see
// EnumRegistry in framework/extensions/EnumExtension.h): C++ enumerations
// carry no member list, so T must be registered at start-up.
#include <algorithm>
#include <type_traits>
#include <vector>

#include "framework/extensions/EnumExtension.h"

namespace ZEL::Core::Utils {

class EnumUtil {
 public:
  EnumUtil() = delete;

  // Every registered member of T, ascending by its value read as unsigned
  // (so negative values come last); members sharing a value keep their
  // registration order. std::logic_error when T was never registered.
  template <class T>
  static std::vector<T> GetValues() {
    static_assert(std::is_enum_v<T>);
    using Unsigned = std::make_unsigned_t<std::underlying_type_t<T>>;
    const auto members = Extensions::EnumRegistry::Members<T>();
    std::vector<T> values;
    values.reserve(members->size());
    for (const auto& m : *members) values.push_back(m.value);
    std::stable_sort(values.begin(), values.end(),
                     [](T a, T b) { return static_cast<Unsigned>(a) < static_cast<Unsigned>(b); });
    return values;
  }
};

}  // namespace ZEL::Core::Utils
