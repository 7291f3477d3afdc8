#pragma once
// The process-wide owner of the run state (GlobalUserData) and of the
// account's plot history (PlotUserData), and a participant of the per-run
// save.
//
//   UserDataManager* m = UserDataManager::Instance();
//   m->globalUserData->Init();
//   storage->Register(GameStorageSystem::kUserDataManager, *m);
//   m->LoadPersistData();
//
// Saving copies the life's lists and attributes into the per-run record and
// resuming copies them back, so the record written holds the life as it was
// at the save, whatever happens to the live state afterwards.
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/architecture/Roles.h"
#include "framework/singleton/MonoSingleton.h"
#include "game/core/runsave/IStorageOperation.h"
#include "game/core/userdata/GlobalUserData.h"
#include "game/core/userdata/PlotUserData.h"

namespace App::Runtime {

class UserDataManager : public ZEL::Singleton::MonoSingleton<UserDataManager>,
                        public IStorageOperation,
                        public ZEL::Architecture::IController {
 public:
  UserDataManager();
  UserDataManager(const UserDataManager&) = delete;

  // Binds the store's plot history; without one a record of its own is
  // used, which is then not saved. Once, at the game scene's start-up.
  void LoadPersistData();
  // Asks for a save of the plot history (after appending a shown plot).
  void SavePlotUserData();

  void UseData(GlobalStorageSaveData& record) override;
  void MakeData(GlobalStorageSaveData& record) override;
  // Empties the plots of the current life.
  void ClearData() override;

  // The game's architecture object.
  ZEL::Architecture::IArchitecture* GetArchitecture() const override;

  std::shared_ptr<GlobalUserData> globalUserData;
  // The character chosen for the life.
  std::int32_t idCharacter = 1001;
  std::shared_ptr<PlotUserData> plotUserData;
  // Plots of the current life that count for multi-plot achievements
  // (memory only).
  std::vector<std::int32_t> tempMultiPlots;
};

}  // namespace App::Runtime
