#include "game/views/growth/GrowthViews.h"

#include "framework/ui/core/UIViewInfoAttribute.h"
#include "game/views/growth/VitalSpiritView.h"

namespace App::Runtime::View {

void RegisterGrowthScreens() {
  VitalSpiritViewController::Register();
  ZEL::Core::UI::UIViewRegistry::Register<VitalSpiritView>();
}

}  // namespace App::Runtime::View
