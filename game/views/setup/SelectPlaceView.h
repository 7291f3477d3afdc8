#pragma once
// The starting place of a new life, opened by the character choice: two
// buttons for the first two SelectPlace rows. A choice gives one of the
// row's talents drawn at random, stores the place and opens the immortal
// choice.
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "platform/core/Component.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class SelectPlaceViewController : public Engine::ComponentOf<SelectPlaceViewController, ZEL::Core::UI::UIController> {
 public:
  SelectPlaceViewController() = default;
  SelectPlaceViewController(const SelectPlaceViewController&) = default;

  Engine::Ref<Engine::Button> button1;
  Engine::Ref<Engine::Button> button2;

  static void Register();
};

class SelectPlaceView : public ZEL::Core::UI::ViewOf<SelectPlaceViewController> {
 public:
  // Chooses the place at that position of the table (0 or 1). A table too
  // short for it is logged and nothing changes.
  void ChoosePlace(int position);

 protected:
  void OnCreate() override;

};

}  // namespace App::Runtime::View
