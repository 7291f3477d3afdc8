/*
 * Forwards each request straight to the static StorageManager, the record type selecting which
 * model is fetched. The class keeps no state and no cached pointer, so every call asks the store
 * afresh and the caller shares ownership of what comes back.
 */
#include "game/core/runsave/StorageRecordStore.h"

#include "game/core/runsave/GlobalStorageSaveData.h"
#include "game/core/storage/StorageManager.h"
#include "game/core/userdata/PlotUserData.h"
#include "game/core/userdata/SpiritData.h"

namespace App::Runtime {

using ZEL::App::Storage::StorageManager;

std::shared_ptr<GlobalStorageSaveData> StorageRecordStore::GetGlobalStorageSaveData() {
  return StorageManager::GetStorageModel<GlobalStorageSaveData>();
}

std::shared_ptr<PlotUserData> StorageRecordStore::GetPlotUserData() {
  return StorageManager::GetStorageModel<PlotUserData>();
}

std::shared_ptr<SpiritData> StorageRecordStore::GetSpiritData() { return StorageManager::GetStorageModel<SpiritData>(); }

void StorageRecordStore::SaveData(bool uploadNow) { StorageManager::SaveData(uploadNow); }

}  // namespace App::Runtime
