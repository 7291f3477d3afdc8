/*
 * Registers the components, controllers and views of the play screen and its popups in one call.
 */
#include "game/views/play/PlayViews.h"

#include "framework/ui/core/UIViewInfoAttribute.h"
#include "game/views/battle/BattleView.h"
#include "game/views/play/ItemFubenComponent.h"
#include "game/views/play/ItemMainSoul.h"
#include "game/views/play/ItemMainPlot.h"
#include "game/views/play/MainView.h"
#include "game/views/play/MainViewController.h"
#include "game/views/play/SelectEventView.h"

namespace App::Runtime::View {

using ZEL::Core::UI::UIViewRegistry;

// Templates name their components by string, so this has to run before one of these screens is
// built. The battle views bring their own registration function, and the two views come last,
// after their controllers.
void RegisterPlayViews() {
  ItemMainPlot::Register();
  ItemJump::Register();
  ItemMove::Register();
  ItemFubenComponent::Register();
  ItemMainSoul::Register();
  ItemMainSoulPlace::Register();
  RegisterBattleViews();
  MainViewController::Register();
  ItemSelectEvent::Register();
  SelectEventViewController::Register();
  UIViewRegistry::Register<MainView>();
  UIViewRegistry::Register<SelectEventView>();
}

}  // namespace App::Runtime::View
