/*
 * Brings the game's systems up in two steps. The first walks a fixed table and calls each entry's
 * registration function in order; the second runs once the architecture exists and connects
 * listeners to the systems found there. The listener handles live in one shared list, which lets a
 * repeated start drop the old ones first.
 */
#include "game/app/GameSystems.h"

#include <memory>

#include "framework/event/Unregister.h"
#include "game/app/MallPayments.h"
#include "game/app/PlatformBridge.h"
#include "game/guide/GuideRegistration.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/systems/SystemsRegistration.h"
#include "game/systems/achieve/AchievementSystem.h"
#include "game/systems/activity/ActivityModel.h"
#include "game/systems/growth/GrowthRegistration.h"
#include "game/systems/lucky/LuckySystem.h"
#include "game/systems/mall/MallSystem.h"
#include "game/systems/mystery/MysterySystem.h"
#include "game/systems/reddot/RedDotSystem.h"
#include "game/systems/user/UserSystem.h"
#include "game/views/GameViews.h"
#include "shell/views/ShellViews.h"

namespace Game::App {

namespace {

using namespace ::App::Runtime;

struct Registration {
  // A label for the reader; the loop over the table uses only the function.
  const char* name;
  void (*registerAll)();
};

// The systems, in the order they register. Each brings its records, its
// models and systems, its views and its seams.
constexpr Registration kRegistrations[] = {
    {"souls, items and equipment", &RegisterGameSystems},
    {"character growth", &RegisterGrowth},
    {"mystery lab", &RegisterMystery},
    {"user record", &RegisterUser},
    {"activities", &RegisterActivity},
    {"card draw", &RegisterLucky},
    {"achievements", &RegisterAchieve},
    {"red dots", &RegisterRedDot},
    {"mall and its payments",
     [] {
       // A lambda without captures converts to the plain function pointer the table holds, so one
       // entry can make two calls in a fixed order.
       RegisterMall();
       ZEL::App::Scenes::InstallMallPayments();
     }},
    {"screens and the device's platform",
     [] {
       View::RegisterGameViews();
       ZEL::App::Scenes::InstallPlatformBridge();
     }},
    {"tutorial and debug panel", &RegisterGuide},
};

// Created on first use and kept between calls, so the next start can find the handles of the last
// one.
std::vector<std::shared_ptr<ZEL::Event::IUnregister>>& Listeners() {
  static std::vector<std::shared_ptr<ZEL::Event::IUnregister>> listeners;
  return listeners;
}

}  // namespace

void RegisterGameSceneSystems() {
  for (const auto& r : kRegistrations) r.registerAll();
}

void StartGameSceneSystems() {
  for (auto& l : Listeners())
    if (l) l->Unregister();
  // Emptied after unregistering; otherwise the next start would unregister the same handles a
  // second time.
  Listeners().clear();
  auto& architecture = QXArchitecture::Interface();
  // What the systems hear from the shell.
  if (auto* user = architecture.GetSystem<UserSystem>())
    Listeners().push_back(user->ListenForRedeem<ZEL::App::Views::GiftPackCodeExchangeEvent>());
}

}  // namespace Game::App
