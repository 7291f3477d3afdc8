#include "game/guide/DirectOpen.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/event/TypeEventSystem.h"
#include "framework/ui/core/ParentViewInfo.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/UIViewInfoAttribute.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/battle/BattleSystem.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/userdata/GlobalUserData.h"
#include "game/core/userdata/UserDataManager.h"
#include "game/systems/common/SystemEvents.h"
#include "game/systems/mall/MallSystem.h"
#include "game/systems/achieve/AchievementModel.h"
#include "game/systems/soul/GeneralSoulSystem.h"
#include "game/systems/views/dialogs/UseItemView.h"
#include "game/core/helpers/SDKHelper.h"
#include "game/systems/growth/TalentTreeSystem.h"
#include "game/systems/itembag/ItemBagSystem.h"
#include "game/systems/lucky/LuckyModel.h"
#include "game/systems/lucky/LuckySystem.h"
#include "game/systems/treasure/TreasureModel.h"
#include "game/views/achieve/AchievementClueView.h"
#include "game/views/achieve/AchievementMainView.h"
#include "game/views/achieve/ActiveAchieveView.h"
#include "game/views/bag/ItemBagTipView.h"
#include "game/views/bag/ItemBagView.h"
#include "game/views/mystery/MysteryView.h"
#include "game/views/bag/BagViewParams.h"
#include "game/views/growth/TalentNodeView.h"
#include "game/views/growth/TalentTreeMainView.h"
#include "game/views/growth/TalentTreeView.h"
#include "game/views/hub/MainCityView.h"
#include "game/views/play/MainView.h"
#include "game/views/plotshop/RobSureView.h"
#include "game/views/shop/LuckyMuchResultView.h"
#include "game/views/shop/LuckyPoolDetailView.h"
#include "game/views/shop/LuckyResultView.h"
#include "game/views/shop/RechargeView.h"
#include "game/views/shop/LuckyView.h"
#include "game/views/shop/ShopView.h"
#include "game/views/shop/StoreMainView.h"
#include "game/views/treasure/TreasureDetailedView.h"
#include "game/views/bag/ItemConsumablesView.h"
#include "game/views/battle/BattleStepView.h"
#include "game/views/growth/PromotionResultView.h"
#include "game/views/growth/PromotionView.h"
#include "game/views/partner/HeroineInfoView.h"
#include "game/views/partner/PartnerListView.h"
#include "game/views/plotshop/BuyItemView.h"
#include "game/views/plotshop/ConfirmGiveUpView.h"
#include "game/views/plotshop/RobberyEventView.h"
#include "game/views/role/StrengthenView.h"
#include "game/views/setup/CharacterSelectView.h"
#include "game/views/setup/ImmortalDetailView.h"
#include "game/views/setup/MapSelectView.h"
#include "game/views/setup/SelectDiffView.h"
#include "game/views/setup/SelectPlaceView.h"
#include "game/views/shop/LimitedMallView.h"
#include "game/views/shop/MallBuyTipsView.h"
#include "game/views/shop/PayGenQRCodeView.h"
#include "game/views/shop/SkipAdConsumeView.h"
#include "game/views/soul/GeneralSoulBagView.h"
#include "game/views/soul/SoulExchangeView.h"
#include "game/views/soul/SoulUpLevelView.h"
#include "game/views/soul/SoulUpTipsView.h"
#include "game/views/treasure/TreasureBagView.h"
#include "game/views/treasure/WeaponsBagView.h"
#include "game/views/treasure/WeaponsUpLevelView.h"

