/*
 * Supplies the attribute sets that talent effects write to, from one replaceable provider function
 * or from the current user data. Setting, testing and reading the provider share one
 * function-local static.
 */
#include "game/systems/growth/TalentTreeTargets.h"
#include "platform/core/FrameDriver.h"

#include <utility>

#include "framework/singleton/SingletonCreator.h"
#include "game/core/userdata/UserDataManager.h"

namespace App::Runtime {

namespace {
TalentTreeTargets::Provider& Installed() {
  static TalentTreeTargets::Provider provider;
  // Set up once, on the first call to Installed, and declared after the provider it clears.
  static const Engine::ResetHook reset([] { provider = nullptr; });
  return provider;
}
}  // namespace

void TalentTreeTargets::SetEquipmentAttrs(Provider provider) { Installed() = std::move(provider); }

bool TalentTreeTargets::HasEquipmentAttrs() { return static_cast<bool>(Installed()); }

AllAttrsCtrl* TalentTreeTargets::EquipmentAttrs(::cfg::TalentTreeType type) {
  const auto& provider = Installed();
  return provider ? provider(type) : nullptr;
}

// The pointer leads into globalUserData, so fetch it afresh for each use.
AllAttrsCtrl* TalentTreeTargets::HeroAttrs() {
  UserDataManager* manager = UserDataManager::Instance();
  if (manager == nullptr || !manager->globalUserData) return nullptr;
  return &manager->globalUserData->AllAttrsCtrl;
}

}  // namespace App::Runtime
