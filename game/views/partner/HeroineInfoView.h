#pragma once
// The heroine panel of the play screen: the sixteen attribute gains (while
// the heroine choice is open, the picked heroine's; otherwise every
// heroine's summed) and the stage effects of the heroine chosen for the
// life. Rebuilt at every showing; opened by type without a parameter. Its
// elements are HeroineInfoViewController's (the heroine info panels).
#include "framework/ui/core/ViewOf.h"
#include "platform/core/Ref.h"

namespace App::Runtime::View {

class HeroineInfoViewController;

class HeroineInfoView : public ZEL::Core::UI::ViewOf<HeroineInfoViewController> {
 protected:
  void OnCreate() override;
  void OnShow() override;

};

}  // namespace App::Runtime::View
