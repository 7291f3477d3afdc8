#pragma once
// The message drawer: a title and a scrolling text that slide up from the
// bottom. It has no buttons: it closes through its mask (when its template's
// mask is interactable) or CloseView. Not a singleton.
#include <memory>
#include <string>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/UIViewParam.h"
#include "framework/ui/dialogs/DialogView.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/UIText.h"

namespace ZEL::App::Views {

class MessageDrawerViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  MessageDrawerViewParam() = default;
  MessageDrawerViewParam(std::string title, std::string content) : title(std::move(title)), content(std::move(content)) {}
  std::string title;
  std::string content;
};

class MessageDrawerViewController
    : public Engine::ComponentOf<MessageDrawerViewController, ZEL::Core::UI::UIController> {
 public:
  MessageDrawerViewController() = default;
  MessageDrawerViewController(const MessageDrawerViewController&) = default;

  Engine::Ref<Engine::Text> txtTitle;
  Engine::Ref<Engine::Text> txtContent;
  Engine::Ref<Engine::ScrollRect> scrollRect;
};

class MessageDrawerView : public DialogView<MessageDrawerViewController, MessageDrawerViewParam> {
 public:
  MessageDrawerView() : DialogView(DialogMotion::Slide, {"MessageDrawerViewController", "MessageDrawerViewParam"}) {}

 protected:
  // Sets both texts (the title row stays) and scrolls to the top.
  void OnShowDialog(MessageDrawerViewController& c, MessageDrawerViewParam& param) override;
};

}  // namespace ZEL::App::Views
