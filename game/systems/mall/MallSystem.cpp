/*
 * Runs the mall's shops from regeneration to crediting. StartUp regenerates the shops that are
 * empty or due, then hooks the reward and status events. GetMallDataList joins the model's bought
 * counts with the config tables into offers, and the Buy methods take such an offer back. Currency
 * offers are paid and credited on the spot; money offers other than the free pack go through
 * PayBuyProduct to the payment layer and come back to OnPurchaseSuccess, which runs the
 * before-actions (counting the pack), the after-actions (crediting the items) and a save. The
 * model must be attached before the shops are used.
 */
#include "game/systems/mall/MallSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/random/RandomHelper.h"
#include "game/core/seams/Notices.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/core/seams/SystemSeams.h"
#include "game/systems/adbox/AdBoxRedDots.h"
#include "game/systems/mall/MallStore.h"
#include "game/systems/user/UserSystem.h"
#include "platform/core/Log.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;
using ZEL::App::Views::AlertViewParam;
using ZEL::Event::TypeEventSystem;

namespace {

// The rewards dialog (which only shows them: the mall credits first).
void ShowGains(std::shared_ptr<View::GainsDialogViewParam> param) {
  if (auto* dialog = Seams::GainsDialog::Get()) {
    dialog->Show(std::move(param));
  } else {
    Engine::Debug::LogWarning("mall: no rewards dialog to show the items");
  }
}

// The mall's part in the end-of-life reward draws.
class MallRewardsSeam final : public Seams::IMallRewards {
 public:
  explicit MallRewardsSeam(const MallSystem* mall) : _mall(mall) {}
  std::int32_t GetAddRewardWeights() override { return _mall->GetAddRewardWeights(); }

 private:
  const MallSystem* _mall;
};

// Caps the upper end only: 3000000000 becomes 2147483647. OnGetRewardEvent drops counts of 0 or
// less before it calls this.
std::int32_t ClampCount(std::int64_t count) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(count, std::numeric_limits<std::int32_t>::max()));
}

// "itemId,count|itemId,count" of a reward list.
std::string RewardsText(const std::vector<::cfg::item::Simple>& list) {
  std::string text;
  for (const auto& s : list) {
    if (!text.empty()) text += '|';
    text += std::to_string(s.Id()) + "," + std::to_string(s.Num());
  }
  return text;
}

template <class Row>
void SetPictures(const Row& row, std::string& atlas, std::string& sprite) {
  const auto& res = row.GoodsRes();
  if (res.size() >= 2) {
    atlas = res[0];
    sprite = res[1];
  }
}

// The rows of a drawn shop's table as candidates not yet in the map.
template <class Table>
RandomHelper::WeightList<std::string> Candidates(const Table& table, const ShopDict& drawn) {
  // Built anew for each draw: leaving out the IDs already in the map keeps an offer from being
  // drawn twice. Once each row is in the map, the list is empty.
  RandomHelper::WeightList<std::string> list;
  for (const auto& row : table.DataList())
    if (!drawn.Contains(row->ID())) list.push_back(RandomHelper::Weighted(row->ID(), static_cast<float>(row->Weight())));
  return list;
}

template <class Row>
View::MallItemData CurrencyRow(const Row& row, const ShopDict& dict, MallType type) {
  View::MallItemData item;
  item.Id = row.ID();
  SetPictures(row, item.GoodsResAtlas, item.GoodsRes);
  // A discount price of 0 means no discount: price 100 with discount 80 sells for 80, with
  // discount 0 for 100. BuyWithCurrency later charges this figure from the offer and doesn't read
  // the table again.
  item.price = row.DiscountPrice() != 0 ? row.DiscountPrice() : row.Price();
  item.Desc = row.GiftName();
  item.DiscountPrice = row.DiscountPrice();
  item.DiscountRes = row.DiscountLabel();
  item.RewardList = row.GiftContent();
  item.RestrictionsNum = row.RestrictionsNum();
  item.CurRestrictionsNum = row.RestrictionsNum() - dict.Get(row.ID());
  item.mallType = type;
  return item;
}

}  // namespace

