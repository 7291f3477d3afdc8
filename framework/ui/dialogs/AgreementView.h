#pragma once
// The privacy and terms agreement screen of the application shell. Not a
// singleton: each ShowAgreement opens a separate screen. Its confirm button
// closes the screen and then runs btnConfirmCallback; its cancel button
// closes it and then runs btnCancelCallback. The texts of the agreement are
// the shell's to fill in.
#include <functional>
#include <memory>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "framework/ui/core/UIViewParam.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/UIText.h"

namespace ZEL::App::Views {

class AgreementViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  std::function<void()> btnConfirmCallback;
  std::function<void()> btnCancelCallback;
};

class AgreementViewController : public Engine::ComponentOf<AgreementViewController, ZEL::Core::UI::UIController> {
 public:
  AgreementViewController() = default;
  AgreementViewController(const AgreementViewController&) = default;

  Engine::Ref<Engine::Button> btnConfirm;
  Engine::Ref<Engine::Button> btnCancel;
  Engine::Ref<Engine::Text> txtContent;
};

class AgreementView : public ZEL::Core::UI::ViewOf<AgreementViewController, AgreementViewParam> {
 public:
  bool IsSingleton() const override { return false; }

 protected:
  // NullReferenceError "AgreementViewController not found".
  void OnCreate() override;
  // NullReferenceError "AgreementViewParam not found".
  void OnShow() override;

 private:
};

}  // namespace ZEL::App::Views
