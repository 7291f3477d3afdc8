/*
 * Prices and carries out the purchases of the plot shop against the gold of the current life. Each
 * purchase works out its price from the tables and the present state, takes the gold through Pay,
 * and only then hands over the goods, so a refusal leaves nothing to undo. The systems are looked
 * up on every call and no state is kept here.
 */
#include "game/systems/plotshop/PlotShopRules.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/event/TypeEventSystem.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/common/GameEvents.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/core/userdata/UserDataManager.h"
#include "game/systems/consumable/ConsumableModel.h"
#include "game/systems/consumable/ConsumableSystem.h"
#include "game/systems/itembag/ItemBagSystem.h"
#include "game/systems/soul/GeneralSoulModel.h"
#include "game/systems/soul/GeneralSoulSystem.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;

namespace {

GlobalUserData* Life() {
  auto* data = UserDataManager::Instance();
  return data != nullptr ? data->globalUserData.get() : nullptr;
}

// Takes `price` of the run's gold; false (nothing taken) when it is short.
bool Pay(std::int32_t price) {
  GlobalUserData* life = Life();
  // Without a life even a price of 0 is refused; with one, a price of 0 succeeds and leaves the
  // gold as it was.
  if (life == nullptr || life->stone() < price) return false;
  life->SetStone(life->stone() - price);
  return true;
}

}  // namespace

std::int32_t PlotShopRules::SoulPrice(std::int32_t soulId) {
  auto& architecture = QXArchitecture::Interface();
  auto* souls = architecture.GetSystem<GeneralSoulSystem>();
  auto* model = architecture.GetModel<GeneralSoulModel>();
  auto* bag = architecture.GetSystem<ItemBagSystem>();
  const auto* row = souls != nullptr ? souls->getSoulBaseCfg(soulId) : nullptr;
  if (row == nullptr) return 0;
  const std::int32_t held = (model != nullptr ? model->getSoulStarById(soulId) : 0) +
                            (bag != nullptr ? bag->GetItemBagNumById(soulId) : 0);
  // Star 2 plus 1 in the bag gives index 3, the fourth price; 7 held is capped to index 4. A list
  // of three prices would charge its third in both cases.
  const std::size_t k = static_cast<std::size_t>(std::clamp(held, 0, 4));
  const auto& list = row->BuyPriceList();
  if (list.empty()) return 0;
  // A list shorter than the index costs its last entry, never nothing.
  return list[std::min(k, list.size() - 1)];
}

std::int32_t PlotShopRules::PillPrice(std::int32_t itemId) {
  const auto* row = ItemHelper::GetItemCfg(itemId);
  if (row == nullptr) return 0;
  auto* pills = QXArchitecture::Interface().GetModel<ConsumableModel>();
  const std::int32_t discount = pills != nullptr ? pills->AttrsCtrl.GetFinalAttrValue(::cfg::Role::AttrType::ItemDiscount) : 0;
  return PillPriceFor(row->BuyPrice().Num(), discount);
}

std::int32_t PlotShopRules::PillPriceFor(std::int32_t buyPrice, std::int32_t discount) {
  // Every step in single precision: 75 at 16 is 63.0000038, so 64.
  volatile float factor = static_cast<float>(discount) / -100.0f + 1.0f;
  // The volatile stores force rounding to float after each step; with extra precision carried
  // along, the 75 at 16 case could come out as 63 instead of 64.
  volatile float price = static_cast<float>(buyPrice) * factor;
  const float up = std::ceil(static_cast<float>(price));
  // A discount above 100 would pay the buyer: the price stops at 0.
  if (!(up > 0.0f)) return 0;
  // A negative discount raises the price, and 2147483648 is the first float past the integer
  // range, where the cast below would be undefined.
  if (up >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(up);
}

bool PlotShopRules::BuyPill(std::int32_t itemId) {
  // The price is worked out before the pill is added, so a discount the pill itself might bring
  // cannot lower its own cost.
  if (!Pay(PillPrice(itemId))) return false;
  if (auto* pills = QXArchitecture::Interface().GetSystem<ConsumableSystem>()) pills->AddConsumable(itemId);
  return true;
}

bool PlotShopRules::BuySoul(std::int32_t soulId) {
  if (!Pay(SoulPrice(soulId))) return false;
  // Only announces the soul; placing it is up to the event's receivers. The price was read before
  // this, from the count held without the new one.
  ZEL::Event::TypeEventSystem::Global().Send(BuyItemEvent{soulId});
  return true;
}

bool PlotShopRules::PayRefresh(std::int32_t price) {
  if (!Pay(price)) return false;
  // Saved after the gold is taken, so the stored run already carries the payment.
  if (auto* storage = QXArchitecture::Interface().GetSystem<GameStorageSystem>()) storage->SaveData();
  return true;
}

std::int32_t PlotShopRules::RewardAdGold() {
  if (auto* model = QXArchitecture::Interface().GetModel<GeneralSoulModel>()) model->WatchADNum += 1;
  const std::int32_t gift = ConfigManager::Tables().Vertical().StoneByWatchAd();
  // Added to the present balance: 40 held and a gift of 100 leave 140.
  if (GlobalUserData* life = Life()) life->SetStone(life->stone() + gift);
  return gift;
}

}  // namespace App::Runtime
