#include "game/systems/growth/TalentTreeTargets.h"

#include <utility>

#include "framework/singleton/SingletonCreator.h"
#include "game/core/userdata/UserDataManager.h"

namespace App::Runtime {

namespace {
TalentTreeTargets::Provider& Installed() {
  static TalentTreeTargets::Provider provider;
  static const bool hooked = [] {
    ZEL::Singleton::SingletonCreator::OnWorldReset([] { provider = nullptr; });
    return true;
  }();
  (void)hooked;
  return provider;
}
}  // namespace

void TalentTreeTargets::SetEquipmentAttrs(Provider provider) { Installed() = std::move(provider); }

bool TalentTreeTargets::HasEquipmentAttrs() { return static_cast<bool>(Installed()); }

AllAttrsCtrl* TalentTreeTargets::EquipmentAttrs(::cfg::TalentTreeType type) {
  const auto& provider = Installed();
  return provider ? provider(type) : nullptr;
}

AllAttrsCtrl* TalentTreeTargets::HeroAttrs() {
  UserDataManager* manager = UserDataManager::Instance();
  if (manager == nullptr || !manager->globalUserData) return nullptr;
  return &manager->globalUserData->AllAttrsCtrl;
}

}  // namespace App::Runtime
