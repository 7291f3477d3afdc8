#pragma once
// One held item: its id, its count and its catalogue row. Items come from
// per-class object pools and go back to them when removed, so an Item
// pointer is valid only until its item leaves the inventory.
//
// ItemHasEvent is the class of every item whose row has a Flag (the
// currencies and counters reached by name); it calls its listeners with the
// new count on every change.
#include <cstdint>
#include <memory>
#include <string>

#include "App/Config/Gen/Types.h"
#include "framework/event/EasyEvent.h"

namespace App::Runtime {

class Item : public std::enable_shared_from_this<Item> {
 public:
  using ItemCfg = ::cfg::item::ItemCfg;

  Item() = default;
  virtual ~Item() = default;
  Item(const Item&) = delete;
  Item& operator=(const Item&) = delete;

  std::int32_t ID() const { return _id; }
  std::int32_t LeftNum() const { return _leftNum; }
  // The catalogue row (owned by the configuration tables).
  const ItemCfg* Cfg() const { return _cfg; }

  // Stores the count.
  virtual void SetLeftNum(std::int32_t num);
  // Takes id and row from `cfg`, then the count through SetLeftNum.
  virtual void Init(const ItemCfg* cfg, std::int32_t num);
  // Gives the object back to the pool of its class.
  virtual void OnRecover();

  // count + num without overflow, held at 2147483647, then at the row's
  // MaxNum when that is above 0, then at least 0.
  void AddNum(std::int64_t num);
  // False (nothing changes) when fewer than `num` are held.
  bool Use(std::int64_t num);

 protected:
  std::int32_t _id = 0;
  std::int32_t _leftNum = 0;
  const ItemCfg* _cfg = nullptr;
};

class ItemHasEvent : public Item {
 public:
  using Callback = Engine::Delegate<void(std::int32_t)>;

  void SetLeftNum(std::int32_t num) override;
  void Init(const ItemCfg* cfg, std::int32_t num) override;
  // Drops the listeners, then gives the object back to its pool.
  void OnRecover() override;

  void RegisterOnValueChanged(Callback callback) { _onValueChanged.Register(std::move(callback)); }
  // Removes the most recently added equal listener.
  void UnRegisterOnValueChanged(const Callback& callback) { _onValueChanged.Unregister(callback); }
  std::size_t ListenerCount() const { return _onValueChanged.Count(); }

  // "Item." and the row's Flag.
  std::string msgName;

 private:
  ZEL::Event::EasyEvent<std::int32_t> _onValueChanged;
};

}  // namespace App::Runtime
