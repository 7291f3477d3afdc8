/*
 * Passes calls from the game core on to the play screen and opens the popups of plot events and
 * battles. One object is installed in three seams and holds the screen weakly, so a call locks it
 * first and, once it is gone, drops the request, returns -1 or runs the continuation at once. The
 * shop, death and battle popups open in detached coroutines, and a failed opening falls back to an
 * outcome that lets the plot or battle go on.
 */
#include "game/views/play/PlayScreenSeams.h"

#include <string>
#include <typeindex>

#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/UIViewInfoAttribute.h"
#include "game/core/battle/BattleSystem.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/plot/PlotEvents.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/seams/Notices.h"
#include "game/views/battle/BattleView.h"
#include "game/views/common/ViewKit.h"
#include "game/views/play/MainView.h"
#include "game/views/play/SelectEventView.h"
#include "game/views/plotshop/BuyItemView.h"
#include "platform/core/Log.h"
#include "platform/tasks/Task.h"
#include "game/views/finish/TimeLapseView.h"

namespace App::Runtime::View {

using ZEL::Core::UI::UIManager;
using ZEL::Core::UI::UIViewParam;
using ZEL::Core::UI::UIViewRegistry;


// The three seams get the same object. Since it holds the screen by weak_ptr, an installed seam
// does not keep a closed MainView alive.
void PlayScreenSeams::Install(const std::shared_ptr<PlayScreenSeams>& seams) {
  Seams::PlayScreen::Set(seams);
  Seams::PlotEventScreens::Set(seams);
  Seams::BattleScreen::Set(seams);
}

// Clears a seam if it still points at this object, so closing an old screen leaves the seams of a
// newer one in place.
void PlayScreenSeams::Uninstall(const PlayScreenSeams* seams) {
  if (seams == nullptr) return;
  Seams::PlayScreen::ClearIf(seams);
  Seams::PlotEventScreens::ClearIf(seams);
  Seams::BattleScreen::ClearIf(seams);
}

// The locked pointer lives to the end of the if statement, so the screen can't be destroyed in the
// middle of the call. Without a screen the text is dropped.
void PlayScreenSeams::AddNeedShowInfo(const std::string& label, std::int32_t change, bool lower) {
  if (auto view = View()) view->AddNeedShowInfo(label, change, lower);
}

void PlayScreenSeams::GetByPlotGains(std::int32_t itemId) {
  if (auto view = View()) view->GetByPlotGains(itemId);
}

void PlayScreenSeams::SetMask(bool isActive) {
  if (auto view = View()) view->SetMask(isActive);
}

void PlayScreenSeams::OnLeaveFuben() {
  if (auto view = View()) view->OnLeaveFuben();
}

// Answers from the lifetime of the MainView object, not from whether it is visible.
bool PlayScreenSeams::IsOpen() { return View() != nullptr; }

std::int32_t PlayScreenSeams::GetTreasureEmptyPlace() {
  auto view = View();
  return view != nullptr ? view->GetTreasureEmptyPlace() : -1;
}

std::int32_t PlayScreenSeams::GetEmptyPlace(std::int32_t itemKind) {
  auto view = View();
  return view != nullptr ? view->GetEmptyPlace(itemKind) : -1;
}

std::int32_t PlayScreenSeams::getSoulEmptyPlace() {
  auto view = View();
  return view != nullptr ? view->getSoulEmptyPlace() : -1;
}

void PlayScreenSeams::setPropItem(std::int32_t itemId, std::int32_t place, bool cache) {
  if (auto view = View()) view->setPropItem(itemId, place, cache);
}

void PlayScreenSeams::ShowPetAnimation() {
  if (auto view = View()) view->ShowPetAnimation();
}

void PlayScreenSeams::OpenSelectEvent(std::shared_ptr<SelectEventViewParam> param) {
  SelectEventView::Open(std::move(param));
}

void PlayScreenSeams::OpenBuyItem(std::shared_ptr<BuyItemViewParam> param) {
  // The lambda captures nothing and takes param as an argument: arguments are copied into the
  // coroutine frame, while captures would die with the temporary lambda at the first suspension.
  [](std::shared_ptr<BuyItemViewParam> param) -> Engine::Task<void> {
    UIManager* ui = UIManager::Instance();
    try {
      if (ui != nullptr && co_await ui->OpenView<BuyItemView>(param) != nullptr) co_return;
    } catch (const std::exception& e) {
      Engine::Debug::LogError(std::string("play: BuyItemView did not open: ") + e.what());
    }
    // Without the shop the player leaves it.
    Engine::Debug::LogWarning("the draw-card shop is not there: it is left");
    // The second plot is the give-up branch: with plots {7, 9} the plot engine is answered with 9.
    // A shorter list has no such branch and gets no answer.
    if (param != nullptr && param->plots.size() >= 2)
      if (auto& answer = PlotManager::Instance()->CallBackDrawCardGiveupEvent) answer(param->plots[1]);
  }(std::move(param)).Forget();
}

void PlayScreenSeams::OpenTimeLapse(std::shared_ptr<TimeLapseViewParam> param) {
  [](std::shared_ptr<TimeLapseViewParam> param) -> Engine::Task<void> {
    // When the opening yields false, the life is ended directly, so the plot does not wait for a
    // screen that is not shown.
    if (co_await ViewKit::OpenAsync<TimeLapseView>(param)) co_return;
    Engine::Debug::LogWarning("the death-by-plot screen is not there: the life ends");
    StaticHelper::DeadAction(true, false);
  }(std::move(param)).Forget();
}

// Without the screen the battle still goes on: the continuation runs.
void PlayScreenSeams::ShowBattleStartEffect(std::function<void()> callback) {
  // The callback is moved only in the branch that has a view, so it is still intact for the else
  // branch. An empty callback is skipped.
  if (auto view = View())
    view->ShowBattleStartEffect(std::move(callback));
  else if (callback)
    callback();
}

void PlayScreenSeams::ShowBattleHurtEffect(bool isDie, bool isMulti, ::cfg::HurtType kind, const BattleData& data,
                                           std::function<void()> callback) {
  // Same contract as the start effect: with a view the callback is handed over to it, without one
  // it runs before this returns.
  if (auto view = View())
    view->ShowBattleHurtEffect(isDie, isMulti, kind, data, std::move(callback));
  else if (callback)
    callback();
}

void PlayScreenSeams::OpenBattleView(std::shared_ptr<BattleViewParam> param) {
  [](std::shared_ptr<BattleViewParam> param) -> Engine::Task<void> {
    UIManager* ui = UIManager::Instance();
    try {
      if (ui != nullptr && co_await ui->OpenView<BattleView>(param) != nullptr) co_return;
    } catch (const std::exception& e) {
      // Logging is all the handler does, because C++ forbids co_await inside a catch block; the
      // fallback below needs one and also serves a null result.
      Engine::Debug::LogError(std::string("play: BattleView did not open: ") + e.what());
    }
    // Without the popup the outcome is told and the battle finishes.
    if (param != nullptr) {
      // Result 1 reads as a win, 2 as a loss and other values as a narrow loss.
      const char* word = param->result == 1 ? "战斗胜利" : param->result == 2 ? "战斗失败" : "战斗惜败";
      Seams::Notices::Toast(word);
    }
    // Puts a frame between the toast and the end of the battle, so BattleFinish does not run
    // inside the call that asked for the popup.
    co_await Engine::Tasks::NextFrame();
    if (auto* battle = PlotEventBattleSystem()) battle->BattleFinish();
  }(std::move(param)).Forget();
}

}  // namespace App::Runtime::View
