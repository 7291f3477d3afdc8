/*
 * Runs three popups of the plot and registers the plot shop's screens. The give-up question
 * reports its plot id and closes the shop with itself. The robbery popup plays a sound and closes
 * itself through two timed routines, one started by the other. The period question loads its
 * picture in OnPreload, then OnShow fills the texts and sets the two flags that decide which of
 * its buttons respond.
 */
#include "game/views/plotshop/PlotPopups.h"

#include <utility>

#include "framework/manager/RoutineManager.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/UIViewInfoAttribute.h"
#include "framework/ui/core/ViewBinding.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/plot/PlotManager.h"
#include "game/views/play/PlayHelpers.h"
#include "game/views/play/PlaySprites.h"
#include "game/views/plotshop/BuyItemView.h"
#include "game/views/plotshop/GhostTipsView.h"
#include "platform/core/Log.h"

namespace App::Runtime::View {

using Engine::IsNull;
using ZEL::Core::UI::OnClick;
using ZEL::Core::UI::UIController;
using ZEL::Core::UI::UIManager;

namespace {
void SetText(const Engine::Ref<Engine::Text>& t, std::string s) {
  if (!IsNull(t)) t->SetText(std::move(s));
}
template <class V, class M>
void OnClickThenSound(const Engine::Ref<Engine::Button>& button, V& view, M method) {
  // The method pointer is captured by value, as the handler outlives this call. The sound follows
  // even when the method returns early, and it needs nothing from the view, which the method may
  // have closed.
  OnClick(button, view, [method](V& v) {
    (v.*method)();
    StaticHelper::PlayClickSound();
  });
}
}  // namespace

// ---- ConfirmGiveUpView ----

void ConfirmGiveUpViewController::Register() {
  UIController::Define<ConfirmGiveUpViewController>("ConfirmGiveUpViewController")
      .Reference("buttonClose", &ConfirmGiveUpViewController::buttonClose)
      .Reference("buttonConfirm", &ConfirmGiveUpViewController::buttonConfirm)
      .Reference("_dialogInfo", &ConfirmGiveUpViewController::_dialogInfo);
}

void ConfirmGiveUpView::OnCreate() {
  UIView::OnCreate();
  _controller = ControllerAs<ConfirmGiveUpViewController>();
  ConfirmGiveUpViewController* c = _controller.Get();
  if (c == nullptr) return;
  OnClick(c->buttonClose, *this, [](ConfirmGiveUpView& v) {
    // Closes the question alone: the give-up callback is not called and the shop stays open.
    v.Close();
    StaticHelper::PlayClickSound();
  });
  OnClickThenSound(c->buttonConfirm, *this, &ConfirmGiveUpView::OnConfirm);
}

void ConfirmGiveUpView::OnShow() {
  UIView::OnShow();
  auto p = ParamAs<ConfirmGiveUpViewParam>();
  // The view can be shown again, so a missing parameter resets the id instead of keeping the last
  // one.
  idPlot = p != nullptr ? p->idPlot : 0;
  if (p != nullptr)
    if (ConfirmGiveUpViewController* c = _controller.Get()) SetText(c->_dialogInfo, p->text);
}

void ConfirmGiveUpView::OnConfirm() {
  // The plot hears the answer first, while the dialog and the shop are both still open; without a
  // callback they just close.
  if (PlotManager* plots = PlotManager::Instance(); plots != nullptr && plots->CallBackDrawCardGiveupEvent)
    plots->CallBackDrawCardGiveupEvent(idPlot);
  Close();
  if (UIManager* ui = UIManager::Instance()) ui->CloseView<BuyItemView>();
}

// ---- RobberyEventView ----

void RobberyEventViewController::Register() {
  UIController::Define<RobberyEventViewController>("RobberyEventViewController");
}

void RobberyEventView::OnCreate() {
  UIView::OnCreate();
  _controller = ControllerAs<RobberyEventViewController>();
}

void RobberyEventView::OnShow() {
  UIView::OnShow();
  _param = ParamAs<RobberyEventViewParam>();
  // A second showing while the first still runs takes the new parameter but starts no second sound
  // or timer.
  if (isPlaying) return;
  isPlaying = true;
  ++_sounds;
  if (_param != nullptr && !_param->soundName.empty()) PlayPlaySound("SFX/" + _param->soundName + ".mp3");
  auto* runner = ZEL::Manager::RoutineManager::Instance();
  // Without a runner nothing would ever end the popup, so it closes at once instead of waiting.
  if (runner == nullptr) {
    Engine::Debug::LogWarning("plot shop: RobberyEventView has no routine runner; it closes now");
    CloseSelf();
    return;
  }
  // The shared pointer made here is passed on as a weak one, so the pending routine does not keep
  // the view alive.
  Engine::StartRoutine(runner, CloseLater(std::static_pointer_cast<RobberyEventView>(shared_from_this())));
}

// First half of the delay. The weak pointer is taken by value, so the coroutine holds its own copy
// across the wait; a view destroyed meanwhile ends the chain here. The popup stays open for about
// kFirstWait plus kSecondWait seconds.
Engine::Routine RobberyEventView::CloseLater(std::weak_ptr<RobberyEventView> self) {
  co_yield Engine::WaitForSeconds(kFirstWait);
  if (self.expired()) co_return;
  if (auto* runner = ZEL::Manager::RoutineManager::Instance()) Engine::StartRoutine(runner, CloseAfter(self));
}

Engine::Routine RobberyEventView::CloseAfter(std::weak_ptr<RobberyEventView> self) {
  co_yield Engine::WaitForSeconds(kSecondWait);
  // The lock keeps the view alive while CloseSelf runs, and does nothing if the view is already
  // gone.
  if (auto view = self.lock()) view->CloseSelf();
}

void RobberyEventView::CloseSelf() {
  // Cleared before closing, so that the next showing plays its sound and starts its timer again.
  isPlaying = false;
  if (UIManager* ui = UIManager::Instance()) ui->CloseView<RobberyEventView>();
}

// ---- RobSureView ----

void RobSureViewController::Register() {
  UIController::Define<RobSureViewController>("RobSureViewController")
      .Reference("textDesc", &RobSureViewController::textDesc)
      .Reference("btnSure", &RobSureViewController::btnSure)
      .Reference("btnCancel", &RobSureViewController::btnCancel)
      .Reference("CurPeriod", &RobSureViewController::CurPeriod)
      .Reference("NextPeriod", &RobSureViewController::NextPeriod)
      .Reference("imgIcon", &RobSureViewController::imgIcon);
}

Engine::Task<void> RobSureView::OnPreload() {
  co_await UIView::OnPreload();
  // Dropped first, so that the picture of an earlier event is not shown when there is no current
  // plot and the method ends early.
  _eventSprite.reset();
  PlotManager* plots = PlotManager::Instance();
  const auto* plot = plots != nullptr ? plots->CurPlotDefine() : nullptr;
  if (plot == nullptr) co_return;
  // Only the first image of the plot is used; a plot with an empty list falls back to _res.
  const std::string key = !plot->EventImageRes().empty() ? plot->EventImageRes()[0] : _res;
  _eventSprite = co_await LoadPlaySprite(key);
}

void RobSureView::OnCreate() {
  UIView::OnCreate();
  _controller = ControllerAs<RobSureViewController>();
  RobSureViewController* c = _controller.Get();
  if (c == nullptr) return;
  OnClickThenSound(c->btnSure, *this, &RobSureView::OnButtonSureClick);
  OnClickThenSound(c->btnCancel, *this, &RobSureView::OnButtonCancelClick);
}

void RobSureView::OnShow() {
  UIView::OnShow();
  _param = ParamAs<RobSureViewParam>();
  // Both flags start false, and the buttons ignore clicks until one is set. _isShowOK lets both
  // buttons answer, _atTop only the cancel button.
  _isShowOK = false;
  _atTop = false;
  const GlobalUserData* life = PlayHelpers::Life();
  const auto* current = life != nullptr ? life->PromotionCtrl().CurPeriodDefine() : nullptr;
  // The conditional yields a temporary optional, which the const reference keeps alive until the
  // method ends.
  const auto& next = life != nullptr ? life->PromotionCtrl().NextLvlPeriodDefines() : std::nullopt;
  RobSureViewController* c = _controller.Get();
  // A current period implies a life, so life is used below without another check.
  if (current == nullptr || c == nullptr) return;
  SetText(c->textDesc, current->UpGradeDesc());
  SetText(c->CurPeriod, current->LvlName());
  if (!IsNull(c->imgIcon) && _eventSprite != nullptr) c->imgIcon->SetSprite(_eventSprite);
  // At the top level the list names the top periods themselves.
  if (life->PromotionCtrl().IsMaxLvl() || !next.has_value() || next->empty() || next->front() == nullptr) {
    // The top period: nothing to enter, but the question can be closed.
    SetText(c->NextPeriod, "");
    _atTop = true;
    return;
  }
  SetText(c->NextPeriod, next->front()->LvlName());
  _isShowOK = true;
}

void RobSureView::OnClose() {
  UIView::OnClose();
  _param.reset();
}

void RobSureView::OnButtonSureClick() {
  if (!_isShowOK) return;
  // The copy keeps the parameter and its action alive through the call, even if the action closes
  // this view and OnClose resets _param.
  auto param = _param;
  if (param != nullptr && param->sureAction) param->sureAction();
  if (UIManager* ui = UIManager::Instance()) ui->CloseView<RobSureView>();
}

void RobSureView::OnButtonCancelClick() {
  // Unlike the sure button, this one also answers at the top period, where cancelling is the way
  // out.
  if (!_isShowOK && !_atTop) return;
  auto param = _param;
  if (param != nullptr && param->cancelAction) param->cancelAction();
  if (UIManager* ui = UIManager::Instance()) ui->CloseView<RobSureView>();
}

// Each screen takes two registrations, its controller's and its view's, so a screen added here
// needs a line in both groups.
void RegisterPlotShopScreens() {
  BuyItemViewController::Register();
  GhostTipsViewController::Register();
  ConfirmGiveUpViewController::Register();
  RobberyEventViewController::Register();
  RobSureViewController::Register();
  ZEL::Core::UI::UIViewRegistry::Register<BuyItemView>();
  ZEL::Core::UI::UIViewRegistry::Register<GhostTipsView>();
  ZEL::Core::UI::UIViewRegistry::Register<ConfirmGiveUpView>();
  ZEL::Core::UI::UIViewRegistry::Register<RobberyEventView>();
  ZEL::Core::UI::UIViewRegistry::Register<RobSureView>();
}

}  // namespace App::Runtime::View