// The bus handlers are bound to this object, so they have to go with it; otherwise a later event
// would call into a destroyed system.
MallSystem::~MallSystem() {
  for (auto& handle : _handles)
    if (handle) handle->Unregister();
}

void MallSystem::OnInit() {
  // Attach also sets _userSystem, to null when no second argument is given, so the user system
  // must be fetched after this call and not before.
  Attach(GetModel<MallModel>());
  _userSystem = GetSystem<UserSystem>();
  StartUp();
  Seams::MallRewards::Set(std::make_shared<MallRewardsSeam>(this));
}

// Must run once per system: a second call would register the handlers again, and one purchase
// would then be counted and credited twice.
void MallSystem::StartUp() {
  const double now = MallNow();
  const auto due = [&](MallType type) {
    const ShopDict* dict = _mallModel->GetDict(type);
    // An empty shop is due whatever its stored time. The comparison is strict: a shop stored for
    // 5000 is not due at 5000, only after it.
    return dict->empty() || now > _mallModel->GetRefreshTime(type);
  };
  if (due(MallType::CollectMall)) GetRandomInitCollectMall();
  if (due(MallType::LingYuMall)) GetInitLingYuMallDict();
  if (due(MallType::LimitedMall)) GetInitLimitedMallDict();

  auto& bus = TypeEventSystem::Global();
  _handles.push_back(bus.Register<GetRewardEvent>({this, &MallSystem::OnPurchaseSuccess}));
  // Goes in the before-list so that the pack is counted before its rewards are credited by
  // OnGetRewardEvent, which goes in the after-list.
  _onBeforeReward.emplace_back([this](const GetRewardEvent& e) { OnLimitedMallEvent(e); });
  _handles.push_back(bus.Register<PurchaseStatusEvent>({this, &MallSystem::OnPurchaseStatusEvent}));
  _onReward.emplace_back([this](const OnBuyRewardEvent& e) { OnGetRewardEvent(e); });
}

// ---- regeneration ----

double MallSystem::NextRefreshTime(double now, double old, double period) {
  // Written as a negation so that NaN is refused too. The result is then the current time, which
  // leaves the shop due again almost at once.
  if (!(period > 0)) {
    Engine::Debug::LogError("mall: a shop's refresh period must be above 0, not " + std::to_string(period));
    return std::trunc(now);
  }
  // Stays on the grid that old belongs to, however many periods were missed: now 1000, old 700 and
  // period 200 leave a remainder of 100, so the grid point 900 plus 200 gives 1100, which is 700
  // plus two periods.
  if (now > old && old != 0) return std::trunc(now - std::fmod(now - old, period)) + period;
  // With no stored time, or one not yet passed as in an early paid refresh, a full period is
  // counted from now, which starts a new grid: now 1000, old 1100 and period 200 give 1200.
  return std::trunc(now) + period;
}

void MallSystem::RegenerateDrawnShop(MallType type) {
  const auto& tables = ConfigManager::Tables();
  const auto& vertical = tables.Vertical();
  const bool collect = type == MallType::CollectMall;
  ShopDict& dict = *_mallModel->GetDict(type);
  // Cleared first, because Candidates skips what the map holds: offers left from the last round
  // would be shut out of the new draw.
  dict.clear();
  const std::int32_t count = collect ? vertical.CollectMallProductNum() : vertical.LingYuMallProductNum();
  for (std::int32_t i = 0; i < count; ++i) {
    auto candidates = collect ? Candidates(tables.CollectMall(), dict) : Candidates(tables.LingYuMall(), dict);
    // A table with fewer rows than offers gives each row once and stops.
    if (candidates.empty()) break;
    dict.Set(RandomHelper::SampleWeight(candidates), 0);
  }
  const double period = collect ? vertical.CollectMallRefreshTime() : vertical.LingYuMallRefreshTime();
  _mallModel->SetRefreshTime(type, NextRefreshTime(MallNow(), _mallModel->GetRefreshTime(type), period));
}

