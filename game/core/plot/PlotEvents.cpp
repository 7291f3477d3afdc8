/*
 * Runs the event attached to the current plot and leads the story to its next one.
 * InstallPlotEvents registers a handler per event type, and the engine calls its DoAction. Some
 * handlers choose the next plot at once through GoTo; others open a screen or hand the plot to
 * BattleSystem, and the answer comes back later through a callback stored on PlotManager. Handlers
 * of one family share the same callback slot, filled by their SetCallBack, which therefore has to
 * run before a screen or battle can answer.
 */
#include "game/core/plot/PlotEvents.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "game/core/architecture/QXArchitecture.h"
#include "game/core/battle/BattleSystem.h"
#include "game/core/common/GameRandom.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/core/userdata/UserDataManager.h"
#include "platform/core/Log.h"

namespace App::Runtime {

namespace {

using ::cfg::Plot::PlotDefine;

// Borrowed, not owned: whoever sets it must keep the object alive until it is replaced or reset to
// null. Null selects the system registered in QXArchitecture.
BattleSystem* g_battleOverride = nullptr;

// Dereferenced without a test, so PlotManager must exist before a handler runs or a callback is
// installed.
PlotManager& Plots() { return *PlotManager::Instance(); }

// A position past the end of the list reads as 0, so a short table row cannot cause an
// out-of-range access. GoTo passes that 0 on like any other id.
std::int32_t At(const std::vector<std::int32_t>& list, std::size_t i) { return i < list.size() ? list[i] : 0; }

void GoTo(std::int32_t id) { Plots().GetPlotDefineByID(id); }

std::int32_t HeroFinal(::cfg::Role::AttrType type) {
  auto* manager = UserDataManager::Instance();
  // Without a life the value is 0, so comparisons still run; a required value of 0 or less then
  // counts as met.
  if (manager == nullptr || !manager->globalUserData) return 0;
  return manager->globalUserData->AllAttrsCtrl.GetFinalAttrValue(type);
}

void OpenShop(const PlotDefine& plot, std::string itemType, std::string title) {
  auto param = std::make_shared<View::BuyItemViewParam>();
  // The list has two entries whatever the length of ListEvent; a missing one is 0.
  param->plots = {At(plot.ListEvent(), 0), At(plot.ListEvent(), 1)};
  param->itemType = std::move(itemType);
  param->title = std::move(title);
  if (auto* screens = Seams::PlotEventScreens::Get()) {
    screens->OpenBuyItem(std::move(param));
  } else {
    Engine::Debug::LogWarning("plot event: no draw-card shop to open");
  }
}

void OpenSelect(const PlotDefine& plot, std::vector<std::int32_t> ids, std::vector<std::string> texts) {
  auto param = std::make_shared<View::SelectEventViewParam>();
  // A plain pointer to the table row, not a copy, so the row must outlive the popup.
  param->plotDefine = &plot;
  // ids and texts run in parallel: the text at a position labels the plot id at the same position.
  param->ListEvent = std::move(ids);
  param->ListEventContent = std::move(texts);
  if (auto* screens = Seams::PlotEventScreens::Get()) {
    screens->OpenSelectEvent(std::move(param));
  } else {
    Engine::Debug::LogWarning("plot event: no choice popup to open");
  }
}

void InstallSelectCallback() {
  PlotManager* plots = &Plots();
  // The captured pointer is the manager that holds the callback, so nothing else has to be kept
  // alive for it.
  plots->CallBackSelectEvent = [plots](std::int32_t id) { plots->GetPlotDefineByID(id); };
}

void InstallShopCallbacks() {
  PlotManager* plots = &Plots();
  plots->CallBackDrawCardSuccEvent = [plots](std::int32_t id, const std::string& itemName) {
    // The name is stored before the change of plot, so it is already in place when the next plot
    // becomes current. Giving up, below, leaves ParaStr as it was.
    plots->ParaStr = itemName;
    plots->GetPlotDefineByID(id);
  };
  plots->CallBackDrawCardGiveupEvent = [plots](std::int32_t id) { plots->GetPlotDefineByID(id); };
}


}  // namespace

BattleSystem* PlotEventBattleSystem() {
  if (g_battleOverride != nullptr) return g_battleOverride;
  return QXArchitecture::Interface().GetSystem<BattleSystem>();
}
void SetPlotEventBattleSystem(BattleSystem* battle) { g_battleOverride = battle; }

std::int32_t PlotEventDrawCount(const PlotDefine& plot) {
  const auto& num = plot.RandomNum();
  // An empty list means 0 and a single number is taken as it stands, without using the random
  // generator.
  if (num.empty()) return 0;
  if (num.size() == 1) return num[0];
  const std::int32_t lo = std::min(num[0], num[1]);
  const std::int32_t hi = std::max(num[0], num[1]);
  // Both ends can be drawn, unlike the half-open ranges of the condition and effect tables, hence
  // the + 1. The bounds may come in either order: [2, 4] and [4, 2] both give 2, 3 or 4.
  return GameRandom::Range(lo, hi + 1);
}

void PlotEventSoulDrawCard::DoAction(const PlotDefine& plot) { OpenShop(plot, "Soul", "驾驭恶灵"); }
void PlotEventConsumable::DoAction(const PlotDefine& plot) { OpenShop(plot, "Consumable", "丹药购买"); }

void PlotEventSelectByAttrSingle::DoAction(const PlotDefine& plot) {
  // Reaching the needed value exactly is enough. Met leads to the first id of ListEvent, not met
  // to the second.
  const bool met = HeroFinal(plot.AttrSingleNeedType()) >= plot.AttrSingleNeedValue();
  GoTo(At(plot.ListEvent(), met ? 0 : 1));
}

void PlotEventSelectAB::DoAction(const PlotDefine& plot) { OpenSelect(plot, plot.ListEvent(), plot.ListSelect()); }

void PlotEventFromSelfAttrHigh::DoAction(const PlotDefine& plot) {
  std::vector<StaticHelper::SortAttr> entries;
  const auto& compare = plot.AttrCompare();
  for (std::size_t i = 0; i < compare.size(); ++i)
    entries.push_back({compare[i], static_cast<std::int32_t>(i), HeroFinal(compare[i])});
  // Descending, and stable so that a tie goes to the attribute listed first: values 5, 9, 9 put
  // position 1 in front, which leads to ListEvent[1].
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.typeValue > b.typeValue; });
  // With nothing to compare, the first id of ListEvent is used.
  const std::size_t index = entries.empty() ? 0 : static_cast<std::size_t>(entries.front().index);
  GoTo(At(plot.ListEvent(), index));
}

