/*
 * Fills an alert from its parameter at each showing: texts and icons, then the mask, then the
 * buttons. DialogView calls OnShowDialog once it has both the controller and the parameter.
 * Optional parts are switched both on and off, since a reused alert still carries the state of its
 * last showing.
 */
#include "framework/ui/dialogs/AlertView.h"

#include "framework/extensions/StringExtension.h"
#include "framework/ui/core/ViewBinding.h"
#include "framework/ui/dialogs/DialogText.h"
#include "platform/core/SceneObject.h"

namespace ZEL::App::Views {

using Engine::IsNull;
using ZEL::Core::Extensions::StringExtension;

namespace {

void SetIcon(const Engine::Ref<Engine::Image>& icon, const std::shared_ptr<Engine::Sprite>& sprite) {
  if (IsNull(icon)) return;
  icon->sceneObject()->SetActive(sprite != nullptr);
  if (sprite == nullptr) return;
  icon->SetSprite(sprite);
  // The native size is that of the current sprite, so this has to follow SetSprite.
  icon->SetNativeSize();
}

}  // namespace

void AlertView::OnShowDialog(AlertViewController& c, AlertViewParam& param) {
  DialogText::SetTitle(c.txtTitle, param.title, true);
  DialogText::Set(c.txtContent, param.content);
  DialogText::SetFitted(c.btnConfirmText, param.btnConfirmText);
  DialogText::SetFitted(c.btnCancelText, param.btnCancelText);
  SetIcon(c.btnConfirmIcon, param.btnConfirmIcon);
  SetIcon(c.btnCancelIcon, param.btnCancelIcon);

  if (Engine::SceneObject* o = ViewObject()) {
    // Only direct children with exactly this name count, and the search ends at the first one even
    // if it has no Button.
    for (const auto& child : o->children()) {
      if (child->name() != "UIMask") continue;
      if (auto* maskButton = child->GetComponent<Engine::Button>()) maskButton->SetInteractable(param.maskInteractable);
      break;
    }
  }

  // The clicks hold the view weakly: an alert destroyed meanwhile does nothing.
  using ZEL::Core::UI::OnClick;
  if (!IsNull(c.btnClose)) {
    c.btnClose->sceneObject()->SetActive(param.showCloseButton);
    OnClick(c.btnClose, *this, [button = c.btnClose](AlertView& view) {
      if (Engine::Button* b = button.Get()) b->onClick().RemoveAllListeners();
      view.Close();
    });
  }
  if (!IsNull(c.btnConfirm)) {
    // The flag and the callback are copied into the click because DialogView forgets the parameter
    // at the close, while the callback runs after Close.
    const bool dontClose = param.dontCloseOnConfirm;
    OnClick(c.btnConfirm, *this,
            [button = c.btnConfirm, dontClose, callback = param.btnConfirmCallback](AlertView& view) {
              // When the alert stays open the listener stays too, so each further tap runs the
              // callback again.
              if (!dontClose) {
                if (Engine::Button* b = button.Get()) b->onClick().RemoveAllListeners();
                view.Close();
              }
              if (callback) callback();
            });
  }
  if (!IsNull(c.btnCancel)) {
    c.btnCancel->sceneObject()->SetActive(!param.onlyOneButton);
    OnClick(c.btnCancel, *this, [button = c.btnCancel, callback = param.btnCancelCallback](AlertView& view) {
      if (Engine::Button* b = button.Get()) b->onClick().RemoveAllListeners();
      view.Close();
      if (callback) callback();
    });
  }
}

}  // namespace ZEL::App::Views
