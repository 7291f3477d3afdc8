/*
 * Holds the battle display in one function-local shared_ptr: Set replaces it, Get lends a raw
 * pointer that owns nothing, and a reset hook empties it.
 */
#include "game/core/seams/BattleSeams.h"

#include <utility>

#include "platform/core/FrameDriver.h"

namespace App::Runtime::Seams {

namespace {

std::shared_ptr<IBattleScreen>& Current() {
  static std::shared_ptr<IBattleScreen> screen;
  static const Engine::ResetHook reset([] { screen.reset(); });
  return screen;
}

}  // namespace

void BattleScreens::Set(std::shared_ptr<IBattleScreen> screen) { Current() = std::move(screen); }
IBattleScreen* BattleScreens::Get() { return Current().get(); }

}  // namespace App::Runtime::Seams