const char* MallSystem::CurrencyFlag(MallType type) { return type == MallType::CollectMall ? "JiFen" : "LingYu"; }

std::int32_t MallSystem::RefreshPrice(MallType type) {
  const auto& v = ConfigManager::Tables().Vertical();
  return type == MallType::CollectMall ? v.CollectMallRefreshDaoJuNum() : v.LingYuMallRefreshDaoJuNum();
}

bool MallSystem::BuyRefresh(MallType type) {
  const Item* item = ItemHelper::GetItemByFlag(CurrencyFlag(type));
  // The currency is taken before the shop is touched, so a refused payment leaves offers, counts
  // and refresh time as they were.
  if (item == nullptr || !ItemHelper::UseItem(item->ID(), RefreshPrice(type), false)) return false;
  if (type == MallType::CollectMall) {
    GetRandomInitCollectMall();
  } else {
    GetInitLingYuMallDict();
  }
  return true;
}

void MallSystem::GetRandomInitCollectMall() { RegenerateDrawnShop(MallType::CollectMall); }

void MallSystem::GetInitLingYuMallDict() { RegenerateDrawnShop(MallType::LingYuMall); }

void MallSystem::GetInitLimitedMallDict() {
  const auto& tables = ConfigManager::Tables();
  ShopDict& dict = _mallModel->GetLimitedMallDict();
  // No draw here: each row of the table is listed. The map also holds the counts of the card
  // packs, so clearing it puts those on sale again as well.
  dict.clear();
  for (const auto& row : tables.LimitedMall().DataList()) dict.Set(row->ID(), 0);
  _mallModel->SetRefreshTime(MallType::LimitedMall,
                             NextRefreshTime(MallNow(), _mallModel->LimitedMallRefreshTime,
                                             tables.Vertical().LimitedMallRefreshTime()));
}

// ---- rows ----

const ::cfg::Mall::CollectMallCfg* MallSystem::GetCollectMallCfgById(const std::string& id) const {
  return ConfigManager::Tables().CollectMall().GetOrDefault(id);
}
const ::cfg::Mall::LingYuMallCfg* MallSystem::GetLingYuMallCfgById(const std::string& id) const {
  return ConfigManager::Tables().LingYuMall().GetOrDefault(id);
}
const ::cfg::Mall::LimitedMallCfg* MallSystem::GetLimitedMallCfgById(const std::string& id) const {
  return ConfigManager::Tables().LimitedMall().GetOrDefault(id);
}
const ::cfg::MallItemCfg& MallSystem::GetMallItemCfg(const std::string& packageId) const {
  return ConfigManager::Tables().MallItem().Get(packageId);
}
const ::cfg::Mall::RechargeCfg* MallSystem::GetRechargeCfgById(const std::string& id) const {
  return ConfigManager::Tables().Recharge().GetOrDefault(id);
}

// Wants id and price to match in the same entry: a pack configured at 600 cents is not offered
// when the server lists its product at 680. A true result also tells the callers that the payment
// layer and the pack's product link are set.
bool MallSystem::HasProduct(const ::cfg::MallItemCfg& pack, const std::string& productId) const {
  const auto* product = pack.ProductId_Ref();
  Seams::IMallPayment* payment = Seams::MallPayment::Get();
  if (product == nullptr || payment == nullptr) return false;
  const auto products = payment->Products();
  return std::any_of(products.begin(), products.end(), [&](const Seams::MallProduct& p) {
    return p.cents == product->Cents() && p.productId == productId;
  });
}

