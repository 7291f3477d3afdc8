#pragma once
// The arguments of an alert: texts, button labels and icons, the callbacks of
// its two buttons, and how it may be dismissed.
//
//   auto p = std::make_shared<AlertViewParam>();
//   p->title = "提示";
//   p->content = "网络连接失败";
//   p->onlyOneButton = true;
//   p->btnConfirmCallback = [] { Retry(); };
//   UIManagerExtension::ShowAlert(UIManager::Instance(), p).Forget();
#include <functional>
#include <memory>
#include <string>

#include "framework/ui/core/UIViewParam.h"
#include "platform/content/Assets.h"

namespace ZEL::App::Views {

class AlertViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  // A blank title hides the title row.
  std::string title;
  std::string content;
  std::string btnConfirmText = "确定";
  std::string btnCancelText = "取消";
  // None hides the icon.
  std::shared_ptr<Engine::Sprite> btnConfirmIcon;
  std::shared_ptr<Engine::Sprite> btnCancelIcon;
  // Run after the press (and, unless dontCloseOnConfirm, after the alert
  // was asked to close).
  std::function<void()> btnConfirmCallback;
  std::function<void()> btnCancelCallback;
  // Hides the cancel button.
  bool onlyOneButton = false;
  // Shows the close (X) button: it closes the alert without a callback.
  bool showCloseButton = false;
  // A tap on the mask closes the alert without a callback.
  bool maskInteractable = false;
  // Confirm runs its callback and leaves the alert open.
  bool dontCloseOnConfirm = false;
};

}  // namespace ZEL::App::Views
