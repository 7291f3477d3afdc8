#pragma once
// A two-button confirmation: a text, a confirm and a cancel button with
// optional labels (a blank label keeps the template's). Each opening is a
// dialog of its own, even while another is open; a press on either button
// runs that dialog's action, then closes every open TipsSelectView.
//
//   auto p = std::make_shared<TipsSelectViewParam>();
//   p->content = "你当前账号未绑定，为避免充值信息丢失请绑定账号后再进行充值";
//   p->cancelText = "稍后";
//   p->sureCallBack = [] { ... };
//   UIManager::Instance()->OpenView<TipsSelectView>(p).Forget();
//
// Without a parameter it shows the template's texts and its buttons only
// close it.
#include <functional>
#include <memory>
#include <string>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/UIView.h"
#include "framework/ui/core/UIViewParam.h"
#include "game/core/seams/Notices.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class TipsSelectViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  std::string content;
  std::function<void()> sureCallBack;
  std::function<void()> cancelCallBack;
  std::string cancelText;
  std::string sureText;
};

class TipsSelectViewController
    : public Engine::ComponentOf<TipsSelectViewController, ZEL::Core::UI::UIController> {
 public:
  TipsSelectViewController() = default;
  TipsSelectViewController(const TipsSelectViewController&) = default;

  Engine::Ref<Engine::Text> TextContent;
  Engine::Ref<Engine::Button> SureBtn;
  Engine::Ref<Engine::Button> CancelBtn;
  Engine::Ref<Engine::Text> CancelText;
  Engine::Ref<Engine::Text> SureText;
};

class TipsSelectView : public ZEL::Core::UI::UIView {
 public:
  // Several may be open at once unless set otherwise.
  bool IsSingleton() const override { return _isSingleton; }
  void SetIsSingleton(bool value) override { _isSingleton = value; }

  void onClickSureBtn();
  void onClickCancelBtn();

 protected:
  void OnCreate() override;
  void OnShow() override;

 private:
  // Closes every open TipsSelectView.
  static void CloseAll();

  bool _isSingleton = false;
  Engine::Ref<TipsSelectViewController> _controller;
  std::shared_ptr<TipsSelectViewParam> _param;
  std::function<void()> _cancelCallBack;
  std::function<void()> _sureCallBack;
  std::string _templateCancelText;
  std::string _templateSureText;
};

// The notices' confirm question over the view manager
// (Seams::QuestionDialog, set by RegisterSystemViews).
class TipsSelectQuestion final : public Seams::IQuestionDialog {
 public:
  void AskSelect(const std::string& content, const std::string& cancelText, std::function<void()> sure) override;
};

}  // namespace App::Runtime::View