std::vector<View::MallItemData> MallSystem::GetMallDataList(MallType type) {
  std::vector<View::MallItemData> rows;
  const auto& tables = ConfigManager::Tables();
  switch (type) {
    case MallType::CollectMall:
      for (const auto& [id, bought] : *_mallModel->CollectMallDict)
        if (const auto* row = tables.CollectMall().GetOrDefault(id))
          rows.push_back(CurrencyRow(*row, *_mallModel->CollectMallDict, type));
      break;
    case MallType::LingYuMall:
      for (const auto& [id, bought] : *_mallModel->LingYuMallDict)
        if (const auto* row = tables.LingYuMall().GetOrDefault(id))
          rows.push_back(CurrencyRow(*row, *_mallModel->LingYuMallDict, type));
      break;
    case MallType::LimitedMall: {
      ShopDict& dict = _mallModel->GetLimitedMallDict();
      for (const auto& [id, bought] : dict) {
        const auto* row = tables.LimitedMall().GetOrDefault(id);
        // Besides saved IDs whose row is gone, this passes over the card packs, whose IDs addCards
        // puts in the same map; they get their rows further down.
        if (row == nullptr) continue;
        const auto& pack = GetMallItemCfg(row->ID());
        const auto* product = pack.ProductId_Ref();
        const bool free = row->ID() == kFreePackId;
        // Three kinds get through: the free pack, a pack whose linked product costs 0 cents, and
        // one that HasProduct confirms. Any other pack without a linked product is left out, since
        // HasProduct is false for it.
        if (!free && (product == nullptr || product->Cents() != 0) && !HasProduct(pack, row->ProductId())) continue;
        View::MallItemData item;
        item.Id = row->ID();
        item.price = free || product == nullptr ? 0 : product->Cents();
        item.Desc = row->Name();
        item.RewardList = row->GiftContent();
        item.RestrictionsNum = row->RestrictionsNum();
        item.CurRestrictionsNum = row->RestrictionsNum() - bought;
        item.mallType = MallType::LimitedMall;
        item.Quality = row->Quality();
        item.ProductId = row->ProductId();
        item.UnixTime = 0;
        item.PackageId = row->PackageId();
        rows.push_back(std::move(item));
      }
      // The same flag ends OnLimitedMallEvent early, so while it is set card packs are neither
      // listed nor counted.
      if (StaticHelper::BmonthCard) break;
      // Card packs sell once per regeneration of the shop: their count is
      // kept under their ID, the key they are listed under.
      const auto addCards = [&](const auto& table, bool numbered) {
        std::size_t i = 0;
        for (const auto& row : table.DataList()) {
          const auto& pack = GetMallItemCfg(row->ID());
          // Listing writes to the model here. It has to come after the loop over this map has
          // ended, since adding keys during that loop could upset its iteration.
          if (!dict.Contains(row->ID())) dict.Set(row->ID(), 0);
          View::MallItemData item;
          item.Id = row->ID();
          item.price = pack.ProductId_Ref() == nullptr ? 0 : pack.ProductId_Ref()->Cents();
          item.Desc = numbered && i > 0 ? row->Name() + std::to_string(i) : row->Name();
          item.RewardList = row->GiftContent();
          item.RestrictionsNum = 1;
          item.CurRestrictionsNum = std::max(0, 1 - dict.Get(row->ID()));
          item.mallType = MallType::LimitedMall;
          item.Quality = ::cfg::TypeQuality::SS;
          item.ProductId = row->ProductId();
          item.PackageId = row->PackageId();
          rows.push_back(std::move(item));
          ++i;
        }
      };
      addCards(tables.CardMall(), true);
      addCards(tables.MysteryCardMall(), false);
      break;
    }
    case MallType::RechargeMall:
      break;
  }
  return rows;
}

// ---- currency purchases ----

