/*
 * Makes the shop, its odds table and the three popups known to the UI framework, in two groups:
 * first the controllers, each defining its own component, then the view types in the view
 * registry. A popup added to this function needs a line in both groups.
 */
#include "game/views/plotshop/PlotShopViews.h"

#include "framework/ui/core/UIViewInfoAttribute.h"
#include "game/views/plotshop/BuyItemView.h"
#include "game/views/plotshop/ConfirmGiveUpView.h"
#include "game/views/plotshop/GhostTipsView.h"
#include "game/views/plotshop/RobSureView.h"
#include "game/views/plotshop/RobberyEventView.h"

namespace App::Runtime::View {

void RegisterPlotShopScreens() {
  BuyItemViewController::Register();
  GhostTipsViewController::Register();
  ConfirmGiveUpViewController::Register();
  RobberyEventViewController::Register();
  RobSureViewController::Register();
  ZEL::Core::UI::UIViewRegistry::Register<BuyItemView>();
  ZEL::Core::UI::UIViewRegistry::Register<GhostTipsView>();
  ZEL::Core::UI::UIViewRegistry::Register<ConfirmGiveUpView>();
  ZEL::Core::UI::UIViewRegistry::Register<RobberyEventView>();
  ZEL::Core::UI::UIViewRegistry::Register<RobSureView>();
}

}  // namespace App::Runtime::View
