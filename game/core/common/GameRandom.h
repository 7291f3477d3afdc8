#pragma once
// The game's one random source. Game code draws through GameRandom only, so
// a test or a tool can put in a seeded generator and replay a life exactly.
// Without one set, draws come from the engine's process-wide generator.
//
// Draws: integers in [min, max) (min when max == min), floats in [0, 1] with
// both ends possible (see Engine::RandomGenerator). Main thread only.
#include <memory>

#include "platform/math/Random.h"

namespace App::Runtime {

class GameRandom {
 public:
  GameRandom() = delete;

  static int Range(int minInclusive, int maxExclusive);
  // A float in [0, 1], both ends included.
  static float value();

  // Draws from `generator` from now on; none returns to the engine's generator.
  static void SetGenerator(std::shared_ptr<Engine::RandomGenerator> generator);
  // The generator set, or none when the engine's is used.
  static Engine::RandomGenerator* Generator();
};

}  // namespace App::Runtime
