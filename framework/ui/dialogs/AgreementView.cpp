#include "framework/ui/dialogs/AgreementView.h"

#include "framework/ui/dialogs/NullReferenceError.h"
#include "platform/core/SceneObject.h"

namespace ZEL::App::Views {

using Engine::IsNull;

void AgreementViewController::VisitReferences(Engine::ReferenceVisitor& v) {
  UIController::VisitReferences(v);
  v(btnConfirm);
  v(btnCancel);
  v(txtContent);
}

namespace {
// One listener: remove the button's own listeners, close, then the callback.
void BindClosing(const Engine::Ref<Engine::Button>& button, const std::weak_ptr<ZEL::Core::UI::UIView>& weak,
                 std::function<void()> callback) {
  if (IsNull(button)) return;
  button->onClick().RemoveAllListeners();
  button->onClick().AddListener(Engine::Action([weak, button, callback] {
    if (Engine::Button* b = button.Get()) b->onClick().RemoveAllListeners();
    if (auto v = weak.lock()) v->Close();
    if (callback) callback();
  }));
}
}  // namespace

void AgreementView::OnCreate() {
  UIView::OnCreate();
  auto* c = ControllerAs<AgreementViewController>();
  if (c == nullptr) throw NullReferenceError("AgreementViewController not found");
  _controller = c;
}

void AgreementView::OnShow() {
  UIView::OnShow();
  auto param = ParamAs<AgreementViewParam>();
  if (param == nullptr) throw NullReferenceError("AgreementViewParam not found");
  auto* c = _controller.Get();
  if (c == nullptr) throw NullReferenceError("AgreementViewController not found");
  std::weak_ptr<UIView> weak = weak_from_this();
  BindClosing(c->btnConfirm, weak, param->btnConfirmCallback);
  BindClosing(c->btnCancel, weak, param->btnCancelCallback);
}

}  // namespace ZEL::App::Views
