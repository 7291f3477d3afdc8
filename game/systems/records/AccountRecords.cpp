/*
 * Hands out the two account records and passes on save requests, going to StorageManager unless
 * another source has been installed. Current looks at the installed slot on every call, so a
 * change made by SetCurrent shows at the next call.
 */
#include "game/systems/records/AccountRecords.h"

#include "game/core/storage/StorageManager.h"
#include "game/core/storage/StorageModel.h"
#include "game/core/storage/StorageTypeNames.h"

namespace App::Runtime {

namespace {

using ZEL::App::Storage::StorageManager;

class StoreRecords final : public AccountRecords {
 public:
  std::shared_ptr<WeaponsData> GetWeaponsData() override {
    return StorageManager::IsStarted() ? StorageManager::GetStorageModel<WeaponsData>() : nullptr;
  }
  std::shared_ptr<GeneralSoulData> GetGeneralSoulData() override {
    return StorageManager::IsStarted() ? StorageManager::GetStorageModel<GeneralSoulData>() : nullptr;
  }
  void SaveData(bool uploadNow) override { StorageManager::SaveData(uploadNow); }
};

// Built on first use, so a call made during another static's initialisation still finds the slot
// constructed.
std::shared_ptr<AccountRecords>& Installed() {
  static std::shared_ptr<AccountRecords> records;
  return records;
}

}  // namespace

AccountRecords& AccountRecords::Current() {
  static StoreRecords store;
  // The slot keeps ownership. A later SetCurrent may destroy this object, so the reference must
  // not be kept across one.
  if (const auto& set = Installed()) return *set;
  return store;
}

void AccountRecords::SetCurrent(std::shared_ptr<AccountRecords> records) { Installed() = std::move(records); }

void AccountRecords::RegisterStorageModels() {
  namespace Names = ZEL::App::Storage::StorageTypeNames;
  ZEL::App::Storage::RegisterStorageModel<GeneralSoulData>(Names::GeneralSoulData);
  ZEL::App::Storage::RegisterStorageModel<WeaponsData>(Names::WeaponsData);
}

}  // namespace App::Runtime
