#pragma once
// Enumeration helpers: display names, the next and previous member with
// wrap-around, checked conversions and the number of set bits.
//
// C++ enumerations carry no member list, so an enumeration that uses the
// name or member-list helpers registers its members once at start-up, in
// declaration order, each with its name and optionally a display name:
//
//   EnumRegistry::Register<Quality>({{Quality::B, "B", "普通"}, {Quality::A, "A"}});
#include <algorithm>
#include <bit>
#include <cstdint>
#include <exception>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace ZEL::Core::Extensions {

template <class T>
struct EnumMember {
  EnumMember(T v, std::string n, std::optional<std::string> display = std::nullopt)
      : value(v), name(std::move(n)), inspectorName(std::move(display)) {}
  T value;
  std::string name;
  std::optional<std::string> inspectorName;  // the display name, when the member has one
};

class EnumRegistry {
 public:
  EnumRegistry() = delete;

  // Registers (or replaces) the members of T, in declaration order.
  template <class T>
  static void Register(std::vector<EnumMember<T>> members) {
    static_assert(std::is_enum_v<T>);
    auto list = std::make_shared<const std::vector<EnumMember<T>>>(std::move(members));
    std::lock_guard lock(Mutex());
    Lists()[std::type_index(typeid(T))] = std::move(list);
  }
  template <class T>
  static bool IsRegistered() {
    std::lock_guard lock(Mutex());
    return Lists().count(std::type_index(typeid(T))) > 0;
  }
  // The members of T; std::logic_error when T was never registered.
  template <class T>
  static std::shared_ptr<const std::vector<EnumMember<T>>> Members() {
    std::lock_guard lock(Mutex());
    auto it = Lists().find(std::type_index(typeid(T)));
    if (it == Lists().end())
      throw std::logic_error(std::string("The members of the enumeration are not registered: ") + typeid(T).name());
    return std::static_pointer_cast<const std::vector<EnumMember<T>>>(it->second);
  }

 private:
  static std::mutex& Mutex();
  static std::map<std::type_index, std::shared_ptr<const void>>& Lists();
};

class EnumExtension {
 public:
  EnumExtension() = delete;

  // The member's display name. std::logic_error when the value is no member
  // ("Sequence contains no matching element") or the member has no display
  // name ("No attributes where found on the enum value <name>.").
  template <class T>
  static std::string GetInspectorName(T member) {
    const auto members = EnumRegistry::Members<T>();
    const auto it = std::find_if(members->begin(), members->end(), [&](const auto& m) { return m.value == member; });
    if (it == members->end()) throw std::logic_error("Sequence contains no matching element");
    if (!it->inspectorName) throw std::logic_error("No attributes where found on the enum value " + it->name + ".");
    return *it->inspectorName;
  }

  // The member after it in value order; after the last, the first. A value
  // that is no member gives the first.
  template <class T>
  static T Next(T member) {
    const auto values = SortedValues<T>();
    const std::ptrdiff_t i = IndexOf(values, member);
    return i + 1 >= static_cast<std::ptrdiff_t>(values.size()) ? values.front() : values[i + 1];
  }
  // The member before it; before the first, the last. A value that is no
  // member gives the last.
  template <class T>
  static T Previous(T member) {
    const auto values = SortedValues<T>();
    const std::ptrdiff_t i = IndexOf(values, member);
    return i - 1 < 0 ? values.back() : values[i - 1];
  }

  template <class T>
  static std::uint8_t ToByte(T member) {
    if constexpr (!std::is_same_v<std::underlying_type_t<T>, std::uint8_t>) {
      throw std::invalid_argument("Underlying type of enum value isn't byte.");
    } else {
      return static_cast<std::uint8_t>(member);
    }
  }
  template <class T>
  static char16_t ToChar(T member) {
    if constexpr (!std::is_same_v<std::underlying_type_t<T>, char16_t>) {
      throw std::invalid_argument("Underlying type of enum value isn't char.");
    } else {
      return static_cast<char16_t>(member);
    }
  }
  template <class T>
  static int ToInt(T member) {
    if constexpr (!std::is_same_v<std::underlying_type_t<T>, std::int32_t>) {
      throw std::invalid_argument("Underlying type of enum value isn't int.");
    } else {
      return static_cast<int>(member);
    }
  }

  // The number of 1 bits of the value as a signed 32-bit integer;
  // std::overflow_error for a value outside that range.
  template <class T>
  static int GetNumberOfSetFlags(T value) {
    static_assert(std::is_enum_v<T>);
    using U = std::underlying_type_t<T>;
    const U raw = static_cast<U>(value);
    bool fits;
    if constexpr (std::is_signed_v<U>) {
      const long long v = raw;
      fits = v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
    } else {
      const unsigned long long v = raw;
      fits = v <= static_cast<unsigned long long>(std::numeric_limits<std::int32_t>::max());
    }
    if (!fits) throw std::overflow_error("Value was either too large or too small for an Int32.");
    return std::popcount(static_cast<std::uint32_t>(static_cast<std::int32_t>(raw)));
  }

 private:
  template <class T>
  static std::vector<T> SortedValues() {
    using Unsigned = std::make_unsigned_t<std::underlying_type_t<T>>;
    const auto members = EnumRegistry::Members<T>();
    if (members->empty()) throw std::logic_error("The enumeration has no members.");
    std::vector<T> values;
    for (const auto& m : *members) values.push_back(m.value);
    std::stable_sort(values.begin(), values.end(),
                     [](T a, T b) { return static_cast<Unsigned>(a) < static_cast<Unsigned>(b); });
    return values;
  }
  template <class T>
  static std::ptrdiff_t IndexOf(const std::vector<T>& values, T member) {
    const auto it = std::find(values.begin(), values.end(), member);
    return it == values.end() ? -1 : it - values.begin();
  }
};

}  // namespace ZEL::Core::Extensions