void PlotEventDead::DoAction(const PlotDefine& plot) {
  (void)plot;
  StaticHelper::DeadAction(false, true);
  auto* manager = UserDataManager::Instance();
  // The state is read again after DeadAction, and the play screen is masked if the life is now
  // marked dead.
  if (manager != nullptr && manager->globalUserData && manager->globalUserData->IsDead) {
    if (auto* screen = Seams::PlayScreen::Get()) screen->SetMask(true);
  }
}

void PlotEventUnion::DoAction(const PlotDefine& plot) { GoTo(At(plot.ListEvent(), 0)); }

void PlotEventSucc::DoAction(const PlotDefine& plot) {
  (void)plot;
  auto param = std::make_shared<View::FinishViewParam>();
  param->IsDeadNatual = false;
  param->IsSucc = true;
  auto* manager = UserDataManager::Instance();
  // Ending below 18 turns the tips on: 17 shows them, 18 does not. Without a life they stay off.
  param->IsShowTips = manager != nullptr && manager->globalUserData && manager->globalUserData->LifeCurr() < 18;
  if (auto* flow = Seams::ScreenFlow::Get()) {
    flow->OpenFinishView(std::move(param));
  } else {
    Engine::Debug::LogWarning("plot event: no end-of-life screen to open");
  }
}

