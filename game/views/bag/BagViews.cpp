/*
 * Registers the bag's grid component, view controllers and views in one call. Both the controller
 * and the view of a screen are listed here, so a new bag screen needs both added.
 */
#include "game/views/bag/BagViews.h"

#include "framework/ui/core/UIViewInfoAttribute.h"
#include "game/views/bag/ItemBagGridView.h"
#include "game/views/bag/ItemConsumablesView.h"
#include "game/views/bag/ItemBagTipView.h"
#include "game/views/bag/ItemBagView.h"

namespace App::Runtime::View {

using ZEL::Core::UI::UIViewRegistry;

void RegisterBagScreens() {
  ItemBagGridView::Register();
  ItemBagViewController::Register();
  ItemBagTipViewController::Register();
  UIViewRegistry::Register<ItemBagView>();
  UIViewRegistry::Register<ItemBagTipView>();
  ItemConsumablesViewController::Register();
  UIViewRegistry::Register<ItemConsumablesView>();
}

}  // namespace App::Runtime::View
