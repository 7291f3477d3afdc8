#pragma once
// Add-if-absent, remove-if-present and the incomplete-collection test, for
// any standard container (sequences and sets alike). Equality is the
// element type's own operator==.
#include <algorithm>
#include <ranges>
#include <utility>

#include "framework/extensions/CollectionTraits.h"

namespace ZEL::Core::Extensions {

struct ICollectionExtension {
  ICollectionExtension() = delete;

  // Adds value unless an equal element is already there; true when added.
  template <class C, class V>
  static bool AddUnique(C& collection, V&& value) {
    if (Contains(collection, value)) return false;
    if constexpr (requires { collection.push_back(std::forward<V>(value)); }) {
      collection.push_back(std::forward<V>(value));
    } else {
      collection.insert(std::forward<V>(value));
    }
    return true;
  }

  // Removes the first element equal to value; false when there is none.
  template <class C, class V>
  static bool TryRemove(C& collection, const V& value) {
    if constexpr (requires { collection.find(value); }) {
      const auto it = collection.find(value);
      if (it == collection.end()) return false;
      collection.erase(it);
    } else {
      const auto it = std::ranges::find(collection, value);
      if (it == std::ranges::end(collection)) return false;
      collection.erase(it);
    }
    return true;
  }

  // True when there is no collection, when it is empty, or when any element
  // is null (an empty pointer or optional); value elements are never null.
  template <std::ranges::range C>
  static bool IsNullOrIncomplete(const C* collection) {
    return collection == nullptr || IsNullOrIncomplete(*collection);
  }
  template <std::ranges::range C>
  static bool IsNullOrIncomplete(const C& collection) {
    if (std::ranges::begin(collection) == std::ranges::end(collection)) return true;
    for (const auto& element : collection) {
      if (detail::IsNullElement(element)) return true;
    }
    return false;
  }

 private:
  template <class C, class V>
  static bool Contains(const C& collection, const V& value) {
    if constexpr (requires { collection.contains(value); }) {
      return collection.contains(value);
    } else {
      return std::ranges::find(collection, value) != std::ranges::end(collection);
    }
  }
};

}  // namespace ZEL::Core::Extensions
