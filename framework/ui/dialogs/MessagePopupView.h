#pragma once
// The message popup: a title and a scrolling text with a close button (and
// optionally a confirm button that also just closes). Not a singleton.
#include <memory>
#include <string>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/UIViewParam.h"
#include "framework/ui/dialogs/DialogView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/UIText.h"

namespace ZEL::App::Views {

class MessagePopupViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  MessagePopupViewParam() = default;
  MessagePopupViewParam(std::string title, std::string content) : title(std::move(title)), content(std::move(content)) {}
  // A blank title hides the title row.
  std::string title;
  std::string content;
};

class MessagePopupViewController
    : public Engine::ComponentOf<MessagePopupViewController, ZEL::Core::UI::UIController> {
 public:
  MessagePopupViewController() = default;
  MessagePopupViewController(const MessagePopupViewController&) = default;

  Engine::Ref<Engine::Button> btnClose;
  // May be absent.
  Engine::Ref<Engine::Button> btnConfirm;
  Engine::Ref<Engine::Text> txtTitle;
  Engine::Ref<Engine::Text> txtContent;
  Engine::Ref<Engine::ScrollRect> scrollRect;
};

class MessagePopupView : public DialogView<MessagePopupViewController, MessagePopupViewParam> {
 public:
  MessagePopupView() : DialogView(DialogMotion::Pop, {"MessagePopupViewController", "MessagePopupViewParam"}) {}

 protected:
  void OnCreateDialog(MessagePopupViewController& c) override;
  void OnShowDialog(MessagePopupViewController& c, MessagePopupViewParam& param) override;
};

}  // namespace ZEL::App::Views
