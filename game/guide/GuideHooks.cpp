/*
 * Fills the tutorial system's two lookup tables: conditions that say whether a group may start,
 * and actions run for a step. Conditions combine a screen's readiness with the state of the
 * player's data. Actions are coroutines that find their config row by the name they are given and
 * apply its parameters to an open screen or to the items. RegisterGuideHooks puts both sets in
 * place.
 */
#include "game/guide/GuideHooks.h"

#include <string>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/ui/core/UIManager.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/core/userdata/UserDataManager.h"
#include "game/guide/GuideTempSystem.h"
#include "game/views/plotshop/BuyItemView.h"
#include "game/views/setup/AssignAttrView.h"
#include "platform/core/Log.h"
#include "platform/tasks/Task.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;
using ZEL::Core::UI::UIManager;

namespace {

bool Ready(const char* screen) { return GuideTempSystem::IsScreenReady(screen); }

// Missing user data counts as no plots seen, which lets EnterGroup_1 hold and keeps EnterGroup_11
// from holding.
bool HasSeenPlots() {
  UserDataManager* users = UserDataManager::Instance();
  return users != nullptr && users->plotUserData != nullptr && !users->plotUserData->plots.empty();
}

bool LifeUnderWay() {
  auto* storage = QXArchitecture::Interface().GetSystem<GameStorageSystem>();
  return storage != nullptr && storage->IsHasData();
}

// Null covers both unloaded tables and an unknown name; the warning is logged here, so callers
// just stop.
const cfg::GuideStepActionCfg* Row(const std::string& name) {
  const auto* row = ConfigManager::HasTables() ? ConfigManager::Tables().GuideStepAction().GetOrDefault(name) : nullptr;
  if (row == nullptr) Engine::Debug::LogWarning("guide: GuideStepAction has no row \"" + name + "\"; the action does nothing");
  return row;
}

// The name is taken by value so that the coroutine owns its copy. This action does not wait: the
// assignment screen must already be open when it runs.
Engine::Task<void> OfferSouls(std::string name) {
  const auto* row = Row(name);
  if (row == nullptr) co_return;
  UIManager* ui = UIManager::Instance();
  auto view = ui != nullptr ? ui->GetSingletonView<View::AssignAttrView>() : nullptr;
  if (view == nullptr || view->ViewObject() == nullptr) {
    Engine::Debug::LogWarning("guide: " + name + ": the attribute assignment is not open");
    co_return;
  }
  view->refreshSoulUI(row->Params());
}

// The open draw-card shop, or none.
std::shared_ptr<View::BuyItemView> Shop() {
  UIManager* ui = UIManager::Instance();
  auto shop = ui != nullptr ? ui->GetSingletonView<View::BuyItemView>() : nullptr;
  // A shop without its view object, or one that is closing, counts as none, so no offer is put
  // into a window on its way out.
  return shop != nullptr && shop->ViewObject() != nullptr && !shop->IsClosing() ? shop : nullptr;
}

// The first draw-card shop of pills (the tutorial's offer is pills).
bool PillShopReady() {
  if (!Ready("BuyItemView")) return false;
  auto shop = Shop();
  auto param = shop != nullptr ? shop->ParamAs<View::BuyItemViewParam>() : nullptr;
  // The shop's opening parameter tells the kinds of shop apart, since the view class alone does
  // not.
  return param != nullptr && param->itemType == "Consumable";
}

Engine::Task<void> OfferItems(std::string name) {
  const auto* row = Row(name);
  if (row == nullptr) co_return;
  // The shop may still be drawing its own offer: wait until it has.
  auto drawn = [] {
    auto shop = Shop();
    return shop != nullptr && shop->IsOfferReady();
  };
  co_await Engine::Tasks::WaitUntil(drawn);
  // The shop is looked up again after the wait, because the check above keeps no pointer to the
  // one it saw.
  auto shop = Shop();
  if (shop == nullptr) co_return;
  // The list goes in before InitItem, so the items are set up with the tutorial's list already in
  // place.
  shop->SetShowList(row->Params());
  shop->InitItem();
}

Engine::Task<void> GrantItems(std::string name) {
  const auto* row = Row(name);
  if (row == nullptr) co_return;
  const std::int32_t count = GuideGrantCount(row->CoppersNum());
  // A zero count, or one that turned negative in the narrowing, grants nothing and logs nothing.
  if (count <= 0) co_return;
  if (row->Params().empty()) {
    Engine::Debug::LogWarning("guide: GuideStepAction row \"" + name + "\" grants " + std::to_string(count) +
                              " but names no item (Params is empty); nothing is granted");
    co_return;
  }
  // Only the first entry of Params is granted; further ones are ignored.
  if (ItemHelper::AddItem(row->Params().front(), count, true) == nullptr)
    Engine::Debug::LogWarning("guide: GuideStepAction row \"" + name + "\" names item " +
                              std::to_string(row->Params().front()) + ", which has no Item row; nothing is granted");
}

// Changes nothing in the game; its one effect is Row's warning when the config row is absent.
Engine::Task<void> NeedsRow(std::string name) {
  (void)Row(name);
  co_return;
}

}  // namespace

// Keeps the low 32 bits and reads them as signed: 4294967297 gives 1, and 2147483648 gives
// -2147483648, which GrantItems then refuses.
std::int32_t GuideGrantCount(std::int64_t coppersNum) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(coppersNum) & 0xFFFFFFFFu));
}

// Assigning by key means that a repeated call replaces the entries and adds no duplicates.
void RegisterGuideHooks() {
  auto& conditions = GuideTempSystem::Conditions();
  // Groups 1 and 11 wait on the same screen; HasSeenPlots separates them, so both cannot hold at
  // once.
  conditions["EnterGroup_1"] = [] { return Ready("MainCityView") && !HasSeenPlots(); };
  conditions["EnterGroup_2"] = [] { return Ready("ChapterSelectView"); };
  conditions["EnterGroup_3"] = [] { return Ready("ImmortalSelectView"); };
  conditions["EnterGroup_4"] = [] { return Ready("HeroineSelectView"); };
  conditions["EnterGroup_5"] = [] { return Ready("AssignAttrView"); };
  conditions["EnterGroup_6"] = [] { return Ready("MainView"); };
  conditions["EnterGroup_7"] = [] { return Ready("SelectEventView"); };
  conditions["EnterGroup_8"] = [] { return PillShopReady(); };
  conditions["EnterGroup_9"] = [] { return Ready("BattleView"); };
  conditions["EnterGroup_10"] = [] { return Ready("FinishView") || Ready("TimeLapseView"); };
  conditions["EnterGroup_11"] = [] { return Ready("MainCityView") && HasSeenPlots() && !LifeUnderWay(); };
  conditions["EnterGroup_12"] = [] { return Ready("VitalSpiritView"); };
  conditions["EnterGroup_13"] = [] { return Ready("SoulUpLevelView"); };
  conditions["EnterGroup_14"] = [] { return Ready("GeneralSoulBagView"); };

  auto& actions = GuideTempSystem::StepActions();
  actions["Action_1005_Enter"] = &OfferSouls;
  actions["Action_5001_Enter"] = &OfferItems;
  actions["Action_13001_Enter"] = &GrantItems;
  actions["Action_14001_Enter"] = &NeedsRow;
}

}  // namespace App::Runtime
