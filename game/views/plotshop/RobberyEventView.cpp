/*
 * Plays the scene's sound and closes the view after a delay. OnShow starts CloseLater, which
 * starts CloseAfter, which calls CloseSelf; isPlaying is true from OnShow until CloseSelf. Both
 * routines hold the view weakly, so a pending wait does not keep it alive.
 */
#include "game/views/plotshop/RobberyEventView.h"

#include <utility>

#include "framework/manager/RoutineManager.h"
#include "framework/ui/core/UIManager.h"
#include "game/views/common/PlaySprites.h"

#include "game/views/plotshop/PlotPopupKit.h"

namespace App::Runtime::View {

void RobberyEventViewController::Register() {
  UIController::Define<RobberyEventViewController>("RobberyEventViewController");
}

void RobberyEventView::OnCreate() {
  UIView::OnCreate();
}

void RobberyEventView::OnShow() {
  UIView::OnShow();
  // The pending close is not restarted: shown again 2 s in, the view still closes about 0.5 s
  // later.
  if (isPlaying) return;
  isPlaying = true;
  ++_sounds;
  if (Param() != nullptr && !Param()->soundName.empty()) PlayPlaySound("SFX/" + Param()->soundName + ".mp3");
  auto* runner = ZEL::Manager::RoutineManager::Instance();
  if (runner == nullptr) {
    Engine::Debug::LogWarning("plot shop: RobberyEventView has no routine runner; it closes now");
    CloseSelf();
    return;
  }
  Engine::StartRoutine(runner, CloseLater(std::static_pointer_cast<RobberyEventView>(shared_from_this())));
}

Engine::Routine RobberyEventView::CloseLater(std::weak_ptr<RobberyEventView> self) {
  co_yield Engine::WaitForSeconds(kFirstWait);
  if (self.expired()) co_return;
  if (auto* runner = ZEL::Manager::RoutineManager::Instance()) Engine::StartRoutine(runner, CloseAfter(self));
}

Engine::Routine RobberyEventView::CloseAfter(std::weak_ptr<RobberyEventView> self) {
  co_yield Engine::WaitForSeconds(kSecondWait);
  // Locked only after the wait, so no strong reference is held across the yield.
  if (auto view = self.lock()) view->CloseSelf();
}

void RobberyEventView::CloseSelf() {
  isPlaying = false;
  if (UIManager* ui = UIManager::Instance()) ui->CloseView<RobberyEventView>();
}

}  // namespace App::Runtime::View