// Shared by leaving and passing, which differ in the flag alone. No plot id is chosen here; the
// story is moved on by ContentIndexAdd, after PlotManager has the outcome and the play screen, if
// open, has been told.
void PlotEventLeaveFuben::Leave(bool passed) {
  Plots().PassFunben(passed);
  if (auto* screen = Seams::PlayScreen::Get()) screen->OnLeaveFuben();
  Plots().ContentIndexAdd();
}
void PlotEventLeaveFuben::DoAction(const PlotDefine& plot) {
  (void)plot;
  Leave(false);
}
void PlotEventPassFuben::DoAction(const PlotDefine& plot) {
  (void)plot;
  Leave(true);
}

void PlotEventBattle::DoAction(const PlotDefine& plot) {
  // The plot does not change here. The battle's answer arrives through CallBackBattle, and without
  // a battle system the call does nothing.
  if (auto* battle = PlotEventBattleSystem()) battle->StartFighting(plot);
}
void PlotEventEnterMultiBattle::DoAction(const PlotDefine& plot) {
  if (auto* battle = PlotEventBattleSystem()) battle->EnterMultiBattle(plot);
}
void PlotEventMultiBattle::DoAction(const PlotDefine& plot) {
  if (auto* battle = PlotEventBattleSystem()) battle->MultiBattle(plot);
}
void PlotEventLeaveMultiBattle::DoAction(const PlotDefine& plot) {
  if (auto* battle = PlotEventBattleSystem()) battle->LeaveMultiBattle(plot);
}

std::vector<std::int32_t> PlotEventEnterRandomMultiBattle::Draw(const PlotDefine& plot) {
  const std::int32_t n = PlotEventDrawCount(plot);
  const auto& list = plot.ListEvent();
  std::vector<std::size_t> pool;
  // The last id of ListEvent is kept out of the pool: from [11, 12, 13, 9] the draw takes 11, 12
  // or 13. Writing i + 1 < size instead of i < size - 1 also keeps an empty list from wrapping the
  // unsigned size.
  for (std::size_t i = 0; i + 1 < list.size(); ++i) pool.push_back(i);
  std::vector<std::int32_t> drawn;
  for (std::int32_t k = 0; k < n; ++k) {
    const int index = GameRandom::Range(0, static_cast<int>(pool.size()));
    // Asking for more than the pool holds logs a warning for each surplus draw and returns a
    // shorter list: 3 asked of a pool of 2 gives 2 ids.
    if (pool.empty()) {
      Engine::Debug::LogWarning("plot: 随机数index: " + std::to_string(index) + ", temp的长度: " + std::to_string(pool.size()));
      continue;
    }
    drawn.push_back(list[pool[static_cast<std::size_t>(index)]]);
    // Removing the position makes the draws distinct by position; an id listed twice in the table
    // can still come up twice.
    pool.erase(pool.begin() + index);
  }
  return drawn;
}

void PlotEventEnterRandomMultiBattle::DoAction(const PlotDefine& plot) {
  auto drawn = Draw(plot);
  if (auto* battle = PlotEventBattleSystem()) battle->EnterRandomMultiBattle(plot, std::move(drawn));
}

// Appends to ids and texts, so the caller passes them in empty. A negative count is raised to 0
// before the cast to an unsigned type, where it would turn into a huge number.
void PlotEventRandomSelect::Draw(const PlotDefine& plot, std::vector<std::int32_t>& ids,
                                 std::vector<std::string>& texts) {
  const auto& list = plot.ListEvent();
  const auto& select = plot.ListSelect();
  std::vector<std::size_t> pool;
  for (std::size_t i = 0; i < list.size(); ++i) pool.push_back(i);
  // A table asking for more options than it has shows all of them.
  const auto n = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, PlotEventDrawCount(plot))), pool.size());
  for (std::size_t k = 0; k < n; ++k) {
    const auto index = static_cast<std::size_t>(GameRandom::Range(0, static_cast<int>(pool.size())));
    // pool holds positions, not ids, so an id and its text stay paired after the shuffle: drawing
    // position 2 takes list[2] and select[2]. An option without a text gets an empty one, which
    // keeps both lists the same length.
    const std::size_t pos = pool[index];
    ids.push_back(list[pos]);
    texts.push_back(pos < select.size() ? select[pos] : std::string());
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
  }
}

