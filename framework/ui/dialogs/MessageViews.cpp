// The message popup and the message drawer.
#include "framework/ui/core/ViewBinding.h"
#include "framework/ui/dialogs/DialogAnimations.h"
#include "framework/ui/dialogs/DialogText.h"
#include "framework/ui/dialogs/MessageDrawerView.h"
#include "framework/ui/dialogs/MessagePopupView.h"
#include "framework/ui/dialogs/NullReferenceError.h"
#include "platform/core/SceneObject.h"

namespace ZEL::App::Views {

using Engine::IsNull;

namespace {

// Shows the text from its top.
void ScrollToTop(const Engine::Ref<Engine::ScrollRect>& scroll) {
  if (IsNull(scroll)) return;
  if (Engine::RectTransform* content = scroll->content()) content->SetAnchoredPosition(Engine::Vector2(0.0f, 0.0f));
  scroll->StopMovement();
}

}  // namespace

// ---- message popup ----

void MessagePopupView::OnCreate() {
  UIView::OnCreate();
  auto* c = ControllerAs<MessagePopupViewController>();
  if (c == nullptr) throw NullReferenceError("MessagePopupViewController not found");
  _controller = c;
  auto close = [](UIView& view) { view.Close(); };
  ZEL::Core::UI::OnClick(c->btnClose, *this, close);
  ZEL::Core::UI::OnClick(c->btnConfirm, *this, close);
}

void MessagePopupView::OnShow() {
  UIView::OnShow();
  auto param = ParamAs<MessagePopupViewParam>();
  if (param == nullptr) throw NullReferenceError("MessagePopupViewParam not found");
  auto* c = _controller.Get();
  if (c == nullptr) throw NullReferenceError("MessagePopupViewController not found");
  DialogText::SetTitle(c->txtTitle, param->title, true);
  DialogText::Set(c->txtContent, param->content);
  ScrollToTop(c->scrollRect);
}

float MessagePopupView::OnShowAnimation() { return DialogAnimations::PopIn(Controller()); }

float MessagePopupView::OnCloseAnimation() { return DialogAnimations::PopOut(Controller()); }

// ---- message drawer ----

void MessageDrawerView::OnCreate() {
  UIView::OnCreate();
  auto* c = ControllerAs<MessageDrawerViewController>();
  if (c == nullptr) throw NullReferenceError("MessageDrawerViewController not found");
  _controller = c;
}

void MessageDrawerView::OnShow() {
  UIView::OnShow();
  auto param = ParamAs<MessageDrawerViewParam>();
  if (param == nullptr) throw NullReferenceError("MessageDrawerViewParam not found");
  auto* c = _controller.Get();
  if (c == nullptr) throw NullReferenceError("MessageDrawerViewController not found");
  DialogText::SetTitle(c->txtTitle, param->title, false);
  DialogText::Set(c->txtContent, param->content);
  ScrollToTop(c->scrollRect);
}

float MessageDrawerView::OnShowAnimation() { return DialogAnimations::SlideUp(Controller()); }

float MessageDrawerView::OnCloseAnimation() { return DialogAnimations::SlideDown(Controller()); }

}  // namespace ZEL::App::Views
