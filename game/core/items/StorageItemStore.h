#pragma once
// The inventory's way into the save store: the store's own ItemsData record
// and its save request.
#include "game/core/items/IItemStore.h"

namespace App::Runtime {

class StorageItemStore final : public IItemStore {
 public:
  std::shared_ptr<ItemsData> GetItemsData() override;
  void SaveData(bool immediateUpload) override;
};

}  // namespace App::Runtime
