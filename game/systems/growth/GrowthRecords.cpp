/*
 * Hands growth code its four save records, taken from the save store or from a replacement set by
 * a caller. With the store in use, each getter looks its record up anew, so callers reach the live
 * object and get null until the store has started.
 */
#include "game/systems/growth/GrowthRecords.h"
#include "platform/core/FrameDriver.h"

#include "framework/singleton/SingletonCreator.h"
#include "game/core/storage/StorageManager.h"
#include "game/core/storage/StorageModel.h"
#include "game/core/storage/StorageTypeNames.h"

namespace App::Runtime {

namespace {

using ZEL::App::Storage::StorageManager;

class StoreRecords final : public GrowthRecords {
 public:
  std::shared_ptr<VitalPresistData> GetVitalPresistData() override { return Get<VitalPresistData>(); }
  std::shared_ptr<TalentTreeData> GetTalentTreeData() override { return Get<TalentTreeData>(); }
  std::shared_ptr<TalentWelkinSaveData> GetTalentWelkinSaveData() override { return Get<TalentWelkinSaveData>(); }
  std::shared_ptr<PartnerData> GetPartnerData() override { return Get<PartnerData>(); }
  void SaveData(bool uploadNow) override {
    if (StorageManager::IsStarted()) StorageManager::SaveData(uploadNow);
  }

 private:
  template <class T>
  static std::shared_ptr<T> Get() {
    // Null is a normal answer here: the store is not asked for a model before it has started, so
    // callers must check the result.
    return StorageManager::IsStarted() ? StorageManager::GetStorageModel<T>() : nullptr;
  }
};

// The slot and its reset hook are created together on first use; the hook empties the slot, so
// Current() goes back to the store.
std::shared_ptr<GrowthRecords>& Installed() {
  static std::shared_ptr<GrowthRecords> records;
  static const Engine::ResetHook reset([] { records.reset(); });
  return records;
}

}  // namespace

// The reference to a replacement lasts only while the slot owns it, so take it anew instead of
// keeping it across SetCurrent.
GrowthRecords& GrowthRecords::Current() {
  static StoreRecords store;
  if (const auto& set = Installed()) return *set;
  return store;
}

void GrowthRecords::SetCurrent(std::shared_ptr<GrowthRecords> records) { Installed() = std::move(records); }

void GrowthRecords::RegisterStorageModels() {
  namespace Names = ZEL::App::Storage::StorageTypeNames;
  using ZEL::App::Storage::RegisterStorageModel;
  RegisterStorageModel<PartnerData>(Names::PartnerData);
  RegisterStorageModel<TalentTreeData>(Names::TalentTreeData);
  RegisterStorageModel<VitalPresistData>(Names::VitalPresistData);
  RegisterStorageModel<TalentWelkinSaveData>(Names::TalentWelkinSaveData);
}

}  // namespace App::Runtime
