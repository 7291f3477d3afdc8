#pragma once
// The mall's shared types: the shops, the offer and top-up rows the store
// screens show, and the events of buying.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "App/Config/Gen/Types.h"

namespace App::Runtime {

// The shops. CollectMall is paid with the item flagged "JiFen", LingYuMall
// with the one flagged "LingYu"; LimitedMall holds the real-money packs,
// RechargeMall the top-ups.
enum class MallType : std::int32_t { CollectMall = 0, LingYuMall = 1, LimitedMall = 2, RechargeMall = 3 };

// One reward of a paid transaction (the server protocol's RewardsInfo).
struct PayRewardInfo {
  std::int32_t itemId = 0;
  std::int64_t itemCount = 0;
};

// The rewards of a paid transaction as the payment layer hands them to the
// mall (its TransactionRewards, translated by the program that knows both),
// or as a local purchase sends them.
struct GetRewardEvent {
  std::string ProductId;
  std::optional<std::vector<PayRewardInfo>> RewardsInfos;
  std::string PackageId;
};

// The mall's own after-reward listeners get the reward event wrapped.
struct OnBuyRewardEvent {
  ::App::Runtime::GetRewardEvent GetRewardEvent;
};

// A transaction changed its state (the payment layer's TransactionStatusEvent):
// the wire value of its TransactionStatus.
struct PurchaseStatusEvent {
  std::int32_t status = 0;
};

// Wire values of TransactionStatus the mall reacts to.
inline constexpr std::int32_t kTransactionSendReward = 2;
inline constexpr std::int32_t kTransactionComplete = 3;
inline constexpr std::int32_t kTransactionCancel = 4;

// A currency purchase succeeded: the offer's id.
struct StorePurchaseEvent {
  std::string ItemId;
};

// Kinds of purchase nothing sends or receives.
struct BuyMonthCardEvent {};
struct BuyForeverCardEvent {};
struct BuyImprovePackageEvent {};
struct SubscribeNewVIPEvent {};

}  // namespace App::Runtime

namespace App::Runtime::View {

// Bought counts or offers changed: the store screens refresh.
struct MallRefreshEvent {};

// One offer as the store screens show it.
class MallItemData {
 public:
  std::string Id;
  std::string GoodsResAtlas;
  std::string GoodsRes;
  std::string Desc;
  // Currency units, or cents for a real-money pack (0 for the free pack).
  std::int32_t price = 0;
  // What the offer gives: the configuration row's own list (copied here).
  std::vector<::cfg::item::Simple> RewardList;
  std::string DiscountRes;
  // The shops' discounted price (0: none). Also what the shop shows as the
  // discount numeral ("N折"): the content decides both with one number.
  std::int32_t DiscountPrice = 0;
  std::int32_t RestrictionsNum = 0;
  // Purchases left: the limit minus the times bought.
  std::int32_t CurRestrictionsNum = 0;
  MallType mallType = MallType::CollectMall;
  ::cfg::TypeQuality Quality{};
  std::string ProductId;
  double UnixTime = 0;
  std::string PackageId;
};

// One top-up pack as the top-up screen shows it.
class RechargeItemData {
 public:
  std::string Id;
  std::string GoodsResAtlas;
  std::string GoodsRes;
  std::string Desc;
  // Cents.
  std::int32_t price = 0;
  std::vector<::cfg::item::Simple> RewardList;
  std::string ProductId;
  std::string PackageId;
};

}  // namespace App::Runtime::View
