#pragma once
// What buying in a plot event's draw-card shop does to the life, outside
// the shop screen: the prices, the purchases paid in the run's gold, the
// paid refresh of the offer and the gold a rewarded ad gives.
//
//   if (!PlotShopRules::BuyPill(id)) Toast("金币不足");   // nothing changed
//
// Prices: a soul costs BuyPriceList[k], k = its star in the life + its
// items held, capped at 4 (a shorter list: its last entry); a pill costs
// ceil(BuyPrice × (1 − ItemDiscount / 100)) in single precision, never
// below 0.
//
// Main thread only, with the run state up; without the systems concerned a
// price is 0 and a purchase adds nothing.
#include <cstdint>

namespace App::Runtime {

class PlotShopRules {
 public:
  PlotShopRules() = delete;

  static std::int32_t SoulPrice(std::int32_t soulId);
  static std::int32_t PillPrice(std::int32_t itemId);
  // A pill's price at a discount (percent).
  static std::int32_t PillPriceFor(std::int32_t buyPrice, std::int32_t discount);

  // A pill bought: its price paid, the pill added to the life. False
  // (nothing changed) when the gold is short.
  static bool BuyPill(std::int32_t itemId);
  // A soul bought: its price paid and the soul sent to the play screen's
  // places (BuyItemEvent). False (nothing changed) when the gold is short.
  static bool BuySoul(std::int32_t soulId);
  // A new offer paid for: the price taken and the run saved. False (nothing
  // changed) when the gold is short.
  static bool PayRefresh(std::int32_t price);
  // A rewarded ad watched in the shop: the count of ads seen rises and the
  // table's gold is given. Returns the gold given.
  static std::int32_t RewardAdGold();
};

}  // namespace App::Runtime
