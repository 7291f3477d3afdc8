#pragma once
// Index test for arrays (std::array, C arrays, spans, vectors).
#include <cstddef>
#include <ranges>

namespace ZEL::Core::Extensions {

struct ArrayExtension {
  ArrayExtension() = delete;

  // 0 <= index <= length - 1; always false for an empty array.
  template <std::ranges::sized_range A>
  static constexpr bool HasIndex(const A& array, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < static_cast<std::size_t>(std::ranges::size(array));
  }
};

}  // namespace ZEL::Core::Extensions
