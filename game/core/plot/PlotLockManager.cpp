/*
 * Decides whether a choice option is open from the entries of the PlotLock row keyed by the plot
 * it leads to, and toasts that row's tip on request. Holds judges one entry by its concrete type,
 * asking the treasure run state or the user data, and CheckPlotUnLock joins the answers. No result
 * is cached, so a call reflects the state at that moment.
 */
#include "game/core/plot/PlotLockManager.h"
#include "game/core/seams/Notices.h"

#include <algorithm>
#include <memory>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/core/seams/SystemSeams.h"
#include "game/core/userdata/UserDataManager.h"
#include "platform/core/Log.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;

namespace {

bool Holds(const std::shared_ptr<::cfg::PlotLockType>& entry) {
  if (auto* weapon = dynamic_cast<const ::cfg::PlotLockWeaponType*>(entry.get())) {
    Seams::ITreasureRunState* treasure = Seams::TreasureRunState::Get();
    // Without a treasure run state the entry counts as not held, so the option stays locked.
    return treasure != nullptr && treasure->IsUnLockById(weapon->WeaponId());
  }
  if (auto* passed = dynamic_cast<const ::cfg::PlotLockPassPlotType*>(entry.get())) {
    UserDataManager* manager = UserDataManager::Instance();
    if (manager == nullptr || !manager->plotUserData) return false;
    const auto& seen = manager->plotUserData->EachGamePlots;
    return std::find(seen.begin(), seen.end(), passed->PlotId()) != seen.end();
  }
  // Attribute entries (and empty ones) are not evaluated.
  return true;
}

}  // namespace

bool PlotLockManager::CheckPlotUnLock(std::int32_t plotId) const {
  const auto* row = ConfigManager::Tables().PlotLock().GetOrDefault(plotId);
  if (row == nullptr) return true;
  for (const auto& entry : row->Type()) {
    // One failing entry locks the option; a row without entries leaves it open.
    if (!Holds(entry)) return false;
  }
  return true;
}

void PlotLockManager::ShowTips(std::int32_t plotId) const {
  const auto* row = ConfigManager::Tables().PlotLock().GetOrDefault(plotId);
  if (row == nullptr) {
    Engine::Debug::LogWarning("plot: plot " + std::to_string(plotId) + " has no lock");
    return;
  }
  Seams::Notices::Toast(row->LockDesc());
}

ZEL::Architecture::IArchitecture* PlotLockManager::GetArchitecture() const { return &QXArchitecture::Interface(); }

}  // namespace App::Runtime
