/*
 * Draws go to the generator held in one shared slot, looked up afresh each time, so a swap counts
 * from the next draw.
 */
#include "game/core/common/GameRandom.h"

#include <utility>

namespace App::Runtime {

namespace {
// A function-local static is built on first use, so even a draw during static initialisation finds
// it ready.
std::shared_ptr<Engine::RandomGenerator>& Current() {
  static std::shared_ptr<Engine::RandomGenerator> generator;
  return generator;
}
}  // namespace

int GameRandom::Range(int minInclusive, int maxExclusive) {
  if (auto* g = Current().get()) return g->Range(minInclusive, maxExclusive);
  return Engine::Random::Range(minInclusive, maxExclusive);
}

float GameRandom::value() {
  if (auto* g = Current().get()) return g->value();
  return Engine::Random::value();
}

void GameRandom::SetGenerator(std::shared_ptr<Engine::RandomGenerator> generator) {
  Current() = std::move(generator);
}

Engine::RandomGenerator* GameRandom::Generator() { return Current().get(); }

}  // namespace App::Runtime
