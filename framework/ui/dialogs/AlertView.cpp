#include "framework/ui/dialogs/AlertView.h"

#include "framework/extensions/StringExtension.h"
#include "framework/ui/dialogs/DialogAnimations.h"
#include "framework/ui/dialogs/DialogText.h"
#include "framework/ui/dialogs/NullReferenceError.h"
#include "platform/core/SceneObject.h"

namespace ZEL::App::Views {

using Engine::IsNull;
using ZEL::Core::Extensions::StringExtension;

void AlertViewController::VisitReferences(Engine::ReferenceVisitor& v) {
  UIController::VisitReferences(v);
  v(btnConfirm);
  v(btnCancel);
  v(btnClose);
  v(txtTitle);
  v(txtContent);
  v(btnConfirmText);
  v(btnCancelText);
  v(btnConfirmIcon);
  v(btnCancelIcon);
}

namespace {

void SetIcon(const Engine::Ref<Engine::Image>& icon, const std::shared_ptr<Engine::Sprite>& sprite) {
  if (IsNull(icon)) return;
  icon->sceneObject()->SetActive(sprite != nullptr);
  if (sprite == nullptr) return;
  icon->SetSprite(sprite);
  icon->SetNativeSize();
}

// Replaces the button's listeners with one.
void Bind(const Engine::Ref<Engine::Button>& button, std::function<void()> onClick) {
  if (IsNull(button)) return;
  button->onClick().RemoveAllListeners();
  button->onClick().AddListener(Engine::Action(std::move(onClick)));
}

}  // namespace

void AlertView::OnCreate() {
  UIView::OnCreate();
  auto* c = ControllerAs<AlertViewController>();
  if (c == nullptr) throw NullReferenceError("AlertViewController not found");
  _controller = c;
}

void AlertView::OnShow() {
  UIView::OnShow();
  auto param = ParamAs<AlertViewParam>();
  if (param == nullptr) throw NullReferenceError("AlertViewParam not found");
  auto* c = _controller.Get();
  if (c == nullptr) throw NullReferenceError("AlertViewController not found");

  DialogText::SetTitle(c->txtTitle, param->title, true);
  DialogText::Set(c->txtContent, param->content);
  DialogText::SetFitted(c->btnConfirmText, param->btnConfirmText);
  DialogText::SetFitted(c->btnCancelText, param->btnCancelText);
  SetIcon(c->btnConfirmIcon, param->btnConfirmIcon);
  SetIcon(c->btnCancelIcon, param->btnCancelIcon);

  if (Engine::SceneObject* o = ViewObject()) {
    for (const auto& child : o->children()) {
      if (child->name() != "UIMask") continue;
      if (auto* maskButton = child->GetComponent<Engine::Button>()) maskButton->SetInteractable(param->maskInteractable);
      break;
    }
  }

  // The callbacks hold the view weakly: an alert destroyed meanwhile does nothing.
  std::weak_ptr<UIView> weak = weak_from_this();
  if (!IsNull(c->btnClose)) {
    c->btnClose->sceneObject()->SetActive(param->showCloseButton);
    Engine::Ref<Engine::Button> button = c->btnClose;
    Bind(c->btnClose, [weak, button] {
      if (Engine::Button* b = button.Get()) b->onClick().RemoveAllListeners();
      if (auto v = weak.lock()) v->Close();
    });
  }
  if (!IsNull(c->btnConfirm)) {
    Engine::Ref<Engine::Button> button = c->btnConfirm;
    const bool dontClose = param->dontCloseOnConfirm;
    auto callback = param->btnConfirmCallback;
    Bind(c->btnConfirm, [weak, button, dontClose, callback] {
      if (!dontClose) {
        if (Engine::Button* b = button.Get()) b->onClick().RemoveAllListeners();
        if (auto v = weak.lock()) v->Close();
      }
      if (callback) callback();
    });
  }
  if (!IsNull(c->btnCancel)) {
    c->btnCancel->sceneObject()->SetActive(!param->onlyOneButton);
    Engine::Ref<Engine::Button> button = c->btnCancel;
    auto callback = param->btnCancelCallback;
    Bind(c->btnCancel, [weak, button, callback] {
      if (Engine::Button* b = button.Get()) b->onClick().RemoveAllListeners();
      if (auto v = weak.lock()) v->Close();
      if (callback) callback();
    });
  }
}

float AlertView::OnShowAnimation() { return DialogAnimations::PopIn(Controller()); }

float AlertView::OnCloseAnimation() { return DialogAnimations::PopOut(Controller()); }

}  // namespace ZEL::App::Views
