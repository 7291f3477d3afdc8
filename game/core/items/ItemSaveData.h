#pragma once
// The inventory's handle on its storage record. Data() is the record's own
// map, so every count written here is in the record at once, and any save of
// the archive (requested here or elsewhere) writes it.
#include <cstdint>
#include <memory>
#include <string>

#include "game/core/items/ItemsData.h"

namespace App::Runtime {

class IItemStore;

class ItemSaveData {
 public:
  ItemSaveData();

  // The same as LoadData.
  void Init(IItemStore* store);
  // Takes the store's live record (a fresh one that nothing writes when the
  // store has none, or there is no store) and the user id text.
  void LoadData(IItemStore* store);
  // Refreshes the user id text and requests a save.
  void SaveData();

  // Sets the count only when `key` is present.
  void SetData(std::int32_t key, std::int32_t value, bool isSave);
  // Adds the count only when `key` is absent.
  void AddData(std::int32_t key, std::int32_t value, bool isSave);
  // Removes `key` when present.
  void RemoveData(std::int32_t key, bool isSave);

  ItemCountMap& Data() { return _itemsData->Data; }
  const ItemCountMap& Data() const { return _itemsData->Data; }
  const std::shared_ptr<ItemsData>& Record() const { return _itemsData; }
  const std::string& uid() const { return _uid; }

 private:
  std::string _fileName = "ItemSaveData";
  std::shared_ptr<ItemsData> _itemsData;
  std::string _uid;
  IItemStore* _store = nullptr;
};

}  // namespace App::Runtime