namespace App::Runtime {

namespace {

using ZEL::App::Config::ConfigManager;
using ZEL::Core::UI::UIManager;
using ZEL::Core::UI::UIViewParam;
using Opener = std::function<bool(UIManager&)>;

template <class V>
Opener Plain() {
  return [](UIManager& ui) {
    ui.OpenView<V>().Forget();
    return true;
  };
}

template <class V>
Opener With(std::function<std::shared_ptr<UIViewParam>()> param) {
  return [param = std::move(param)](UIManager& ui) {
    auto p = param();
    if (p == nullptr) return false;
    ui.OpenView<V>(p).Forget();
    return true;
  };
}

// The newest open view of the class, or none.
template <class V>
std::shared_ptr<V> OpenOne(UIManager& ui) {
  const auto* open = ui.GetViews<V>();
  if (open == nullptr) return nullptr;
  for (auto v = open->rbegin(); v != open->rend(); ++v)
    if (auto view = std::dynamic_pointer_cast<V>(*v)) return view;
  return nullptr;
}

GlobalUserData* Life() {
  auto* users = UserDataManager::Instance();
  return users != nullptr ? users->globalUserData.get() : nullptr;
}

template <class S>
S* System() {
  return QXArchitecture::Interface().GetSystem<S>();
}

// The tribulation of the realm the hero is in, as the play screen shows it.
std::shared_ptr<UIViewParam> Tribulation() {
  GlobalUserData* life = Life();
  const auto* period = life != nullptr ? life->PromotionCtrl().CurPeriodDefine() : nullptr;
  if (period == nullptr) return nullptr;
  auto p = std::make_shared<View::RobberyEventViewParam>();
  p->animName = period->RobberyName();
  p->soundName = period->SoundName();
  return p;
}

// The breakdown of the battle's last fight (the first line of the battle
// display), or of the whole battle when it has none yet.
std::shared_ptr<UIViewParam> LastFight() {
  auto* battle = System<BattleSystem>();
  if (battle == nullptr) return nullptr;
  auto p = std::make_shared<View::BattleStepViewParam>();
  p->data = battle->battleDatas.empty() ? battle->MakeSummary() : battle->battleDatas.back();
  return p;
}

// The plot shop's give-up question, with the open shop's text and its plot
// of giving up.
Opener GiveUp() {
  return [](UIManager& ui) {
    const auto shop = OpenOne<View::BuyItemView>(ui);
    if (shop == nullptr) return false;
    auto p = std::make_shared<View::ConfirmGiveUpViewParam>();
    p->idPlot = shop->IdPlotFail();
    p->text = shop->GiveupDialogInfo();
    ui.OpenView<View::ConfirmGiveUpView>(p).Forget();
    return true;
  };
}

// The conversion of an item the bag holds whose row names one (ExChange2);
// when the bag holds none, one of the first such row is given first.
std::shared_ptr<UIViewParam> Conversion() {
  const ::cfg::item::ItemCfg* first = nullptr;
  Item* held = nullptr;
  for (const auto& row : ConfigManager::Tables().Item().DataList()) {
    if (row == nullptr || row->ExChange2().Id() == 0 || ItemHelper::GetItemCfg(row->ExChange2().Id()) == nullptr) continue;
    if (first == nullptr) first = row.get();
    if (Item* item = ItemHelper::GetItem(row->ID()); item != nullptr && item->LeftNum() > 0) {
      held = item;
      break;
    }
  }
  if (held == nullptr && first != nullptr) held = ItemHelper::AddItem(first->ID(), 1, true);
  if (held == nullptr || held->Cfg() == nullptr) return nullptr;
  auto p = std::make_shared<View::ItemConsumablesViewParam>();
  p->leftItem = held;
  p->rightItemCfg = ItemHelper::GetItemCfg(held->Cfg()->ExChange2().Id());
  return p;
}

// The skip-ad cards' count picker, as the ad boxes would ask: up to the
// openings left, spent on them.
std::shared_ptr<UIViewParam> SkipAdCards() {
  auto* mall = System<MallSystem>();
  if (mall == nullptr) return nullptr;
  auto p = std::make_shared<View::SkipAdConsumeViewParam>();
  if (const auto* card = ItemHelper::GetItemCfg(View::SkipAdConsumeView::kSkipAdCardId)) p->IntroContent = card->Desc();
  p->MaxConsumeAmount = mall->GetRewardRemainingTime();
  p->OnConfirm = [](std::int32_t n) {
    if (auto* m = System<MallSystem>()) m->ConsumeSkipAdCardForReward(n);
  };
  return p;
}

// The payment page of the first top-up pack. There is no order behind it:
// the link names the pack on a host that cannot resolve, and without a
// transaction the server never reports it paid, so nothing is credited.
std::shared_ptr<UIViewParam> Payment() {
  auto* mall = System<MallSystem>();
  if (mall == nullptr) return nullptr;
  const auto packs = mall->GetRechageItemDatas();
  if (packs.empty()) return nullptr;
  auto p = std::make_shared<View::PayGenQRCodeViewParam>();
  p->URL = "https://pay.invalid/order?package=" + packs.front().PackageId;
  return p;
}

// The contents of the first offer of several rewards in the two currency
// shops, as a tap on its gift opens them.
std::shared_ptr<UIViewParam> OfferContents() {
  auto* mall = System<MallSystem>();
  if (mall == nullptr) return nullptr;
  for (const MallType type : {MallType::CollectMall, MallType::LingYuMall})
    for (const auto& offer : mall->GetMallDataList(type))
      if (offer.RewardList.size() >= 2) {
        auto p = std::make_shared<View::MallBuyTipsViewParam>();
        p->ItemData = offer;
        return p;
      }
  return nullptr;
}

// The ad gate's question whether to spend a skip-ad card instead of an ad,
// as a box's ad asks it; one card is given first when none is held. Its
// answers spend nothing here: no ad stands behind it.
std::shared_ptr<UIViewParam> SkipAdQuestion() {
  const std::int32_t id = View::SkipAdConsumeView::kSkipAdCardId;
  Item* card = ItemHelper::GetItem(id);
  if (card == nullptr || card->LeftNum() <= 0) card = ItemHelper::AddItem(id, 1, true);
  if (card == nullptr) return nullptr;
  auto p = std::make_shared<View::UseItemViewParam>();
  p->Title = std::string(SDKHelper::kUseCardTitle);
  p->Content = std::string(SDKHelper::kUseCardContent);
  p->item = card;
  return p;
}

// The congratulation of an achievement the player holds (the first row
// when none is held yet).
std::shared_ptr<UIViewParam> Congratulation() {
  const auto& rows = ConfigManager::Tables().Achievement().DataList();
  if (rows.empty() || rows.front() == nullptr) return nullptr;
  auto p = std::make_shared<View::ActiveAchieveParam>();
  p->achieveID = rows.front()->ID();
  if (auto* model = QXArchitecture::Interface().GetModel<AchievementModel>())
    for (const auto& row : rows)
      if (row != nullptr && model->IsUnlocked(row->ID())) {
        p->achieveID = row->ID();
        break;
      }
  return p;
}

// On the open store: the limited shop as the store's page, in the store's
// content under its title and tabs, as the store opens its limited tab.
Opener LimitedShop() {
  return [](UIManager& ui) {
    const auto store = OpenOne<View::StoreMainView>(ui);
    const auto* frame = store != nullptr ? store->ControllerAs<View::StoreMainViewController>() : nullptr;
    if (frame == nullptr || !frame->Content) return false;
    ui.OpenView<View::LimitedMallView>(nullptr, ZEL::Core::UI::ParentViewInfo{store, frame->Content}).Forget();
    return true;
  };
}

// On the open screen of class H: its own opening of a view, as its button
// calls it.
template <class H>
Opener On(void (H::*open)()) {
  return [open](UIManager& ui) {
    const auto host = OpenOne<H>(ui);
    if (host == nullptr) return false;
    ((*host).*open)();
    return true;
  };
}

// On the open talents screen: the first tree, as a tap on its button opens it.
Opener FirstTree() {
  return [](UIManager& ui) {
    if (OpenOne<View::TalentTreeMainView>(ui) == nullptr) return false;
    ui.OpenView<View::TalentTreeView>(std::make_shared<View::TalentTreeViewParam>()).Forget();
    return true;
  };
}

// On the open tree: the first node it shows, as a tap on the node opens it.
Opener TreeNode() {
  return [](UIManager& ui) {
    const auto tree = OpenOne<View::TalentTreeView>(ui);
    auto* talents = System<TalentTreeSystem>();
    if (tree == nullptr || tree->Param() == nullptr || talents == nullptr) return false;
    const auto nodes = talents->GetTalentNodeShowListByType(tree->Param()->type);
    if (nodes.empty() || nodes.front() == nullptr) return false;
    auto p = std::make_shared<View::TalentNodeViewParam>();
    p->talentNode = nodes.front();
    ui.OpenView<View::TalentNodeView>(p).Forget();
    return true;
  };
}

// On the open achievements: the clues of the first achievement that has
// some, as its clue button opens them.
Opener Clues() {
  return [](UIManager& ui) {
    auto* model = QXArchitecture::Interface().GetModel<AchievementModel>();
    if (OpenOne<View::AchievementMainView>(ui) == nullptr || model == nullptr) return false;
    for (const auto& row : ConfigManager::Tables().Achievement().DataList())
      if (row != nullptr && model->GetAchievementClueDict().contains(row->ID())) {
        auto p = std::make_shared<View::AchievementClueViewParam>();
        p->achievementCfg = row.get();
        ui.OpenView<View::AchievementClueView>(p).Forget();
        return true;
      }
    return false;
  };
}

// On the open ad boxes: the activity, as its button opens it (a toast
// instead once its rewards are all taken).
Opener Activity() {
  return [](UIManager& ui) {
    const auto shop = OpenOne<View::ShopView>(ui);
    if (shop == nullptr) return false;
    shop->OnOpenActivityClick();
    return true;
  };
}

// On the open card draw: the results of its last draw, shown by `Results`;
// when the last draw was not of the kind (`many`: more than one reward),
// a draw of the first pool (a hundred, or one), its price given first as
// the debug panel gives items.
template <class Results>
Opener DrawResults(bool many) {
  return [many](UIManager& ui) {
    auto* lucky = System<LuckySystem>();
    auto* pools = QXArchitecture::Interface().GetModel<LuckyModel>();
    if (OpenOne<View::LuckyView>(ui) == nullptr || lucky == nullptr || pools == nullptr) return false;
    const std::size_t shown = lucky->TempRewardInfo().size();
    if (many ? shown < 2 : shown != 1) {
      if (pools->AllLuckyPoolData().empty()) return false;
      const auto& [id, pool] = pools->AllLuckyPoolData().front();
      if (pool == nullptr || !pool->Cfg) return false;
      const auto& cost = many ? pool->Cfg->HundredCost() : pool->Cfg->OneCost();
      if (!LuckySystem::CheckIsItemEnough(cost)) ItemHelper::AddItem(cost.Id(), cost.Num(), true);
      const LuckyDrawResult drawn = many ? lucky->HundredLuckyDraw(id) : lucky->OneLuckyDraw(id);
      if (drawn != LuckyDrawResult::Success) return false;
    }
    ui.OpenView<Results>().Forget();
    return true;
  };
}

// On the open card draw: what its first pool holds, as the details button
// shows it.
Opener PoolDetails() {
  return [](UIManager& ui) {
    auto* pools = QXArchitecture::Interface().GetModel<LuckyModel>();
    if (OpenOne<View::LuckyView>(ui) == nullptr || pools == nullptr || pools->AllLuckyPoolData().empty()) return false;
    const auto& pool = pools->AllLuckyPoolData().front().second;
    if (pool == nullptr) return false;
    auto p = std::make_shared<View::LuckyPoolDetailViewParam>();
    p->LuckyItemCfgs = pool->LuckyItemCfgs;
    ui.OpenView<View::LuckyPoolDetailView>(p).Forget();
    return true;
  };
}

// On the open bag: the tip of the first item it holds, as a tap on its cell
// opens it; one of the first item of the bag is given first when it holds
// none.
Opener BagTip() {
  return [](UIManager& ui) {
    if (OpenOne<View::ItemBagView>(ui) == nullptr) return false;
    constexpr auto kOutside = static_cast<std::int32_t>(ItemBagSystem::ItemBagType::OutsideBag);
    Item* tip = nullptr;
    for (std::int32_t tab = 0; tab <= 5 && tip == nullptr; ++tab)
      for (Item* item : ItemBagSystem::SortedTab(tab, kOutside))
        if (item != nullptr && item->Cfg() != nullptr) {
          tip = item;
          break;
        }
    if (tip == nullptr)
      for (const auto& row : ConfigManager::Tables().Item().DataList())
        if (row != nullptr && row->BagType() == kOutside) {
          tip = ItemHelper::AddItem(row->ID(), 1, true);
          break;
        }
    if (tip == nullptr || tip->Cfg() == nullptr) return false;
    auto p = std::make_shared<View::ItemBagTipViewParam>();
    p->Item = tip;
    ui.OpenView<View::ItemBagTipView>(p).Forget();
    return true;
  };
}

// On the open weapons: the level-up of the first weapon of the catalogue, as
// a tap on its cell opens it.
Opener WeaponLevelUp() {
  return [](UIManager& ui) {
    if (OpenOne<View::WeaponsBagView>(ui) == nullptr) return false;
    for (const auto& row : ConfigManager::Tables().Treasure().DataList())
      if (row != nullptr && ItemHelper::GetItemCfg(row->ID()) != nullptr) {
        auto p = std::make_shared<View::WeaponsUpLevelParam>();
        p->Id = row->ID();
        ui.OpenView<View::WeaponsUpLevelView>(p).Forget();
        return true;
      }
    return false;
  };
}

// On the open play screen: the question before the breakthrough's fight,
// as the play screen asks it; its confirmation enters the fight.
Opener BreakthroughQuestion() {
  return [](UIManager& ui) {
    const auto play = OpenOne<View::MainView>(ui);
    if (play == nullptr) return false;
    auto p = std::make_shared<View::RobSureViewParam>();
    p->sureAction = [weak = std::weak_ptr<View::MainView>(play)] {
      if (auto view = weak.lock()) view->EnterFuben(::cfg::FubenType::DJ, false);
    };
    p->cancelAction = [] {};
    ui.OpenView<View::RobSureView>(p).Forget();
    return true;
  };
}

// On the open treasure bag: the details of its first treasure (or, when the
// life holds none, of the first treasure of the catalogue), as a tap on it
// opens them.
Opener TreasureDetails() {
  return [](UIManager& ui) {
    if (OpenOne<View::TreasureBagView>(ui) == nullptr) return false;
    std::int32_t id = 0;
    if (auto* model = QXArchitecture::Interface().GetModel<TreasureModel>(); model != nullptr)
      for (const std::int32_t held : model->GetTreasureBagList())
        if (ItemHelper::GetItemCfg(held) != nullptr) {
          id = held;
          break;
        }
    for (const auto& row : ConfigManager::Tables().Item().DataList()) {
      if (id != 0) break;
      if (row != nullptr && row->BagType() == static_cast<int>(ItemBagSystem::ItemBagType::InsideBag) && row->Type() != 1) id = row->ID();
    }
    if (id == 0) return false;
    auto p = std::make_shared<View::TreasureDetailedViewParam>();
    p->ID = id;
    p->iType = 2;
    ui.OpenView<View::TreasureDetailedView>(p).Forget();
    return true;
  };
}

// On the open level-up screen: the decomposition of its soul, as the
// decompose button opens it at the top level.
Opener Decomposition() {
  return [](UIManager& ui) {
    const auto screen = OpenOne<View::SoulUpLevelView>(ui);
    auto* souls = System<GeneralSoulSystem>();
    if (screen == nullptr || screen->Param() == nullptr || souls == nullptr) return false;
    auto p = std::make_shared<View::SoulExchangeViewParam>();
    p->iType = 1;
    p->data = screen->Param()->Data;
    p->cfg = souls->getSoulBaseCfg(p->data.SoulID);
    if (p->cfg == nullptr) return false;
    ui.OpenView<View::SoulExchangeView>(p).Forget();
    return true;
  };
}

// On the open level-up screen: its soul's level-up, with the pieces the
// next level needs given first. The screen plays its effect and then opens
// the tips, as after the player's tap.
Opener LevelUp() {
  return [](UIManager& ui) {
    const auto screen = OpenOne<View::SoulUpLevelView>(ui);
    auto* souls = System<GeneralSoulSystem>();
    if (screen == nullptr || screen->Param() == nullptr || souls == nullptr) return false;
    const auto& data = screen->Param()->Data;
    const auto* cfg = souls->getSoulBaseCfg(data.SoulID);
    if (cfg == nullptr || data.Level >= ConfigManager::Tables().Vertical().MaxSoulLevel()) return false;
    const std::int32_t need = souls->getCurLevelNeedNum(data.Level);
    const Item* pieces = ItemHelper::GetItem(cfg->PieceID());
    const std::int32_t held = pieces != nullptr ? pieces->LeftNum() : 0;
    if (held < need) ItemHelper::AddItem(cfg->PieceID(), need - held, true);
    // The screen counts the pieces again, as after any change of the souls.
    ZEL::Event::TypeEventSystem::Global().Send(SoulRefreshEvent{});
    screen->OnClickUpLevel();
    return true;
  };
}

const std::map<std::string, Opener, std::less<>>& Openers() {
  using namespace View;
  static const std::map<std::string, Opener, std::less<>> openers{
      {"AchievementClueView", Clues()},
      {"AchievementMainView", Plain<AchievementMainView>()},
      {"ActiveAchieveView", With<ActiveAchieveView>(Congratulation)},
      {"ActivityView", Activity()},
      {"BattleStepView", With<BattleStepView>(LastFight)},
      {"CharacterSelectView", Plain<CharacterSelectView>()},
      {"CommonItemTipView", On(&ItemBagView::OnClickConsumables)},
      {"ConfirmGiveUpView", GiveUp()},
      {"GeneralSoulBagView", Plain<GeneralSoulBagView>()},
      {"HeroineInfoView", Plain<HeroineInfoView>()},
      {"ImmortalDetailView", Plain<ImmortalDetailView>()},
      {"ItemBagView", With<ItemBagView>([] { return ItemBagViewParam::OutsideBag(); })},
      {"ItemBagTipView", BagTip()},
      {"ItemConsumablesView", With<ItemConsumablesView>(Conversion)},
      {"LuckyPoolDetailView", PoolDetails()},
      {"LuckyResultView", DrawResults<View::LuckyResultView>(false)},
      {"LuckyMuchResultView", DrawResults<View::LuckyMuchResultView>(true)},
      {"LuckyView", Plain<LuckyView>()},
      {"LimitedMallView", LimitedShop()},
      {"MallBuyTipsView", With<MallBuyTipsView>(OfferContents)},
      {"MapSelectView", Plain<MapSelectView>()},
      {"MessagePopupView", On(&MysteryView::OnClickRuleBtn)},
      {"MysteryView", Plain<MysteryView>()},
      {"PartnerListView", Plain<PartnerListView>()},
      {"PayGenQRCodeView", With<PayGenQRCodeView>(Payment)},
      {"PromotionResultView", Plain<PromotionResultView>()},
      {"PromotionView", Plain<PromotionView>()},
      {"RechargeView", Plain<RechargeView>()},
      {"RobSureView", BreakthroughQuestion()},
      {"RobberyEventView", With<RobberyEventView>(Tribulation)},
      {"SelectDiffView", Plain<SelectDiffView>()},
      {"SelectPlaceView", Plain<SelectPlaceView>()},
      {"SettingView", On(&MainCityView::OnSettingClick)},
      {"ShopView", Plain<ShopView>()},
      {"SkipAdConsumeView", With<SkipAdConsumeView>(SkipAdCards)},
      {"SoulExchangeView", Decomposition()},
      {"StoreMainView", With<StoreMainView>([] {
         // The store on its first shop, as the hub opens it.
         auto p = std::make_shared<StoreMainViewParam>();
         p->TabType = 0;
         return p;
       })},
      {"SoulUpTipsView", LevelUp()},
      {"StrengthenView", With<StrengthenView>([]() -> std::shared_ptr<UIViewParam> {
         // The tips for the age the current life has reached, as at a life's end.
         auto p = std::make_shared<StrengthenViewParam>();
         if (GlobalUserData* life = Life()) p->LifeNum = life->LifeCurr();
         return p;
       })},
      {"TalentNodeView", TreeNode()},
      {"TalentTreeMainView", Plain<TalentTreeMainView>()},
      {"TalentTreeView", FirstTree()},
      {"TreasureBagView", Plain<TreasureBagView>()},
      {"TreasureDetailedView", TreasureDetails()},
      {"UseItemView", With<UseItemView>(SkipAdQuestion)},
      {"WatchAdToTimeView", On(&MysteryView::OnClickAddBtn)},
      {"WeaponsBagView", Plain<WeaponsBagView>()},
      {"WeaponsUpLevelView", WeaponLevelUp()},
  };
  return openers;
}

}  // namespace

bool OpenDirectly(const std::string& view) {
  auto* ui = UIManager::Instance();
  const auto& openers = Openers();
  const auto found = openers.find(view);
  if (ui == nullptr || found == openers.end()) return false;
  return found->second(*ui);
}

std::vector<std::string> DirectlyOpenedViews() {
  std::vector<std::string> names;
  for (const auto& [name, open] : Openers()) names.push_back(name);
  return names;
}

std::optional<DirectVisit> VisitTo(const std::string& view) {
  static const std::map<std::string, DirectVisit, std::less<>> visits{
      // From the hub, whose buildings open the first screen of each chain.
      {"AchievementClueView", {"MainCityView", {"AchievementMainView"}}},
      {"ActiveAchieveView", {"MainCityView", {"AchievementMainView"}}},
      {"ActivityView", {"MainCityView", {"ShopView"}}},
      {"CharacterSelectView", {"MainCityView", {}}},
      {"CommonItemTipView", {"MainCityView", {"ItemBagView"}}},
      {"LimitedMallView", {"MainCityView", {"StoreMainView", "MallView"}}},
      {"MallBuyTipsView", {"MainCityView", {"StoreMainView", "MallView"}}},
      {"ItemBagTipView", {"MainCityView", {"ItemBagView"}}},
      {"LuckyMuchResultView", {"MainCityView", {"LuckyView"}}},
      {"LuckyPoolDetailView", {"MainCityView", {"LuckyView"}}},
      {"LuckyResultView", {"MainCityView", {"LuckyView"}}},
      {"PayGenQRCodeView", {"MainCityView", {"StoreMainView", "MallView", "RechargeView"}}},
      {"RechargeView", {"MainCityView", {"StoreMainView", "MallView"}}},
      {"MapSelectView", {"MainCityView", {}}},
      {"MessagePopupView", {"MainCityView", {"MysteryView"}}},
      {"SelectDiffView", {"MainCityView", {}}},
      {"SelectPlaceView", {"MainCityView", {}}},
      {"SettingView", {"MainCityView", {}}},
      {"SkipAdConsumeView", {"MainCityView", {"ShopView"}}},
      {"TalentNodeView", {"MainCityView", {"TalentTreeMainView", "TalentTreeView"}}},
      {"TalentTreeView", {"MainCityView", {"TalentTreeMainView"}}},
      {"UseItemView", {"MainCityView", {"ShopView"}}},
      {"WatchAdToTimeView", {"MainCityView", {"MysteryView"}}},
      // From the play screen of a life.
      {"GeneralSoulBagView", {"MainView", {}}},
      {"HeroineInfoView", {"MainView", {}}},
      {"ItemConsumablesView", {"MainView", {}}},
      {"PartnerListView", {"MainView", {}}},
      {"PromotionResultView", {"MainView", {}}},
      {"PromotionView", {"MainView", {}}},
      {"RobSureView", {"MainView", {}}},
      {"RobberyEventView", {"MainView", {}}},
      {"TreasureBagView", {"MainView", {}}},
      {"TreasureDetailedView", {"MainView", {"TreasureBagView"}}},
      {"WeaponsBagView", {"MainView", {}}},
      {"WeaponsUpLevelView", {"MainView", {"WeaponsBagView"}}},
  };
  const auto found = visits.find(view);
  if (found == visits.end()) return std::nullopt;
  return found->second;
}

bool CloseDirectly(const std::string& view) {
  auto* ui = UIManager::Instance();
  const auto* info = ZEL::Core::UI::UIViewRegistry::FindByName(view);
  if (ui == nullptr || info == nullptr) return false;
  const auto* open = ui->GetViews(info->type);
  if (open == nullptr || open->empty()) return false;
  return ui->CloseView(info->type);
}

}  // namespace App::Runtime
