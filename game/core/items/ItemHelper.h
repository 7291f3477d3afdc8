#pragma once
// The inventory: the count of every item the player holds across lives, over
// the storage record ItemsData. Item counts change only through here, and
// every change is announced as ItemTypeEvent on TypeEventSystem::Global().
//
//   ItemHelper::SetStore(store);      // the save store, at its start-up
//   ItemHelper::Init();               // once the user id is known
//   ItemHelper::AddItemByFlag(ItemFlag::Money, 100);
//   if (ItemHelper::UseItem(itemId, 1, true)) ...
//
// Counts are 32-bit and held in [0, 2147483647] (and at a row's MaxNum when
// that is above 0); sums and prices are computed in 64 bits. Items in bag
// BagType::Life belong to one life; saving them is left to the caller
// (isSave) or to the next save of the archive.
//
// Item pointers handed out are valid until their item leaves the inventory
// (used up in a bag, exchanged away, cleared with its bag): the object goes
// back to its pool and may come back as another item.
//
// Items point at their catalogue rows: run Init again whenever the
// configuration tables are replaced (tests).
//
// Main thread only; listeners run inside the operation that changed a count.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "game/core/items/IItemStore.h"
#include "game/core/items/Item.h"
#include "game/core/items/ItemSaveData.h"

namespace App::Runtime {

class ItemHelper {
 public:
  using ItemCfg = ::cfg::item::ItemCfg;
  // A list of held items; none where a list form answers none.
  using ItemList = std::shared_ptr<std::vector<Item*>>;
  using CfgList = std::vector<std::shared_ptr<ItemCfg>>;

  ItemHelper() = delete;

  // Where the record comes from and save requests go (none: nowhere).
  static void SetStore(std::shared_ptr<IItemStore> store);
  static IItemStore* Store();

  // Empties the inventory, takes the record from the store, makes the held
  // items from it (ids without a catalogue row stay in the record, unlisted)
  // and indexes the flagged rows, creating each flagged item not yet held.
  static void Init();

  // Adds `num` (negative takes away, never below 0) and sends the gain
  // event; none for an id without a catalogue row. With isSave a save is
  // requested (for a bag-of-one-life item only through the count's record).
  static Item* AddItem(std::int32_t id, std::int32_t num, bool isSave);
  // AddItem (id, num, false) for each stack of the list: anything with
  // ID/Num fields, Id()/Num() or id()/num() (pointers to such too).
  template <class List>
  static void AddItems(const List& list);
  static Item* AddItemByFlag(std::string_view flag, std::int32_t num);

  // Spends `num`: false (no event) for num <= 0 or an item not held; false
  // with a spend event when fewer are held; otherwise the count drops, an
  // item of a bag used up leaves the inventory, and the spend event follows.
  static bool UseItem(std::int32_t id, std::int32_t num, bool isSave);

  static bool IsEnough(std::int32_t id, std::int64_t num);
  static bool IsEnough(std::string_view flag, std::int64_t num);

  // Buys `num` of the item at its BuyPrice per unit: none when the row or
  // its price is missing, num <= 0, or fewer than price x num of the price
  // item are held; otherwise the item is added and the whole price spent.
  static Item* BuyItem(std::int32_t id, std::int32_t num);
  // Exchanges whole batches of ExChangeRadio units of `num` into the row's
  // ExChange item (the remainder stays held). False when fewer than `num`
  // are held or no whole batch results.
  static bool ExChangeItem(std::int32_t id, std::int32_t num);
  static bool SellItem(std::int32_t id, std::int32_t num) { return ExChangeItem(id, num); }
  // Converts `num` units, each into ExChange2.Num of the ExChange2 item.
  static bool ExChangeItem2(std::int32_t id, std::int32_t num);
  // What those exchanges of `num` would give; 0 when they would fail.
  static std::int64_t GetExChangeNum(std::int32_t id, std::int32_t num);
  static std::int64_t GetExChangeNum2(std::int32_t id, std::int32_t num);

  static Item* GetItem(std::int32_t id);
  static Item* GetItemByFlag(std::string_view flag);
  // The flagged item when its class is exactly ItemHasEvent.
  static ItemHasEvent* GetItemHasEventByFlag(std::string_view flag);
  static const ItemCfg* GetItemCfg(std::int32_t id);

  // Count listeners of a flagged item; nothing when the flag is not indexed.
  static void RegisterOnValueChanged(std::string_view flag, ItemHasEvent::Callback callback);
  static void UnRegisterOnValueChanged(std::string_view flag, const ItemHasEvent::Callback& callback);
  // Registers, then calls the listener once with the current count.
  static void RegisterOnValueChangedWithInitValue(std::string_view flag, ItemHasEvent::Callback callback);

  // Items of bag `bagType` whose row matches, as a new list in bag order;
  // a negative `type` gives the bag's own live list. For a bag that never
  // held anything the Type and JumpType forms give none, the others an
  // empty list.
  static ItemList GetItemListByType(std::int32_t type, std::int32_t bagType);
  static ItemList GetItemListByTabType(std::int32_t type, std::int32_t bagType);
  static ItemList GetItemListByJumpType(std::int32_t type, std::int32_t bagType);
  static ItemList GetItemListByTypeAndChildName(std::int32_t type, const std::string& childSign, std::int32_t bagType);
  // The catalogue rows of that Type in table order (the same list each time).
  static const CfgList& GetItemCfgListByType(std::int32_t type);

  // Takes the item out of its bag, the id map, the flag index and the record
  // (a save is requested) and gives it back to its pool.
  static void RemoveItem(Item* item);
  // Empties the bag: its items leave the inventory and the record without
  // events, then one save is requested.
  static void ClearBag(std::int32_t bagType);
  // Requests a save of the record (isSave is not consulted).
  static void SaveData(bool isSave);

  static ItemSaveData& GetItemSaveData();

 private:
  template <class T>
  static std::pair<std::int32_t, std::int32_t> StackOf(const T& stack);
};

template <class T>
std::pair<std::int32_t, std::int32_t> ItemHelper::StackOf(const T& stack) {
  if constexpr (requires { stack.ID; stack.Num; }) {
    return {static_cast<std::int32_t>(stack.ID), static_cast<std::int32_t>(stack.Num)};
  } else if constexpr (requires { stack.Id(); stack.Num(); }) {
    return {static_cast<std::int32_t>(stack.Id()), static_cast<std::int32_t>(stack.Num())};
  } else if constexpr (requires { stack.id(); stack.num(); }) {
    return {static_cast<std::int32_t>(stack.id()), static_cast<std::int32_t>(stack.num())};
  } else {
    static_assert(requires { *stack; }, "an item stack has ID/Num, Id()/Num() or id()/num()");
    return StackOf(*stack);
  }
}

template <class List>
void ItemHelper::AddItems(const List& list) {
  for (const auto& stack : list) {
    if constexpr (std::is_pointer_v<std::decay_t<decltype(stack)>> ||
                  requires { stack.get(); }) {
      if (!stack) continue;
    }
    const auto [id, num] = StackOf(stack);
    AddItem(id, num, false);
  }
}

}  // namespace App::Runtime
