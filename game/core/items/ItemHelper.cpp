/*
 * Keeps the player's inventory in one shared state, where the id map owns the items while the bag
 * lists and the flag index hold plain pointers to them. Init has to run first: it loads the record
 * from the store and builds items, bags and index from it and the catalogue. An add or a spend
 * then looks the item up, changes its count, copies the result into the record, asks for a save
 * where one is due and sends an event. Detach is where an item leaves all the containers, so a new
 * container of item pointers must be cleaned there too.
 */
#include "game/core/items/ItemHelper.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <typeinfo>
#include <unordered_map>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/event/TypeEventSystem.h"
#include "framework/pool/ObjectPoolManager.h"
#include "game/core/common/GameEvents.h"
#include "game/core/common/GameKeys.h"
#include "platform/core/FrameDriver.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;
using ZEL::Event::TypeEventSystem;
using ZEL::ObjectPool::ObjectPoolManager;

namespace {

struct InventoryState {
  std::unordered_map<std::int32_t, std::shared_ptr<Item>> itemDict;
  std::map<std::int32_t, ItemHelper::ItemList> allBag;
  // The transparent std::less<> allows lookup by string_view without building a string.
  std::map<std::string, Item*, std::less<>> flagItemDict;
  // The flags Init indexed: a removed flagged item comes back into the index
  // when it is held again.
  std::set<std::string, std::less<>> indexedFlags;
  ItemSaveData itemSaveData;
  // Filled on demand by GetItemCfgListByType and dropped by Init, since replaced tables bring new
  // rows.
  std::unordered_map<std::int32_t, ItemHelper::CfgList> dictTypeCfgs;
  std::shared_ptr<IItemStore> store;
};

InventoryState& State() {
  static InventoryState state;
  static const bool hooked = [] {
    // A fresh world (tests) starts with an empty inventory; the store stays.
    Engine::FrameDriver::AddResetListener([] {
      InventoryState& s = State();
      s.itemDict.clear();
      s.allBag.clear();
      s.flagItemDict.clear();
      s.indexedFlags.clear();
      s.dictTypeCfgs.clear();
      // The new handle has an empty record and no store until Init loads them.
      s.itemSaveData = ItemSaveData();
    });
    return true;
  }();
  (void)hooked;
  return state;
}

// Narrows an exchange gain for AddItem, which takes 32 bits: a Num of 1000000 over 3000 batches is
// 3000000000 and becomes 2147483647.
std::int32_t ClampCount(std::int64_t v) {
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

// Counts must be in the record before this is called, because the store saves that same live
// record.
void RequestSave() {
  if (IItemStore* store = State().store.get()) store->SaveData(false);
}

void SendEvent(std::int32_t type, std::int32_t id, bool isAdd) {
  TypeEventSystem::Global().Send(ItemTypeEvent{type, id, isAdd});
}

// Null when no tables are loaded, which in turn makes CreateItem return null.
const ItemHelper::ItemCfg* FindCfg(std::int32_t id) {
  if (!ConfigManager::HasTables()) return nullptr;
  return ConfigManager::Tables().Item().GetOrDefault(id);
}

// T must be the class that OnRecover names when it recycles, so that the object returns to the
// pool it came from. Without a pool manager the item is an ordinary shared object.
template <class T>
std::shared_ptr<Item> SpawnFromPool() {
  if (auto* pools = ObjectPoolManager::Instance()) return pools->Spawn<T>();
  return std::make_shared<T>();
}

// A new pooled item of the row's class, or none without a row.
std::shared_ptr<Item> CreateItem(std::int32_t id, std::int32_t num) {
  const ItemHelper::ItemCfg* cfg = FindCfg(id);
  if (cfg == nullptr) return nullptr;
  // The row's Flag picks the class, and GetItemHasEventByFlag relies on that choice.
  std::shared_ptr<Item> item = cfg->Flag().empty() ? SpawnFromPool<Item>() : SpawnFromPool<ItemHasEvent>();
  item->Init(cfg, num);
  return item;
}

// A bag type of 0 or less means the item is in no bag.
void AddToBag(std::int32_t bagType, Item* item) {
  if (bagType <= 0) return;
  auto& bag = State().allBag[bagType];
  if (!bag) bag = std::make_shared<std::vector<Item*>>();
  bag->push_back(item);
}

// An item without a row counts as bag 0 and type 0, so callers need no null check on the row.
std::int32_t BagOf(const Item* item) { return item->Cfg() == nullptr ? 0 : item->Cfg()->BagType(); }
std::int32_t TypeOf(const Item* item) { return item->Cfg() == nullptr ? 0 : item->Cfg()->Type(); }

// Takes the item out of its bag, the id map and the flag index; the caller
// deals with the record and the pool. Returns the owning pointer.
std::shared_ptr<Item> Detach(Item* item) {
  InventoryState& s = State();
  // The list stays in allBag even when it becomes empty, so FilterBag later finds an empty bag
  // rather than a missing one.
  if (auto bag = s.allBag.find(BagOf(item)); bag != s.allBag.end() && bag->second) {
    auto& list = *bag->second;
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
  }
  // Compares pointers, not flags, so that no entry for this object outlives its return to the
  // pool.
  for (auto it = s.flagItemDict.begin(); it != s.flagItemDict.end();) {
    it = it->second == item ? s.flagItemDict.erase(it) : std::next(it);
  }
  std::shared_ptr<Item> owned;
  // Ownership is taken only if the map holds this very object under the id; otherwise the result
  // is null and the callers skip OnRecover.
  if (auto it = s.itemDict.find(item->ID()); it != s.itemDict.end() && it->second.get() == item) {
    owned = std::move(it->second);
    s.itemDict.erase(it);
  }
  return owned;
}

template <class Match>
ItemHelper::ItemList FilterBag(std::int32_t type, std::int32_t bagType, bool noneWithoutBag, Match match) {
  InventoryState& s = State();
  auto bag = s.allBag.find(bagType);
  if (bag == s.allBag.end() || !bag->second) {
    return noneWithoutBag ? nullptr : std::make_shared<std::vector<Item*>>();
  }
  // This is the bag's own list, from which Detach erases, so a caller must not remove items while
  // iterating over it.
  if (type < 0) return bag->second;
  auto list = std::make_shared<std::vector<Item*>>();
  for (Item* item : *bag->second) {
    if (item->Cfg() != nullptr && match(*item->Cfg())) list->push_back(item);
  }
  return list;
}

}  // namespace

// The record handle gets the store as a raw pointer in Init, so a replaced store needs a new Init
// before the handle uses it.
void ItemHelper::SetStore(std::shared_ptr<IItemStore> store) { State().store = std::move(store); }

IItemStore* ItemHelper::Store() { return State().store.get(); }

ItemSaveData& ItemHelper::GetItemSaveData() { return State().itemSaveData; }

void ItemHelper::Init() {
  InventoryState& s = State();
  s.itemDict.clear();
  s.allBag.clear();
  s.flagItemDict.clear();
  s.indexedFlags.clear();
  s.dictTypeCfgs.clear();

  // Has to come before the loop below, which reads the loaded record.
  s.itemSaveData.LoadData(s.store.get());

  // The held items, in the record's order, without events.
  for (const auto& [id, count] : s.itemSaveData.Data()) {
    std::shared_ptr<Item> item = CreateItem(id, count);
    if (!item) continue;
    Item* raw = item.get();
    s.itemDict[id] = std::move(item);
    AddToBag(BagOf(raw), raw);
  }

  // The flag index.
  if (!ConfigManager::HasTables()) return;
  for (const auto& row : ConfigManager::Tables().Item().DataList()) {
    if (!row || row->Flag().empty()) continue;
    Item* item = GetItem(row->ID());
    // The count of 0 enters the record without a save request. AddItem does not index a flag that
    // is missing from indexedFlags, so the index entry is made below.
    if (item == nullptr) item = AddItem(row->ID(), 0, false);
    if (s.flagItemDict.find(row->Flag()) != s.flagItemDict.end()) break;
    if (item != nullptr) s.flagItemDict.emplace(row->Flag(), item);
    s.indexedFlags.insert(row->Flag());
  }
}

// A held item goes through AddNum and SetData, a new one through CreateItem and AddData, because
// SetData ignores absent keys and AddData ignores present ones.
Item* ItemHelper::AddItem(std::int32_t id, std::int32_t num, bool isSave) {
  InventoryState& s = State();
  Item* item = GetItem(id);
  if (item != nullptr) {
    item->AddNum(num);
    // The count is read back because AddNum may have limited it: with 95 held, a MaxNum of 99 and
    // a num of 10, the record gets 99, not 105.
    s.itemSaveData.SetData(id, item->LeftNum(), isSave);
  } else if (std::shared_ptr<Item> created = CreateItem(id, num)) {
    item = created.get();
    s.itemDict[id] = std::move(created);
    s.itemSaveData.AddData(id, item->LeftNum(), isSave);
    AddToBag(BagOf(item), item);
    const std::string& flag = item->Cfg()->Flag();
    // Covers a flagged item that was removed earlier. Once UseItem has taken the last one from a
    // bag, GetItemByFlag finds nothing until an AddItem passes here.
    if (!flag.empty() && s.indexedFlags.count(flag) != 0 && s.flagItemDict.find(flag) == s.flagItemDict.end()) {
      s.flagItemDict.emplace(flag, item);
    }
  }
  // With isSave, the request is made even when the id has no row and nothing was added.
  if (isSave && (item == nullptr || BagOf(item) != BagType::Life)) RequestSave();
  if (item != nullptr) SendEvent(TypeOf(item), item->ID(), true);
  return item;
}

// Changes only an item already in the flag index and creates none. SetData is told to save
// whatever the item's bag.
Item* ItemHelper::AddItemByFlag(std::string_view flag, std::int32_t num) {
  Item* item = GetItemByFlag(flag);
  if (item == nullptr) return nullptr;
  item->AddNum(num);
  State().itemSaveData.SetData(item->ID(), item->LeftNum(), true);
  SendEvent(TypeOf(item), item->ID(), true);
  return item;
}

bool ItemHelper::UseItem(std::int32_t id, std::int32_t num, bool isSave) {
  Item* item = GetItem(id);
  if (num <= 0 || item == nullptr) return false;
  // Read before the count drops, because RemoveItem may recycle the item and the event at the end
  // still needs its type.
  const std::int32_t type = TypeOf(item);
  if (item->LeftNum() < num) {
    SendEvent(type, id, false);
    return false;
  }
  const std::int32_t bagType = BagOf(item);
  item->Use(num);
  // With 3 held in bag 2, using 3 removes the item and its record entry; an item without a bag
  // stays in both at 0.
  if (item->LeftNum() > 0 || bagType <= 0) {
    State().itemSaveData.SetData(id, item->LeftNum(), isSave);
  } else {
    RemoveItem(item);
  }
  if (bagType != BagType::Life) RequestSave();
  SendEvent(type, id, false);
  return true;
}

// An item that is not held fails even for a num of 0.
bool ItemHelper::IsEnough(std::int32_t id, std::int64_t num) {
  const Item* item = GetItem(id);
  return item != nullptr && item->LeftNum() >= num;
}

bool ItemHelper::IsEnough(std::string_view flag, std::int64_t num) {
  const Item* item = GetItemByFlag(flag);
  return item != nullptr && item->LeftNum() >= num;
}

Item* ItemHelper::BuyItem(std::int32_t id, std::int32_t num) {
  const ItemCfg* cfg = GetItemCfg(id);
  if (cfg == nullptr || num <= 0) return nullptr;
  const auto& price = cfg->BuyPrice();
  if (price.Id() <= 0 || price.Num() <= 0) return nullptr;
  // The whole price, in 64 bits: no count can pay more than 2147483647.
  const std::int64_t total = static_cast<std::int64_t>(price.Num()) * num;
  // Checked before anything is added, so a refusal changes nothing. At a price of 30, a num of 4
  // needs 120 held. The upper limit also makes the cast to 32 bits below exact.
  if (total > std::numeric_limits<std::int32_t>::max() || !IsEnough(price.Id(), total)) return nullptr;
  Item* item = AddItem(id, num, false);
  if (item != nullptr) UseItem(price.Id(), static_cast<std::int32_t>(total), false);
  return item;
}

std::int64_t ItemHelper::GetExChangeNum(std::int32_t id, std::int32_t num) {
  const Item* item = GetItem(id);
  if (item == nullptr || item->LeftNum() < num || item->Cfg() == nullptr) return 0;
  const std::int32_t ratio = item->Cfg()->ExChangeRadio();
  // Must stay in step with ExChangeItem. Integer division drops the remainder: a num of 25 at a
  // ratio of 10 makes 2 batches, so an ExChange Num of 3 gives 6. The check for 0 avoids a
  // division by zero.
  const std::int64_t batches = ratio == 0 ? 0 : num / ratio;
  if (batches < 1) return 0;
  return static_cast<std::int64_t>(item->Cfg()->ExChange().Num()) * batches;
}

std::int64_t ItemHelper::GetExChangeNum2(std::int32_t id, std::int32_t num) {
  const Item* item = GetItem(id);
  if (item == nullptr || item->LeftNum() < num || item->Cfg() == nullptr) return 0;
  return static_cast<std::int64_t>(item->Cfg()->ExChange2().Num()) * num;
}

bool ItemHelper::ExChangeItem(std::int32_t id, std::int32_t num) {
  Item* item = GetItem(id);
  if (item == nullptr || item->LeftNum() < num || item->Cfg() == nullptr) return false;
  const ItemCfg& cfg = *item->Cfg();
  const std::int32_t ratio = cfg.ExChangeRadio();
  const std::int64_t batches = ratio == 0 ? 0 : num / ratio;
  if (batches < 1) return false;
  // Type and bag type are copied now, because the item may be back in its pool by the time the
  // event is sent.
  const std::int32_t type = cfg.Type();
  const std::int32_t bagType = cfg.BagType();
  const std::int64_t gain = static_cast<std::int64_t>(cfg.ExChange().Num()) * batches;
  // The gain comes first: if its row is missing, AddItem returns null and the source item is still
  // untouched.
  if (AddItem(cfg.ExChange().Id(), ClampCount(gain), false) == nullptr) return false;
  // Only whole batches are taken: with a num of 25 and a ratio of 10, 20 leave and 5 stay.
  item->AddNum(-(batches * ratio));
  // This save request also covers the gain, which was added above with isSave false but is already
  // in the same record.
  State().itemSaveData.SetData(id, item->LeftNum(), true);
  if (bagType > 0 && item->LeftNum() <= 0) RemoveItem(item);
  SendEvent(type, id, false);
  return true;
}

bool ItemHelper::ExChangeItem2(std::int32_t id, std::int32_t num) {
  Item* item = GetItem(id);
  if (item == nullptr || num < 1 || item->LeftNum() < num || item->Cfg() == nullptr) return false;
  const ItemCfg& cfg = *item->Cfg();
  const std::int32_t type = cfg.Type();
  const std::int32_t bagType = cfg.BagType();
  // Every unit converts, without batches: an ExChange2 Num of 5 and a num of 3 give 15.
  const std::int64_t gain = static_cast<std::int64_t>(cfg.ExChange2().Num()) * num;
  if (AddItem(cfg.ExChange2().Id(), ClampCount(gain), false) == nullptr) return false;
  item->AddNum(-static_cast<std::int64_t>(num));
  State().itemSaveData.SetData(id, item->LeftNum(), true);
  if (bagType > 0 && item->LeftNum() <= 0) RemoveItem(item);
  SendEvent(type, id, false);
  return true;
}

Item* ItemHelper::GetItem(std::int32_t id) {
  InventoryState& s = State();
  auto it = s.itemDict.find(id);
  return it == s.itemDict.end() ? nullptr : it->second.get();
}

Item* ItemHelper::GetItemByFlag(std::string_view flag) {
  InventoryState& s = State();
  auto it = s.flagItemDict.find(flag);
  return it == s.flagItemDict.end() ? nullptr : it->second;
}

ItemHasEvent* ItemHelper::GetItemHasEventByFlag(std::string_view flag) {
  Item* item = GetItemByFlag(flag);
  // The cast below depends on this check. It wants the exact class, so an item of a class derived
  // from ItemHasEvent would be refused.
  if (item == nullptr || typeid(*item) != typeid(ItemHasEvent)) return nullptr;
  return static_cast<ItemHasEvent*>(item);
}

const ItemHelper::ItemCfg* ItemHelper::GetItemCfg(std::int32_t id) { return FindCfg(id); }

void ItemHelper::RegisterOnValueChanged(std::string_view flag, ItemHasEvent::Callback callback) {
  if (ItemHasEvent* item = GetItemHasEventByFlag(flag)) item->RegisterOnValueChanged(std::move(callback));
}

void ItemHelper::UnRegisterOnValueChanged(std::string_view flag, const ItemHasEvent::Callback& callback) {
  if (ItemHasEvent* item = GetItemHasEventByFlag(flag)) item->UnRegisterOnValueChanged(callback);
}

void ItemHelper::RegisterOnValueChangedWithInitValue(std::string_view flag, ItemHasEvent::Callback callback) {
  ItemHasEvent* item = GetItemHasEventByFlag(flag);
  if (item == nullptr) return;
  // Passes a copy, since the callback is still needed for the call that follows.
  item->RegisterOnValueChanged(callback);
  callback(item->LeftNum());
}

ItemHelper::ItemList ItemHelper::GetItemListByType(std::int32_t type, std::int32_t bagType) {
  return FilterBag(type, bagType, true, [type](const ItemCfg& c) { return c.Type() == type; });
}

ItemHelper::ItemList ItemHelper::GetItemListByTabType(std::int32_t type, std::int32_t bagType) {
  return FilterBag(type, bagType, false, [type](const ItemCfg& c) { return c.TabType() == type; });
}

ItemHelper::ItemList ItemHelper::GetItemListByJumpType(std::int32_t type, std::int32_t bagType) {
  return FilterBag(type, bagType, true,
                   [type](const ItemCfg& c) { return static_cast<std::int32_t>(c.JumpType()) == type; });
}

ItemHelper::ItemList ItemHelper::GetItemListByTypeAndChildName(std::int32_t type, const std::string& childSign,
                                                               std::int32_t bagType) {
  // Capturing childSign by reference works because FilterBag finishes matching before it returns.
  // With a negative type the whole bag comes back and childSign is not compared.
  return FilterBag(type, bagType, false,
                   [type, &childSign](const ItemCfg& c) { return c.Type() == type && c.ChildSign() == childSign; });
}

const ItemHelper::CfgList& ItemHelper::GetItemCfgListByType(std::int32_t type) {
  InventoryState& s = State();
  // try_emplace reports whether the type is new, so the table is scanned only on the first request
  // for it. The returned reference survives later insertions, but not the clearing in Init or on a
  // reset.
  auto [it, added] = s.dictTypeCfgs.try_emplace(type);
  if (added && ConfigManager::HasTables()) {
    for (const auto& row : ConfigManager::Tables().Item().DataList()) {
      if (row && row->Type() == type) it->second.push_back(row);
    }
  }
  return it->second;
}

void ItemHelper::RemoveItem(Item* item) {
  if (item == nullptr) return;
  const std::int32_t id = item->ID();
  // Detaching comes first, so that no lookup can reach the object once OnRecover has given it
  // back. The returned pointer keeps it alive until then.
  std::shared_ptr<Item> owned = Detach(item);
  State().itemSaveData.RemoveData(id, true);
  if (owned) owned->OnRecover();
}

void ItemHelper::ClearBag(std::int32_t bagType) {
  InventoryState& s = State();
  auto bag = s.allBag.find(bagType);
  if (bag == s.allBag.end() || !bag->second || bag->second->empty()) return;
  // The bag's own list stays (screens may hold it) and ends empty.
  ItemList list = bag->second;
  // A copy is needed because Detach erases from the bag's list during the loop.
  const std::vector<Item*> items = *list;
  for (Item* item : items) {
    const std::int32_t id = item->ID();
    std::shared_ptr<Item> owned = Detach(item);
    // No save is requested here; the call after the loop covers all the removals.
    s.itemSaveData.RemoveData(id, false);
    if (owned) owned->OnRecover();
  }
  list->clear();
  s.itemSaveData.SaveData();
}

void ItemHelper::SaveData(bool /*isSave*/) {
  // Also refreshes the handle's user id text, which RequestSave alone would not do.
  State().itemSaveData.SaveData();
  RequestSave();
}

}  // namespace App::Runtime
