#include "game/core/storage/StorageRegistration.h"

#include "game/core/storage/StorageModel.h"
#include "game/core/storage/StorageTypeNames.h"

namespace ZEL::App::Storage {

void RegisterStorageModels() {
  // One line per record, as its subsystem lands:
  //   RegisterStorageModel<ItemsData>(StorageTypeNames::ItemsData);
}

}  // namespace ZEL::App::Storage
