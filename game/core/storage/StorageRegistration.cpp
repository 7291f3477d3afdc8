#include "game/core/storage/StorageRegistration.h"

#include "game/core/chapter/UnlockManagerData.h"
#include "game/core/items/ItemsData.h"
#include "game/core/storage/GuideRecords.h"
#include "game/core/runsave/GlobalStorageSaveData.h"
#include "game/core/userdata/PlotUserData.h"
#include "game/core/userdata/SpiritData.h"
#include "game/core/storage/StorageModel.h"
#include "game/core/storage/StorageTypeNames.h"

namespace ZEL::App::Storage {

void RegisterStorageModels() {
  // One line per record of the game core; records of the systems above
  // register from their own start-up code.
  RegisterStorageModel<::App::Runtime::GlobalStorageSaveData>(StorageTypeNames::GlobalStorageSaveData);
  RegisterStorageModel<::App::Runtime::PlotUserData>(StorageTypeNames::PlotUserData);
  RegisterStorageModel<::App::Runtime::ItemsData>(StorageTypeNames::ItemsData);
  RegisterStorageModel<::App::Runtime::UnlockManagerData>(StorageTypeNames::UnlockManagerData);
  // The tutorials' records: their data only; the tutorials live above.
  RegisterStorageModel<::App::Runtime::GuideTempModel>(StorageTypeNames::GuideTempModel);
  RegisterStorageModel<::App::Runtime::GuideModel>(StorageTypeNames::GuideModel);
  // The account's vital essence (UserDataManager).
  RegisterStorageModel<::App::Runtime::SpiritData>(StorageTypeNames::SpiritData);
}

}  // namespace ZEL::App::Storage
