#pragma once
// The save store as the inventory reaches it: the store's live ItemsData
// record and a save request. The save store's start-up installs one with
// ItemHelper::SetStore before ItemHelper::Init; without one the inventory
// keeps a record of its own that nothing writes, and save requests go nowhere.
#include <memory>

#include "game/core/items/ItemsData.h"

namespace App::Runtime {

class IItemStore {
 public:
  virtual ~IItemStore() = default;
  // The very record the store writes, or none when it holds none.
  virtual std::shared_ptr<ItemsData> GetItemsData() = 0;
  // Asks for the archive to be written on the store's next pass (and
  // uploaded at once when `immediateUpload`).
  virtual void SaveData(bool immediateUpload) = 0;
};

}  // namespace App::Runtime