void PlotEventRandomSelect::DoAction(const PlotDefine& plot) {
  std::vector<std::int32_t> ids;
  std::vector<std::string> texts;
  Draw(plot, ids, texts);
  OpenSelect(plot, std::move(ids), std::move(texts));
}

void PlotEventPlotKill::DoAction(const PlotDefine& plot) {
  auto param = std::make_shared<View::TimeLapseViewParam>();
  // The screen receives a pointer to the table row, which must stay loaded while the screen uses
  // it.
  param->PlotDefine = &plot;
  if (auto* screens = Seams::PlotEventScreens::Get()) {
    screens->OpenTimeLapse(std::move(param));
  } else {
    Engine::Debug::LogWarning("plot event: no death-by-plot screen to open");
  }
}

namespace {

// Adds a callback installer to a handler without changing its class. The installer is a template
// argument, so the object stores nothing extra and DoAction is inherited as it is.
template <class Base, void (*Install)()>
class WithCallbacks : public Base {
 public:
  void SetCallBack() override { Install(); }
};

void InstallBattleCallback() {
  PlotManager* plots = &Plots();
  // One slot serves the five battle kinds registered below, and the id the battle answers with
  // becomes the current plot.
  plots->CallBackBattle = [plots](std::int32_t id) { plots->GetPlotDefineByID(id); };
}

}  // namespace

// Kinds that share an installer assign the same callback again, so the order of these lines does
// not matter. A new kind that answers later needs the WithCallbacks wrapper or another way to fill
// its slot; kinds that finish inside DoAction are registered bare.
void InstallPlotEvents(PlotManager& plots) {
  using T = ::cfg::TypeEvent;
  plots.SetEventHandler(T::Battle, std::make_shared<WithCallbacks<PlotEventBattle, InstallBattleCallback>>());
  plots.SetEventHandler(T::Union, std::make_shared<PlotEventUnion>());
  plots.SetEventHandler(T::SelectAB, std::make_shared<WithCallbacks<PlotEventSelectAB, InstallSelectCallback>>());
  plots.SetEventHandler(T::SelectByAttrSingle, std::make_shared<PlotEventSelectByAttrSingle>());
  plots.SetEventHandler(T::FromSelfAttrHigh, std::make_shared<PlotEventFromSelfAttrHigh>());
  plots.SetEventHandler(T::Dead, std::make_shared<PlotEventDead>());
  plots.SetEventHandler(T::Succ, std::make_shared<PlotEventSucc>());
  plots.SetEventHandler(T::LeaveFuben, std::make_shared<PlotEventLeaveFuben>());
  plots.SetEventHandler(T::PassFuben, std::make_shared<PlotEventPassFuben>());
  plots.SetEventHandler(T::TreasureDrawCard,
                        std::make_shared<WithCallbacks<PlotEventSoulDrawCard, InstallShopCallbacks>>());
  plots.SetEventHandler(T::MultiBattle, std::make_shared<WithCallbacks<PlotEventMultiBattle, InstallBattleCallback>>());
  plots.SetEventHandler(T::EnterMultiBattle,
                        std::make_shared<WithCallbacks<PlotEventEnterMultiBattle, InstallBattleCallback>>());
  plots.SetEventHandler(T::LeaveMultiBattle,
                        std::make_shared<WithCallbacks<PlotEventLeaveMultiBattle, InstallBattleCallback>>());
  plots.SetEventHandler(T::Consumable, std::make_shared<WithCallbacks<PlotEventConsumable, InstallShopCallbacks>>());
  plots.SetEventHandler(T::EnterRandomMultiBattle,
                        std::make_shared<WithCallbacks<PlotEventEnterRandomMultiBattle, InstallBattleCallback>>());
  plots.SetEventHandler(T::RandomSelect,
                        std::make_shared<WithCallbacks<PlotEventRandomSelect, InstallSelectCallback>>());
  plots.SetEventHandler(T::PlotKill, std::make_shared<PlotEventPlotKill>());
}

}  // namespace App::Runtime
