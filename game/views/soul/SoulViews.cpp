#include "game/views/soul/SoulViews.h"

#include "framework/ui/core/UIViewInfoAttribute.h"
#include "game/views/soul/GeneralSoulBagView.h"
#include "game/views/soul/SoulGridView.h"

namespace App::Runtime::View {

using ZEL::Core::UI::UIViewRegistry;

void RegisterSoulScreens() {
  SoulGridView::Register();
  GeneralsoulBagViewController::Register();
  UIViewRegistry::Register<GeneralSoulBagView>();
}

}  // namespace App::Runtime::View
