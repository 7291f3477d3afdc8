#pragma once
// The immortal path's overview during a life: the immortal's name and each
// stage with the talent taken there, or "随机天赋" for the stages to come.
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class ImmortalDetailViewController : public Engine::ComponentOf<ImmortalDetailViewController, ZEL::Core::UI::UIController> {
 public:
  ImmortalDetailViewController() = default;
  ImmortalDetailViewController(const ImmortalDetailViewController&) = default;

  Engine::Ref<Engine::Button> exitButton;
  Engine::Ref<Engine::Text> immortalName;
  Engine::Ref<Engine::Text> immortalGainsDes;
  Engine::Ref<Engine::Image> pet;
  static void Register();
};

class ImmortalDetailView : public ZEL::Core::UI::ViewOf<ImmortalDetailViewController> {
 public:
  void OnExit() { Close(); }

 protected:
  void OnCreate() override;
  void OnShow() override;
};

}  // namespace App::Runtime::View
