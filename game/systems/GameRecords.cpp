/*
 * Ties record types to their names in the save store: four groups register their own types, then
 * the single types that follow are added one by one.
 */
#include "game/systems/GameRecords.h"

#include "game/core/storage/StorageModel.h"
#include "game/core/storage/StorageRegistration.h"
#include "game/core/storage/StorageTypeNames.h"
#include "game/systems/achieve/AchieveModelData.h"
#include "game/systems/activity/ActivityModel.h"
#include "game/systems/growth/GrowthRecords.h"
#include "game/systems/mall/MallStore.h"
#include "game/systems/mystery/MysteryData.h"
#include "game/systems/records/AccountRecords.h"
#include "game/systems/user/UserData.h"

namespace App::Runtime {

void RegisterGameRecords() {
  namespace Names = ZEL::App::Storage::StorageTypeNames;
  using ZEL::App::Storage::RegisterStorageModel;
  ZEL::App::Storage::RegisterStorageModels();
  AccountRecords::RegisterStorageModels();
  GrowthRecords::RegisterStorageModels();
  MallStore::RegisterStorageModels();
  // A record type that none of the four groups registers needs its own line here, or a program
  // relying on this call alone would lack it.
  RegisterStorageModel<ADTimes>(Names::ADTimes);
  RegisterStorageModel<UserData>(Names::UserData);
  RegisterStorageModel<MysteryData>(Names::MysteryData);
  RegisterStorageModel<AchieveModelData>(Names::AchieveModelData);
}

}  // namespace App::Runtime
