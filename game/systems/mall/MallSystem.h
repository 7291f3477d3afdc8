#pragma once
// The mall's rules: the two currency shops (offers drawn by weight, bought
// with a currency), the limited shop (real-money packs, card packs and the
// free pack), the top-up list, and the crediting of paid packs.
//
// A drawn shop and the limited shop regenerate on a grid of whole periods
// counted from the first one (local midnight at the first start): at start
// when a shop is empty or due, after a paid refresh and when a shop screen's
// countdown ends. Regenerating a shop clears its bought counts.
//
// Real money: PayBuyProduct checks the account (a visitor is asked to bind
// first) and the product (the server must sell the pack's product at the
// configured price), then orders it through the payment layer, or shows
// "没有支付功能" where no pay provider exists. A paid order comes back as
// OnPurchaseSuccess: the pack is counted, its rewards credited, then the
// archive is saved with an upload. A paid transaction is credited through
// CreditTransaction, which keeps its id in the archive beside the items until
// the server has completed it, so no stop between crediting and completing
// credits it twice.
//
// Main thread only; nothing here waits.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/architecture/Roles.h"
#include "framework/event/TypeEventSystem.h"
#include "game/systems/adbox/AdBoxEvents.h"
#include "game/systems/common/IntDict.h"
#include "game/systems/mall/MallModel.h"
#include "game/systems/mall/MallTypes.h"

namespace App::Runtime {

class UserSystem;

inline constexpr const char* kFreePackId = "1001";

class MallSystem : public ZEL::Architecture::AbstractSystem {
 public:
  using MallType = ::App::Runtime::MallType;
  using BeforeReward = std::function<void(const GetRewardEvent&)>;
  using AfterReward = std::function<void(const OnBuyRewardEvent&)>;

  ~MallSystem() override;

  void OnInit() override;
  // Works on this model (tests; OnInit takes the architecture's).
  void Attach(MallModel* model, UserSystem* user = nullptr) {
    _mallModel = model;
    _userSystem = user;
  }
  // The start-up regeneration and the handlers' registration (OnInit's).
  void StartUp();

  // The currency of a shop's offers and paid refresh: JiFen for the collect
  // shop, LingYu for the others.
  static const char* CurrencyFlag(MallType type);
  // The price of a drawn shop's paid refresh.
  static std::int32_t RefreshPrice(MallType type);
  // A drawn shop refreshed for its price: the currency taken, the shop
  // drawn again. False (nothing changed) when the currency is short.
  bool BuyRefresh(MallType type);

  // Regenerate one shop and set its next refresh time.
  void GetRandomInitCollectMall();
  void GetInitLingYuMallDict();
  void GetInitLimitedMallDict();
  // The next refresh time of a shop whose stored time is `old`.
  static double NextRefreshTime(double now, double old, double period);

  std::vector<View::MallItemData> GetMallDataList(MallType type);
  void BuyItemUseJiFen(const View::MallItemData& offer);
  void BuyItemUseLingYu(const View::MallItemData& offer);

  const ::cfg::Mall::CollectMallCfg* GetCollectMallCfgById(const std::string& id) const;
  const ::cfg::Mall::LingYuMallCfg* GetLingYuMallCfgById(const std::string& id) const;
  const ::cfg::Mall::LimitedMallCfg* GetLimitedMallCfgById(const std::string& id) const;
  // std::out_of_range for a package the table lacks.
  const ::cfg::MallItemCfg& GetMallItemCfg(const std::string& packageId) const;

  // Real money.
  void PayBuyProduct(const std::string& packageId);
  void BuyItemUseRMB(const View::MallItemData& offer);
  void BuyLingYuByRMB(const std::string& packageId);
  std::vector<View::RechargeItemData> GetRechageItemDatas();  // (sic)
  const ::cfg::Mall::RechargeCfg* GetRechargeCfgById(const std::string& id) const;
  // The payment layer sells the pack's product at its configured price.
  bool HasProduct(const ::cfg::MallItemCfg& pack, const std::string& productId) const;

  void RegisterBeforeGetRewardEvent(BeforeReward action);
  void RegisterGetRewardEvent(AfterReward action);
  void RegisterGetRewardEvent(BeforeReward before, AfterReward after);

