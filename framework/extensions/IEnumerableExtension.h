#pragma once
// Operations on any sequence: the empty test, duplicates removal and a lazy
// shuffle.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <ranges>
#include <utility>
#include <vector>

#include "platform/math/Random.h"

namespace ZEL::Core::Extensions {

// The lazy shuffle of a sequence: nothing happens until a walk starts. Each
// walk copies the sequence as it is at that moment and draws its order from
// the generator step by step (forward Fisher-Yates: every order equally
// likely); two walks draw independently. A walk can be abandoned at any point.
template <std::ranges::view V>
class ShuffledSequence : public std::ranges::view_interface<ShuffledSequence<V>> {
 public:
  using Element = std::ranges::range_value_t<V>;

  ShuffledSequence(V base, std::shared_ptr<Engine::RandomGenerator> rng)
      : _base(std::move(base)), _rng(std::move(rng)) {}

  class Iterator {
   public:
    using value_type = Element;
    using difference_type = std::ptrdiff_t;
    using iterator_concept = std::input_iterator_tag;

    Iterator() = default;

    // The element drawn for this step (a copy: the buffer moves on).
    Element operator*() const { return _walk->buffer[_walk->drawn]; }
    Iterator& operator++() {
      Walk& w = *_walk;
      w.buffer[w.drawn] = w.buffer[w.position];
      ++w.position;
      if (w.position < w.buffer.size()) w.Draw();
      return *this;
    }
    void operator++(int) { ++*this; }
    friend bool operator==(const Iterator& it, std::default_sentinel_t) {
      return !it._walk || it._walk->position >= it._walk->buffer.size();
    }

   private:
    friend class ShuffledSequence;
    struct Walk {
      std::vector<Element> buffer;
      std::size_t position = 0;
      std::size_t drawn = 0;
      std::shared_ptr<Engine::RandomGenerator> rng;
      void Draw() {
        drawn = static_cast<std::size_t>(rng->Next(static_cast<int>(position), static_cast<int>(buffer.size())));
      }
    };
    explicit Iterator(std::shared_ptr<Walk> walk) : _walk(std::move(walk)) {}
    std::shared_ptr<Walk> _walk;
  };

  Iterator begin() {
    auto walk = std::make_shared<typename Iterator::Walk>();
    for (auto&& element : _base) walk->buffer.push_back(element);
    walk->rng = _rng;
    if (!walk->buffer.empty()) walk->Draw();
    return Iterator(std::move(walk));
  }
  std::default_sentinel_t end() const { return {}; }

 private:
  V _base;
  std::shared_ptr<Engine::RandomGenerator> _rng;
};

struct IEnumerableExtension {
  IEnumerableExtension() = delete;

  // True when there is no sequence or it yields no element; looks at no
  // more than the first element.
  template <std::ranges::range R>
  static bool IsNullOrEmpty(const R* sequence) {
    return sequence == nullptr || IsNullOrEmpty(*sequence);
  }
  template <std::ranges::range R>
  static bool IsNullOrEmpty(R&& sequence) {
    return std::ranges::begin(sequence) == std::ranges::end(sequence);
  }

  // The first occurrence of every distinct element, in order of first
  // appearance (only operator== is needed; quadratic in the distinct count).
  template <std::ranges::input_range R>
  static std::vector<std::ranges::range_value_t<R>> RemoveDuplicates(R&& sequence) {
    std::vector<std::ranges::range_value_t<R>> result;
    for (auto&& element : sequence) {
      if (std::ranges::find(result, element) == result.end()) result.push_back(element);
    }
    return result;
  }

  // A lazy shuffle drawing from rng (which must outlive every walk).
  template <std::ranges::viewable_range R>
  static auto Shuffle(R&& sequence, Engine::RandomGenerator& rng) {
    using View = std::views::all_t<R>;
    return ShuffledSequence<View>(std::views::all(std::forward<R>(sequence)),
                                  std::shared_ptr<Engine::RandomGenerator>(std::shared_ptr<void>(), &rng));
  }
  // A lazy shuffle drawing from its own generator, seeded from the clock.
  template <std::ranges::viewable_range R>
  static auto Shuffle(R&& sequence) {
    using View = std::views::all_t<R>;
    return ShuffledSequence<View>(std::views::all(std::forward<R>(sequence)),
                                  std::make_shared<Engine::RandomGenerator>());
  }
};

}  // namespace ZEL::Core::Extensions
