#include "game/core/seams/BattleSeams.h"

#include <utility>

#include "framework/singleton/SingletonCreator.h"

namespace App::Runtime::Seams {

namespace {

std::shared_ptr<IBattleScreen>& Current() {
  static std::shared_ptr<IBattleScreen> screen;
  static const bool hooked = [] {
    ZEL::Singleton::SingletonCreator::OnWorldReset([] { screen.reset(); });
    return true;
  }();
  (void)hooked;
  return screen;
}

}  // namespace

void BattleScreens::Set(std::shared_ptr<IBattleScreen> screen) { Current() = std::move(screen); }
IBattleScreen* BattleScreens::Get() { return Current().get(); }

}  // namespace App::Runtime::Seams