  void OnPurchaseSuccess(const GetRewardEvent& e);
  void OnLimitedMallEvent(const GetRewardEvent& e);
  void OnGetRewardEvent(const OnBuyRewardEvent& e);
  void OnPurchaseStatusEvent(const PurchaseStatusEvent& e);

  // A paid transaction of the payment layer: its pack is credited
  // (OnPurchaseSuccess) and its id enters the mall's record in the same
  // step, so each write of the archive holds both or neither. False, with
  // nothing credited, when the record lists the transaction already.
  bool CreditTransaction(const GetRewardEvent& e, const std::string& transactionId);
  // The record lists the transaction as credited.
  bool HasCredited(const std::string& transactionId) const;
  // The game server has completed the transaction: it leaves the record
  // (with the next write; the server never lists it again).
  void ForgetCredited(const std::string& transactionId);

  // Credits the items at once (without a save request: the caller saves
  // next) and shows them in the rewards dialog, which only shows them.
  // Nothing for no items. std::invalid_argument for a repeated item id in
  // the list form.
  void onGetReward(const std::vector<std::pair<std::int32_t, std::int32_t>>& items);
  void onGetReward(const std::vector<::cfg::item::Simple>& items);

  void BuyProductLocally(const std::string& productId, const std::optional<std::vector<PayRewardInfo>>& rewards,
                         const std::string& packageId);
  static std::vector<PayRewardInfo> DoubleRewardsInfos(const std::vector<PayRewardInfo>& rewards);
  // The extra percent of weight for quality SS in reward draws: none.
  std::int32_t GetAddRewardWeights() const { return 0; }

  // ---- the ad boxes (game/systems/adbox/MallSystemAdBoxes.cpp) ----
  // At least one opening left and the shared cool-down (WatchBoxADCD) passed
  // since the last opening of any box.
  bool CheckIsCanWatchBoxAd(::cfg::AdBox::ADBoxType type) const;
  // One opening after a watched ad or a spent card: false, with nothing
  // changed, for a type without counts, table or setting row, without an
  // opening left, or within the cool-down (another box may have been opened
  // while the ad played). Otherwise takes the opening, stamps the cool-down,
  // draws the rewards, credits and shows them, saves and sends
  // WatchBoxAdSucEvent.
  bool OnWatchBoxAdSuccess(::cfg::AdBox::ADBoxType type);
  // `times` weighted draws into the tally (emptied first): r uniform in
  // [1, totalWeight] (GameRandom); the first row whose running weight sum
  // reaches r gives its RewardNum of its item. A total of 0, or above the
  // rows' sum, can draw nothing.
  void GetBoxReward(const MallModel::BoxRewardRows* rows, std::int32_t totalWeight, std::int32_t times);
  // Opens `amount` boxes of the shown kinds (UIType 1) at once, for skip-ad
  // cards the caller has taken: nothing for an amount below 1 or above the
  // openings left. The openings go one at a time to the type with the most
  // left (the earlier among equals, the type just taken from staying
  // first): counts 3 and 3 with amount 4 take types 1, 2, 2, 1. One rewards
  // dialog with everything drawn; no cool-down.
  void ConsumeSkipAdCardForReward(std::int32_t amount);
  // The openings left of the shown kinds (UIType 1).
  std::int32_t GetRewardRemainingTime() const;
  // The tally of the last draw: item id to count, in order of first draw.
  const IntDict& TempBoxRewards() const { return _tempBoxRewards; }

 private:
  void RegenerateDrawnShop(MallType type);
  void BuyWithCurrency(const View::MallItemData& offer, const char* flag, const char* shortText);

  MallModel* _mallModel = nullptr;
  UserSystem* _userSystem = nullptr;
  std::vector<BeforeReward> _onBeforeReward;
  std::vector<AfterReward> _onReward;
  std::vector<std::shared_ptr<ZEL::Event::IUnregister>> _handles;
  IntDict _tempBoxRewards;
};

// The mall's record with the save store, its model and system at their
// places in QXArchitecture's tables, and its part in the end-of-life reward
// draws (the game core's mall seam), and the ad boxes as the red dots'
// source (Seams::AdBoxRedDots), before the architecture comes up.
void RegisterMall();

}  // namespace App::Runtime
