#pragma once
// The alert: a modal question with one or two buttons, their callbacks, an
// optional close button and an optional dismissing mask. Not a singleton:
// each ShowAlert opens a separate alert (or reuses a closed one), and the
// newer is on top within its layer.
//
//   confirm pressed   closes (unless dontCloseOnConfirm), then btnConfirmCallback
//   cancel pressed    closes, then btnCancelCallback
//   close (X) / mask  closes; no callback
//
// A button's own listeners are removed before the alert closes, so a second
// tap during the close animation does nothing.
#include <memory>

#include "framework/ui/core/UIController.h"
#include "framework/ui/dialogs/AlertViewParam.h"
#include "framework/ui/dialogs/DialogView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"

namespace ZEL::App::Views {

class AlertViewController : public Engine::ComponentOf<AlertViewController, ZEL::Core::UI::UIController> {
 public:
  AlertViewController() = default;
  AlertViewController(const AlertViewController&) = default;

  Engine::Ref<Engine::Button> btnConfirm;
  Engine::Ref<Engine::Button> btnCancel;
  Engine::Ref<Engine::Button> btnClose;
  // Its parent object is the title row.
  Engine::Ref<Engine::Text> txtTitle;
  Engine::Ref<Engine::Text> txtContent;
  Engine::Ref<Engine::Text> btnConfirmText;
  Engine::Ref<Engine::Text> btnCancelText;
  Engine::Ref<Engine::Image> btnConfirmIcon;
  Engine::Ref<Engine::Image> btnCancelIcon;
};

class AlertView : public DialogView<AlertViewController, AlertViewParam> {
 public:
  AlertView() : DialogView(DialogMotion::Pop, {"AlertViewController", "AlertViewParam"}) {}

 protected:
  void OnShowDialog(AlertViewController& c, AlertViewParam& param) override;
};

}  // namespace ZEL::App::Views
