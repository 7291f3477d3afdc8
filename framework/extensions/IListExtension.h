#pragma once
// Operations on indexable lists (std::vector, std::deque, std::array and
// spans where the operation keeps the size): index test, swap, in-place
// shuffles, rotations and removal of null or zero entries.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <ranges>
#include <utility>
#include <vector>

#include "framework/extensions/ArgumentErrors.h"
#include "framework/extensions/CollectionTraits.h"
#include "platform/math/Random.h"

namespace ZEL::Core::Extensions {

struct IListExtension {
  IListExtension() = delete;

  // 0 <= index <= count - 1.
  template <std::ranges::sized_range L>
  static constexpr bool HasIndex(const L& list, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < static_cast<std::size_t>(std::ranges::size(list));
  }

  // Exchanges two elements. A list of fewer than two elements throws
  // ArgumentError("List count should be at least 2 for a swap."); an index
  // outside the list throws ArgumentOutOfRangeError("index").
  template <std::ranges::random_access_range L>
    requires std::ranges::sized_range<L>
  static void Swap(L&& list, int firstIndex, int secondIndex) {
    const auto count = static_cast<std::size_t>(std::ranges::size(list));
    if (count < 2) throw ArgumentError("List count should be at least 2 for a swap.");
    if (!HasIndex(list, firstIndex) || !HasIndex(list, secondIndex)) {
      throw ArgumentOutOfRangeError("index", "Index was out of range. Must be non-negative and less than the size of the collection.");
    }
    auto first = std::ranges::begin(list);
    std::ranges::iter_swap(first + firstIndex, first + secondIndex);
  }

  // Shuffles in place with the engine's global generator: for each i,
  // j = Range(i, count), swap i and j (every order equally likely).
  template <std::ranges::random_access_range L>
    requires std::ranges::sized_range<L>
  static void Shuffle(L&& list) {
    ShuffleWith(list, [](int min, int max) { return Engine::Random::Range(min, max); });
  }
  // The same with the global generator seeded with seed; its state is saved
  // before and restored after, so the same seed always gives the same order
  // and the global sequence goes on as if nothing had been drawn.
  template <std::ranges::random_access_range L>
    requires std::ranges::sized_range<L>
  static void Shuffle(L&& list, int seed) {
    const Engine::RandomState saved = Engine::Random::state();
    Engine::Random::InitState(seed);
    try {
      Shuffle(list);
    } catch (...) {
      Engine::Random::SetState(saved);
      throw;
    }
    Engine::Random::SetState(saved);
  }
  // The same drawing from the given generator.
  template <std::ranges::random_access_range L>
    requires std::ranges::sized_range<L>
  static void Shuffle(L&& list, Engine::RandomGenerator& rng) {
    ShuffleWith(list, [&rng](int min, int max) { return rng.Range(min, max); });
  }

  // Moves the first element to the end, count times. Nothing happens for
  // fewer than two elements or count < 1.
  template <std::ranges::random_access_range L>
    requires std::ranges::sized_range<L>
  static void RotateLeft(L&& list, int count) {
    const auto size = static_cast<std::size_t>(std::ranges::size(list));
    if (size < 2 || count < 1) return;
    const auto steps = static_cast<std::ptrdiff_t>(static_cast<std::size_t>(count) % size);
    auto first = std::ranges::begin(list);
    std::rotate(first, first + steps, first + static_cast<std::ptrdiff_t>(size));
  }
  // Moves the last element to the front, count times.
  template <std::ranges::random_access_range L>
    requires std::ranges::sized_range<L>
  static void RotateRight(L&& list, int count) {
    const auto size = static_cast<std::size_t>(std::ranges::size(list));
    if (size < 2 || count < 1) return;
    const auto steps = static_cast<std::size_t>(count) % size;
    auto first = std::ranges::begin(list);
    std::rotate(first, first + static_cast<std::ptrdiff_t>(size - steps), first + static_cast<std::ptrdiff_t>(size));
  }

  // Removes every null element (empty pointer or optional); elements keep
  // their order. A destroyed engine object that is still referenced stays.
  template <class L>
    requires detail::Nullable<typename L::value_type>
  static void RemoveNullEntries(L& list) {
    std::erase_if(list, [](const auto& e) { return detail::IsNullElement(e); });
  }

  // Removes every element equal to the type's zero value (T{}).
  template <class L>
  static void RemoveDefaultValues(L& list) {
    using T = typename L::value_type;
    const T zero{};
    std::erase_if(list, [&zero](const auto& e) { return e == zero; });
  }

 private:
  template <class L, class Draw>
  static void ShuffleWith(L& list, Draw&& range) {
    const auto count = static_cast<std::size_t>(std::ranges::size(list));
    if (count < 2) return;
    auto first = std::ranges::begin(list);
    for (std::size_t i = 0; i < count; ++i) {
      const int j = range(static_cast<int>(i), static_cast<int>(count));
      if (static_cast<std::size_t>(j) != i) std::ranges::iter_swap(first + static_cast<std::ptrdiff_t>(i), first + j);
    }
  }
};

}  // namespace ZEL::Core::Extensions
