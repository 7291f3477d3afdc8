#pragma once
// The message drawer: a title and a scrolling text that slide up from the
// bottom. It has no buttons: it closes through its mask (when its template's
// mask is interactable) or CloseView. Not a singleton.
#include <memory>
#include <string>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/UIView.h"
#include "framework/ui/core/UIViewParam.h"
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

class MessageDrawerView : public ZEL::Core::UI::UIView {
 public:
  bool IsSingleton() const override { return false; }

 protected:
  // NullReferenceError "MessageDrawerViewController not found".
  void OnCreate() override;
  // Sets both texts (the title row stays) and scrolls to the top;
  // NullReferenceError "MessageDrawerViewParam not found".
  void OnShow() override;
  float OnShowAnimation() override;
  float OnCloseAnimation() override;

 private:
  Engine::Ref<MessageDrawerViewController> _controller;
};

}  // namespace ZEL::App::Views
