#pragma once
// The plot shop's give-up question (the shop itself asks through the common
// alert). Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "framework/ui/core/UIViewParam.h"
#include "platform/content/Assets.h"
#include "platform/core/Ref.h"
#include "platform/tasks/Routine.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class ConfirmGiveUpViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  std::int32_t idPlot = 0;
  std::string text;
};

class ConfirmGiveUpViewController
    : public Engine::ComponentOf<ConfirmGiveUpViewController, ZEL::Core::UI::UIController> {
 public:
  ConfirmGiveUpViewController() = default;
  ConfirmGiveUpViewController(const ConfirmGiveUpViewController&) = default;
  Engine::Ref<Engine::Button> buttonClose, buttonConfirm;
  Engine::Ref<Engine::Text> _dialogInfo;
  static void Register();
};

class ConfirmGiveUpView : public ZEL::Core::UI::ViewOf<ConfirmGiveUpViewController, ConfirmGiveUpViewParam> {
 public:
  std::int32_t idPlot = 0;
  // The give-up answer with idPlot, then this dialog and the shop close.
  void OnConfirm();

 protected:
  void OnCreate() override;
  void OnShow() override;

};

}  // namespace App::Runtime::View