void MallSystem::BuyWithCurrency(const View::MallItemData& offer, const char* flag, const char* shortText) {
  Item* currency = ItemHelper::GetItemByFlag(flag);
  const bool paid = currency != nullptr && ItemHelper::UseItem(currency->ID(), offer.price, false);
  if (!paid) {
    const std::int64_t held = currency == nullptr ? 0 : currency->LeftNum();
    // The toast is shown just when the balance explains the failure: 20 held against a price of 30
    // shows it, while 50 held with the payment still refused ends without a message.
    if (held < offer.price) Seams::Notices::Toast(shortText);
    return;
  }
  _mallModel->SetDictByIdToValue(offer.Id, offer.mallType);
  for (std::size_t i = 0; i < offer.RewardList.size(); ++i) {
    const auto& reward = offer.RewardList[i];
    // Only the last item passes true, so the save request comes once, when the rewards are all in,
    // and not after each item.
    ItemHelper::AddItem(reward.Id(), reward.Num(), i + 1 == offer.RewardList.size());
  }
  TypeEventSystem::Global().Send(View::MallRefreshEvent{});
  TypeEventSystem::Global().Send(StorePurchaseEvent{offer.Id});
}

void MallSystem::BuyItemUseJiFen(const View::MallItemData& offer) { BuyWithCurrency(offer, "JiFen", "积分不足，购买失败"); }

void MallSystem::BuyItemUseLingYu(const View::MallItemData& offer) { BuyWithCurrency(offer, "LingYu", "黄金不足,无法购买"); }

// ---- real money ----

void MallSystem::PayBuyProduct(const std::string& packageId) {
  Seams::IMallPayment* payment = Seams::MallPayment::Get();
  if (payment != nullptr && payment->IsVisitorAccount()) {
    Seams::Notices::Ask("你当前账号未绑定，为避免充值信息丢失请绑定账号后再进行充值", "稍后",
                        [] { Seams::MallScreens::Get()->OpenSettingView(); });
    return;
  }
  const auto& pack = GetMallItemCfg(packageId);
  if (!HasProduct(pack, pack.ProductId())) {
    auto alert = std::make_shared<AlertViewParam>();
    alert->title = "提示";
    alert->content = "该商品数据错误，暂时无法购买";
    alert->onlyOneButton = true;
    alert->btnConfirmText = "确定";
    Seams::Notices::Alert(std::move(alert));
    return;
  }
  // HasProduct was true, so payment and the pack's product link are both set; the calls below rely
  // on that check coming first.
  if (!payment->HasProvider()) {
    Seams::Notices::Toast("没有支付功能");
    return;
  }
  payment->Purchase(pack.ProductId(), pack.PackageId(), RewardsText(pack.GiftContent()), pack.ProductId_Ref()->Cents());
}

void MallSystem::BuyItemUseRMB(const View::MallItemData& offer) {
  // Both tests matter: the free ID with a price other than 0 goes on to the payment path like
  // other packs.
  if (offer.Id == kFreePackId && offer.price == 0) {
    const auto& row = ConfigManager::Tables().LimitedMall().Get(offer.Id);
    std::vector<std::pair<std::int32_t, std::int32_t>> items;
    for (const auto& s : row.GiftContent()) {
      for (const auto& [id, count] : items)
        if (id == s.Id()) throw std::invalid_argument("mall: the free pack lists item " + std::to_string(id) + " twice");
      items.emplace_back(s.Id(), s.Num());
    }
    // Credited first; the count's save then writes both.
    onGetReward(items);
    _mallModel->SetDictByIdToValue(row.ID(), MallType::LimitedMall);
    TypeEventSystem::Global().Send(View::MallRefreshEvent{});
    return;
  }
  // Two lookups in one table: the offer's ID finds a row, then PayBuyProduct looks up that row's
  // PackageId, so both must be keys there or GetMallItemCfg throws.
  PayBuyProduct(GetMallItemCfg(offer.Id).PackageId());
}

void MallSystem::BuyLingYuByRMB(const std::string& packageId) { PayBuyProduct(GetMallItemCfg(packageId).PackageId()); }

