/*
 * Routes an item by the type in its row, either to the system of its kind or to the bag, and
 * returns the place so that the caller can show it. Systems are fetched anew on each call and
 * tested before any state changes, so a result of None means nothing was touched. The free slots
 * are the caller's word and are passed on as given.
 */
#include "game/systems/equipment/PlotGains.h"

#include "game/core/architecture/QXArchitecture.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/seams/Notices.h"
#include "game/systems/itembag/ItemBagSystem.h"
#include "game/systems/soul/GeneralSoulModel.h"
#include "game/systems/soul/GeneralSoulSystem.h"
#include "game/systems/treasure/TreasureSystem.h"
#include "game/systems/zhenfa/ZhenFaSystem.h"

namespace App::Runtime {

namespace {

template <class T>
T* System() {
  return QXArchitecture::Interface().GetSystem<T>();
}

PlotGain IntoBag(std::int32_t itemId, const char* toast) {
  auto* bag = System<ItemBagSystem>();
  if (bag == nullptr) return {};
  bag->AddBagById(itemId, 1);
  Seams::Notices::Toast(toast);
  return {PlotGain::Place::Bag, -1};
}

}  // namespace

PlotGain PlotGains::TakeSoul(std::int32_t id, int freePlace) {
  auto* model = QXArchitecture::Interface().GetModel<GeneralSoulModel>();
  auto* souls = System<GeneralSoulSystem>();
  // The bag is required up front even where the soul ends up in a place, so a missing bag gives
  // None rather than a soul half handled.
  if (model == nullptr || souls == nullptr || System<ItemBagSystem>() == nullptr) return {};
  // Read before AddSoulItem, because the final result must tell a raised soul from a new one by
  // the state before the call.
  const bool held = model->IsHasSoulById(id);
  // A held soul needs no place: with freePlace -1 it passes this line and can still gain its star,
  // while a new soul goes to the bag.
  if (!held && freePlace == -1) return IntoBag(id, "物品进入背包");
  if (model->IsCanSoulUpStar(id)) return IntoBag(id, "该恶灵已满星,物品进入背包");
  souls->AddSoulItem(id);
  return held ? PlotGain{PlotGain::Place::SoulRaised, -1} : PlotGain{PlotGain::Place::SoulPlace, freePlace};
}

namespace {

PlotGain TakeTreasure(std::int32_t id, int freeSlot) {
  auto* items = System<TreasureSystem>();
  if (items == nullptr || System<ItemBagSystem>() == nullptr) return {};
  // A second copy goes to the bag even when a slot is free; TakeMedium makes no such test.
  if (items->checkHasTreasure(id) || freeSlot == -1) return IntoBag(id, "灵异物品已放入背包");
  items->AddTreasure(id, freeSlot);
  return {PlotGain::Place::TreasureSlot, freeSlot};
}

PlotGain TakeMedium(std::int32_t id, int freeSlot) {
  auto* media = System<ZhenFaSystem>();
  if (media == nullptr || System<ItemBagSystem>() == nullptr) return {};
  if (freeSlot == -1) return IntoBag(id, "灵异诅咒道具已放入背包");
  media->AddZhenFa(id, freeSlot);
  return {PlotGain::Place::MediumSlot, freeSlot};
}

}  // namespace

PlotGain PlotGains::Take(std::int32_t itemId, const PlotGainSlots& free) {
  const auto* row = ItemHelper::GetItemCfg(itemId);
  if (row == nullptr) return {};
  switch (row->Type()) {
    case 1: return TakeSoul(itemId, free.soulPlace);
    case 2: return TakeTreasure(itemId, free.treasure);
    case 3: return TakeMedium(itemId, free.medium);
    case 4: return IntoBag(itemId, "灵烛已放入背包");
    default: return {};
  }
}

}  // namespace App::Runtime
