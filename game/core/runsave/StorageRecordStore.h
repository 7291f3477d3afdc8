#pragma once
// The run state's way into the save store: the store's own
// GlobalStorageSaveData, PlotUserData and SpiritData records and its save
// request. The
// game scene's start-up installs it (IRecordStore::SetCurrent) once the
// store has started, before the architecture comes up.
#include "game/core/runsave/IRecordStore.h"

namespace App::Runtime {

class StorageRecordStore final : public IRecordStore {
 public:
  std::shared_ptr<GlobalStorageSaveData> GetGlobalStorageSaveData() override;
  std::shared_ptr<PlotUserData> GetPlotUserData() override;
  std::shared_ptr<SpiritData> GetSpiritData() override;
  void SaveData(bool uploadNow) override;
};

}  // namespace App::Runtime
