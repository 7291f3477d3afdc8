#pragma once
// The immortal type choice of a new life: two buttons, type 1 and type 2.
// A tap starts the life's immortal path with that type, opens the heroine
// choice and closes this screen.
#include <cstdint>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class ImmortalSelectViewController : public Engine::ComponentOf<ImmortalSelectViewController, ZEL::Core::UI::UIController> {
 public:
  ImmortalSelectViewController() = default;
  ImmortalSelectViewController(const ImmortalSelectViewController&) = default;

  Engine::Ref<Engine::Button> button1;
  Engine::Ref<Engine::Button> button2;
  static void Register();
};

class ImmortalSelectView : public ZEL::Core::UI::ViewOf<ImmortalSelectViewController> {
 public:
  void GotoNextScene(std::int32_t immortalType);
  void OnButton1() { GotoNextScene(1); }
  void OnButton2() { GotoNextScene(2); }

 protected:
  void OnCreate() override;
};

}  // namespace App::Runtime::View
