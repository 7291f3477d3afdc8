/*
 * Changes one item's count and hands the object back to the pool of its class. Init, AddNum and
 * Use all write the count through the virtual SetLeftNum, so an ItemHasEvent calls its listeners
 * whichever way the count is written.
 */
#include "game/core/items/Item.h"

#include <limits>

#include "framework/pool/ObjectPoolManager.h"

namespace App::Runtime {

using ZEL::ObjectPool::ObjectPoolManager;

void Item::SetLeftNum(std::int32_t num) { _leftNum = num; }

void Item::Init(const ItemCfg* cfg, std::int32_t num) {
  _cfg = cfg;
  _id = cfg == nullptr ? 0 : cfg->ID();
  // Row and id are set first, since listeners run inside this virtual call.
  SetLeftNum(num);
}

void Item::OnRecover() {
  if (auto* pools = ObjectPoolManager::Instance()) pools->Recycle<Item>(shared_from_this());
}

void Item::AddNum(std::int64_t num) {
  // Any amount beyond 2^40 gives the same result as 2^40, without overflow.
  constexpr std::int64_t kFar = std::int64_t{1} << 40;
  if (num > kFar) num = kFar;
  if (num < -kFar) num = -kFar;
  std::int64_t count = static_cast<std::int64_t>(_leftNum) + num;
  if (count > std::numeric_limits<std::int32_t>::max()) count = std::numeric_limits<std::int32_t>::max();
  // With 5 held and a MaxNum of 99, adding 200 gives 205, then 99.
  if (_cfg != nullptr && _cfg->MaxNum() > 0 && count > _cfg->MaxNum()) count = _cfg->MaxNum();
  if (count < 0) count = 0;
  SetLeftNum(static_cast<std::int32_t>(count));
}

bool Item::Use(std::int64_t num) {
  if (_leftNum < num) return false;
  // The lowest 64-bit value has no positive counterpart, so negating it would overflow.
  AddNum(num == std::numeric_limits<std::int64_t>::min() ? std::numeric_limits<std::int64_t>::max() : -num);
  return true;
}

void ItemHasEvent::SetLeftNum(std::int32_t num) {
  Item::SetLeftNum(num);
  _onValueChanged.Trigger(num);
}

void ItemHasEvent::Init(const ItemCfg* cfg, std::int32_t num) {
  msgName = "Item." + (cfg == nullptr ? std::string() : cfg->Flag());
  Item::Init(cfg, num);
}

void ItemHasEvent::OnRecover() {
  // The object is reused, so old listeners must not follow it to its next item.
  _onValueChanged.Clear();
  if (auto* pools = ObjectPoolManager::Instance()) {
    pools->Recycle<ItemHasEvent>(std::static_pointer_cast<ItemHasEvent>(shared_from_this()));
  }
}

}  // namespace App::Runtime
