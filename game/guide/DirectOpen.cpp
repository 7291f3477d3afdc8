#include "game/guide/DirectOpen.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/event/TypeEventSystem.h"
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
#include "game/views/achieve/ActiveAchieveView.h"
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
      {"ActiveAchieveView", With<ActiveAchieveView>(Congratulation)},
      {"BattleStepView", With<BattleStepView>(LastFight)},
      {"CharacterSelectView", Plain<CharacterSelectView>()},
      {"ConfirmGiveUpView", GiveUp()},
      {"GeneralSoulBagView", Plain<GeneralSoulBagView>()},
      {"HeroineInfoView", Plain<HeroineInfoView>()},
      {"ImmortalDetailView", Plain<ImmortalDetailView>()},
      {"ItemConsumablesView", With<ItemConsumablesView>(Conversion)},
      {"LimitedMallView", With<LimitedMallView>([] { return std::make_shared<LimitedMallViewParam>(); })},
      {"MallBuyTipsView", With<MallBuyTipsView>(OfferContents)},
      {"MapSelectView", Plain<MapSelectView>()},
      {"PartnerListView", Plain<PartnerListView>()},
      {"PayGenQRCodeView", With<PayGenQRCodeView>(Payment)},
      {"PromotionResultView", Plain<PromotionResultView>()},
      {"PromotionView", Plain<PromotionView>()},
      {"RobberyEventView", With<RobberyEventView>(Tribulation)},
      {"SelectDiffView", Plain<SelectDiffView>()},
      {"SelectPlaceView", Plain<SelectPlaceView>()},
      {"SkipAdConsumeView", With<SkipAdConsumeView>(SkipAdCards)},
      {"SoulExchangeView", Decomposition()},
      {"SoulUpTipsView", LevelUp()},
      {"StrengthenView", With<StrengthenView>([]() -> std::shared_ptr<UIViewParam> {
         // The tips for the age the current life has reached, as at a life's end.
         auto p = std::make_shared<StrengthenViewParam>();
         if (GlobalUserData* life = Life()) p->LifeNum = life->LifeCurr();
         return p;
       })},
      {"TreasureBagView", Plain<TreasureBagView>()},
      {"UseItemView", With<UseItemView>(SkipAdQuestion)},
      {"WeaponsBagView", Plain<WeaponsBagView>()},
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

bool CloseDirectly(const std::string& view) {
  auto* ui = UIManager::Instance();
  const auto* info = ZEL::Core::UI::UIViewRegistry::FindByName(view);
  if (ui == nullptr || info == nullptr) return false;
  const auto* open = ui->GetViews(info->type);
  if (open == nullptr || open->empty()) return false;
  return ui->CloseView(info->type);
}

}  // namespace App::Runtime
