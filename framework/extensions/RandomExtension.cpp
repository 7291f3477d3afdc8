/*
 * Builds shuffled index arrays with one shared algorithm; the two public overloads differ only in
 * the generator they hand to it.
 */
#include "framework/extensions/RandomExtension.h"

#include <numeric>
#include <stdexcept>
#include <utility>

namespace ZEL::Core::Extensions {

namespace {

// Forward Fisher-Yates: position i takes a partner from i..length-1, so
// every permutation is equally likely.
template <class Draw>
std::vector<int> Shuffled(int length, Draw&& range) {
  // Must precede the cast below, which would turn -1 into a huge size.
  if (length < 0) throw std::overflow_error("Arithmetic operation resulted in an overflow.");
  std::vector<int> result(static_cast<std::size_t>(length));
  std::iota(result.begin(), result.end(), 0);
  for (int i = 0; i < length - 1; ++i) {
    // The upper bound is exclusive. Length 3 draws from 0..2, then 1..2: 3 * 2 = 6 outcomes, one
    // per permutation.
    const int j = range(i, length);
    std::swap(result[static_cast<std::size_t>(i)], result[static_cast<std::size_t>(j)]);
  }
  return result;
}

}  // namespace

std::vector<int> RandomExtension::ShuffledArray(int length) {
  return Shuffled(length, [](int min, int max) { return Engine::Random::Range(min, max); });
}

std::vector<int> RandomExtension::ShuffledArray(int length, Engine::RandomGenerator& rng) {
  return Shuffled(length, [&rng](int min, int max) { return rng.Range(min, max); });
}

}  // namespace ZEL::Core::Extensions
