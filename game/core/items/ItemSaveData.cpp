/*
 * Edits the store's own record in place and passes save requests on to the store, so a count is in
 * the record before any save is asked for.
 */
#include "game/core/items/ItemSaveData.h"

#include "game/core/helpers/StaticHelper.h"
#include "game/core/items/IItemStore.h"

namespace App::Runtime {

ItemSaveData::ItemSaveData() : _itemsData(std::make_shared<ItemsData>()) {}

void ItemSaveData::Init(IItemStore* store) { LoadData(store); }

void ItemSaveData::LoadData(IItemStore* store) {
  _store = store;
  std::shared_ptr<ItemsData> record = store == nullptr ? nullptr : store->GetItemsData();
  // Must not end up null, because Data() and the methods below use the record without checking.
  _itemsData = record ? std::move(record) : std::make_shared<ItemsData>();
  _uid = StaticHelper::uid;
}

void ItemSaveData::SaveData() {
  _uid = StaticHelper::uid;
  if (_store != nullptr) _store->SaveData(false);
}

void ItemSaveData::SetData(std::int32_t key, std::int32_t value, bool isSave) {
  // Points into the record's entry list, so it must be used before entries are added or removed.
  std::int32_t* count = _itemsData->Data.Find(key);
  if (count == nullptr) return;
  *count = value;
  if (isSave) SaveData();
}

void ItemSaveData::AddData(std::int32_t key, std::int32_t value, bool isSave) {
  if (_itemsData->Data.Contains(key)) return;
  _itemsData->Data.Set(key, value);
  if (isSave) SaveData();
}

void ItemSaveData::RemoveData(std::int32_t key, bool isSave) {
  // An absent key ends here, without a save request.
  if (!_itemsData->Data.Remove(key)) return;
  if (isSave) SaveData();
}

}  // namespace App::Runtime