std::vector<View::RechargeItemData> MallSystem::GetRechageItemDatas() {
  std::vector<View::RechargeItemData> rows;
  for (const auto& row : ConfigManager::Tables().Recharge().DataList()) {
    const auto& pack = GetMallItemCfg(row->ID());
    if (!HasProduct(pack, row->ProductId())) continue;
    View::RechargeItemData item;
    item.Id = row->ID();
    SetPictures(*row, item.GoodsResAtlas, item.GoodsRes);
    item.Desc = row->Name();
    item.price = pack.ProductId_Ref()->Cents();
    item.RewardList = row->GiftContent();
    item.ProductId = row->ProductId();
    item.PackageId = row->PackageId();
    rows.push_back(std::move(item));
  }
  return rows;
}

void MallSystem::RegisterBeforeGetRewardEvent(BeforeReward action) {
  if (action) _onBeforeReward.push_back(std::move(action));
}

void MallSystem::RegisterGetRewardEvent(AfterReward action) {
  if (action) _onReward.push_back(std::move(action));
}

void MallSystem::RegisterGetRewardEvent(BeforeReward before, AfterReward after) {
  RegisterBeforeGetRewardEvent(std::move(before));
  RegisterGetRewardEvent(std::move(after));
}

void MallSystem::OnPurchaseSuccess(const GetRewardEvent& e) {
  // Snapshots: an action may register another.
  const auto before = _onBeforeReward;
  for (const auto& action : before) action(e);
  const OnBuyRewardEvent wrapped{e};
  // Copied only now, so an after-action that a before-action registers still runs for this
  // purchase, whereas one registered by an after-action waits for the next.
  const auto after = _onReward;
  for (const auto& action : after) action(wrapped);
  MallStore::Current().SaveData(true);
}

bool MallSystem::CreditTransaction(const GetRewardEvent& e, const std::string& transactionId) {
  // A repeat delivery ends here: if the program stops after the credit is saved but before the
  // server has completed T1, T1 comes again, is found in the record and credits nothing.
  if (HasCredited(transactionId)) return false;
  // Listed first: the saves that crediting asks for write it with the items.
  _mallModel->CreditedTransactions().push_back(transactionId);
  OnPurchaseSuccess(e);
  return true;
}

bool MallSystem::HasCredited(const std::string& transactionId) const {
  const auto& ids = _mallModel->CreditedTransactions();
  return std::find(ids.begin(), ids.end(), transactionId) != ids.end();
}

void MallSystem::ForgetCredited(const std::string& transactionId) {
  auto& ids = _mallModel->CreditedTransactions();
  const auto end = std::remove(ids.begin(), ids.end(), transactionId);
  // The new end equals the old one when no id matched; the record is then unchanged and no save is
  // asked for.
  if (end == ids.end()) return;
  ids.erase(end, ids.end());
  MallStore::Current().SaveData(false);
}

// Finds the pack by PackageId but counts it under the row's ID. The first match ends the search; a
// package in none of the tables counts nothing.
void MallSystem::OnLimitedMallEvent(const GetRewardEvent& e) {
  const auto& tables = ConfigManager::Tables();
  for (const auto& row : tables.LimitedMall().DataList()) {
    if (row->PackageId() != e.PackageId) continue;
    _mallModel->SetDictByIdToValue(row->ID(), MallType::LimitedMall);
    TypeEventSystem::Global().Send(View::MallRefreshEvent{});
    return;
  }
  if (StaticHelper::BmonthCard) return;
  // A card pack is counted under its ID, where the list reads it.
  const auto countCard = [&](const auto& table) {
    for (const auto& row : table.DataList()) {
      if (row->PackageId() != e.PackageId) continue;
      _mallModel->SetDictByIdToValue(row->ID(), MallType::LimitedMall);
      TypeEventSystem::Global().Send(View::MallRefreshEvent{});
      return true;
    }
    return false;
  };
  if (!countCard(tables.CardMall())) countCard(tables.MysteryCardMall());
}

