#pragma once
// Random permutations of indices.
#include <vector>

#include "platform/math/Random.h"

namespace ZEL::Core::Extensions {

struct RandomExtension {
  RandomExtension() = delete;

  // The numbers 0..length-1 in a uniformly random order (a full
  // Fisher-Yates shuffle), drawn from the engine's global generator.
  // length 0 gives an empty array; a negative length throws
  // std::overflow_error.
  static std::vector<int> ShuffledArray(int length);
  // The same, drawn from the given generator.
  static std::vector<int> ShuffledArray(int length, Engine::RandomGenerator& rng);
};

}  // namespace ZEL::Core::Extensions
