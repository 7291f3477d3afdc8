/*
 * Registers the equipment screens with the UI framework in one call.
 */
#include "game/views/treasure/TreasureViews.h"

#include "framework/ui/core/UIViewInfoAttribute.h"
#include "game/views/treasure/TreasureBagView.h"
#include "game/views/treasure/TreasureDetailedView.h"
#include "game/views/treasure/WeaponsBagView.h"
#include "game/views/treasure/WeaponsUpLevelView.h"

namespace App::Runtime::View {

using ZEL::Core::UI::UIViewRegistry;

// Controllers and the grid component come first, then the views that use them. A new screen here
// needs its controller registered as well as its view; WeaponsGridView is a component, so it has
// no view entry.
void RegisterTreasureScreens() {
  TreasureDetailedViewController::Register();
  TreasureBagViewController::Register();
  WeaponsGridView::Register();
  WeaponsBagViewController::Register();
  WeaponsUpLevelViewController::Register();
  UIViewRegistry::Register<TreasureDetailedView>();
  UIViewRegistry::Register<TreasureBagView>();
  UIViewRegistry::Register<WeaponsBagView>();
  UIViewRegistry::Register<WeaponsUpLevelView>();
}

}  // namespace App::Runtime::View
