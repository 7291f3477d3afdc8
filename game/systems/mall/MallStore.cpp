/*
 * Gives the mall one way to its record and save requests: MallStore::Current returns the store set
 * through SetCurrent while there is one, and otherwise a static SaveStore that forwards to
 * StorageManager once that has started.
 */
#include "game/systems/mall/MallStore.h"

#include "game/core/storage/StorageManager.h"
#include "game/core/storage/StorageModel.h"
#include "game/core/storage/StorageTypeNames.h"
#include "platform/core/FrameDriver.h"

namespace App::Runtime {

namespace {

using ZEL::App::Storage::StorageManager;

class SaveStore final : public MallStore {
 public:
  std::shared_ptr<MallModeData> GetMallModeData() override {
    return StorageManager::IsStarted() ? StorageManager::GetStorageModel<MallModeData>() : nullptr;
  }
  void SaveData(bool uploadNow) override {
    if (StorageManager::IsStarted()) StorageManager::SaveData(uploadNow);
  }
};

std::shared_ptr<MallStore>& Installed() {
  static std::shared_ptr<MallStore> store;
  // Static, so the listener is added once, at the first call, however often Installed runs; a
  // reset then drops the set store.
  static const auto hook = Engine::FrameDriver::AddResetListener([] { store.reset(); });
  (void)hook;
  return store;
}

}  // namespace

MallStore& MallStore::Current() {
  static SaveStore store;
  if (const auto& set = Installed()) return *set;
  return store;
}

void MallStore::SetCurrent(std::shared_ptr<MallStore> store) { Installed() = std::move(store); }

void MallStore::RegisterStorageModels() {
  ZEL::App::Storage::RegisterStorageModel<MallModeData>(ZEL::App::Storage::StorageTypeNames::MallModeData);
}

}  // namespace App::Runtime
