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
#include "framework/ui/core/UIViewParam.h"
#include "framework/ui/dialogs/DialogView.h"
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

class TipsSelectView : public ZEL::App::Views::DialogView<TipsSelectViewController, TipsSelectViewParam> {
 public:
  // Several may be open at once unless set otherwise.
  TipsSelectView() : DialogView(ZEL::App::Views::DialogMotion::None) {}

  void onClickSureBtn();
  void onClickCancelBtn();

 protected:
  void OnCreateDialog(TipsSelectViewController& c) override;
  void OnShowDialog(TipsSelectViewController& c, TipsSelectViewParam& param) override;

 private:
  // Closes every open TipsSelectView.
  static void CloseAll();
  // Runs the action (a copy: closing forgets the parameter), then CloseAll.
  void Run(const std::function<void()>& action);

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
