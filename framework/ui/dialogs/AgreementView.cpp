/*
 * Binds the two buttons at each showing rather than at creation, because a click removes its
 * button's listeners and the callbacks belong to that showing's parameter. OnCreate only checks
 * that the template carries its controller.
 */
#include "framework/ui/dialogs/AgreementView.h"

#include "framework/ui/core/ViewBinding.h"
#include "framework/ui/dialogs/NullReferenceError.h"
#include "platform/core/SceneObject.h"

namespace ZEL::App::Views {

using Engine::IsNull;

namespace {
// A click: remove the button's own listeners, close, then the callback.
auto Closing(Engine::Ref<Engine::Button> button, std::function<void()> callback) {
  return [button, callback](AgreementView& view) {
    if (Engine::Button* b = button.Get()) b->onClick().RemoveAllListeners();
    view.Close();
    if (callback) callback();
  };
}
}  // namespace

void AgreementView::OnCreate() {
  UIView::OnCreate();
  auto* c = Elements();
  if (c == nullptr) throw NullReferenceError("AgreementViewController not found");
}

void AgreementView::OnShow() {
  UIView::OnShow();
  auto param = Param();
  if (param == nullptr) throw NullReferenceError("AgreementViewParam not found");
  auto* c = Elements();
  if (c == nullptr) throw NullReferenceError("AgreementViewController not found");
  // OnClick replaces what an earlier showing bound, so a view shown again runs just the callback
  // of its current parameter.
  ZEL::Core::UI::OnClick(c->btnConfirm, *this, Closing(c->btnConfirm, param->btnConfirmCallback));
  ZEL::Core::UI::OnClick(c->btnCancel, *this, Closing(c->btnCancel, param->btnCancelCallback));
}

}  // namespace ZEL::App::Views