void MallSystem::OnGetRewardEvent(const OnBuyRewardEvent& e) {
  // Closed before the rewards are looked at, so the indicator also goes away for a purchase that
  // carries none.
  Seams::Notices::CloseSpinner();
  const auto& rewards = e.GetRewardEvent.RewardsInfos;
  if (rewards && !rewards->empty()) {
    auto param = std::make_shared<View::GainsDialogViewParam>();
    for (const auto& reward : *rewards) {
      if (reward.itemCount <= 0) {
        Engine::Debug::LogWarning("mall: a paid reward of item " + std::to_string(reward.itemId) + " has count " +
                                  std::to_string(reward.itemCount) + "; skipped");
        continue;
      }
      const std::int32_t count = ClampCount(reward.itemCount);
      const auto* cfg = ItemHelper::GetItemCfg(reward.itemId);
      param->RewardList.push_back({reward.itemId, count, cfg == nullptr ? ::cfg::TypeQuality{} : cfg->Quality()});
      ItemHelper::AddItem(reward.itemId, count, false);
    }
    param->IsAddItems = false;
    ShowGains(std::move(param));
    TypeEventSystem::Global().Send(View::MallRefreshEvent{});
  }
  MallStore::Current().SaveData(true);
}

void MallSystem::OnPurchaseStatusEvent(const PurchaseStatusEvent& e) {
  switch (e.status) {
    case kTransactionSendReward:
      if (_userSystem != nullptr) _userSystem->OnSendReward();
      break;
    case kTransactionComplete:
      Seams::Notices::CloseSpinner();
      Seams::Notices::Toast("支付完成");
      break;
    case kTransactionCancel:
      Seams::Notices::CloseSpinner();
      Seams::Notices::Toast("支付取消");
      break;
    default:
      break;
  }
}

void MallSystem::onGetReward(const std::vector<std::pair<std::int32_t, std::int32_t>>& items) {
  if (items.empty()) return;
  for (const auto& [id, count] : items) ItemHelper::AddItem(id, count, false);
  auto param = std::make_shared<View::GainsDialogViewParam>();
  param->items = items;
  param->IsAddItems = false;
  ShowGains(std::move(param));
}

// Copies the list into pairs for the other form. A repeated id throws while copying, before the
// first item is credited; the pair form makes no such check.
void MallSystem::onGetReward(const std::vector<::cfg::item::Simple>& list) {
  std::vector<std::pair<std::int32_t, std::int32_t>> items;
  for (const auto& s : list) {
    for (const auto& [id, count] : items)
      if (id == s.Id()) throw std::invalid_argument("mall: the rewards list item " + std::to_string(id) + " twice");
    items.emplace_back(s.Id(), s.Num());
  }
  onGetReward(items);
}

void MallSystem::BuyProductLocally(const std::string& productId,
                                   const std::optional<std::vector<PayRewardInfo>>& rewards,
                                   const std::string& packageId) {
  // Follows the route of a paid order, since the event reaches OnPurchaseSuccess through the
  // handler StartUp registered, but records no transaction id. Rewards that are present but empty
  // still go through, so the pack is counted with nothing credited.
  if (productId.empty() || !rewards) return;
  TypeEventSystem::Global().Send(GetRewardEvent{productId, rewards, packageId});
}

std::vector<PayRewardInfo> MallSystem::DoubleRewardsInfos(const std::vector<PayRewardInfo>& rewards) {
  return rewards;
}

void RegisterMall() {
  MallStore::RegisterStorageModels();
  QXArchitecture::ProvideModel<MallModel>("MallModel");
  QXArchitecture::ProvideSystem<MallSystem>("MallSystem");
  Seams::AdBoxRedDots::Set(MakeAdBoxRedDots());
}

}  // namespace App::Runtime
