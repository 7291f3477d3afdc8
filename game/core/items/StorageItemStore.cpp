/*
 * Forwards both calls to the static StorageManager and keeps no state of its own, so instances are
 * interchangeable.
 */
#include "game/core/items/StorageItemStore.h"

#include "game/core/items/ItemsData.h"
#include "game/core/storage/StorageManager.h"

namespace App::Runtime {

std::shared_ptr<ItemsData> StorageItemStore::GetItemsData() {
  return ZEL::App::Storage::StorageManager::GetStorageModel<ItemsData>();
}

void StorageItemStore::SaveData(bool immediateUpload) { ZEL::App::Storage::StorageManager::SaveData(immediateUpload); }

}  // namespace App::Runtime
