#pragma once
// The process-wide owner of the run state (GlobalUserData), of the
// account's plot history (PlotUserData) and of its vital essence
// (SpiritData), and a participant of the per-run save.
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
#include "game/core/userdata/SpiritData.h"

namespace App::Runtime {

class UserDataManager : public ZEL::Singleton::MonoSingleton<UserDataManager>,
                        public IStorageOperation,
                        public ZEL::Architecture::IController {
 public:
  UserDataManager();
  UserDataManager(const UserDataManager&) = delete;

  // Binds the store's plot history and essence record (the latter marked
  // with the logged-in account's id when it has none yet); without them
  // records of its own are used, which are then not saved. Once, at the
  // game scene's start-up.
  void LoadPersistData();
  // Asks for a save of the plot history (after appending a shown plot).
  void SavePlotUserData();
  // Credits vital essence to the account's record (held at the largest
  // 32-bit count) and asks for a save; answers the amount credited. Nothing
  // is credited for an amount of 0 or less.
  std::int32_t AddSpiritPoint(std::int32_t points);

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
  // The account's vital essence; never none.
  std::shared_ptr<SpiritData> spiritData;
  // Plots of the current life that count for multi-plot achievements
  // (memory only).
  std::vector<std::int32_t> tempMultiPlots;
};

}  // namespace App::Runtime
