#pragma once
// The plot's shop and its popups.
namespace App::Runtime::View {

// Registers the shop, its odds table and the popups of a life's events.
void RegisterPlotShopScreens();

}  // namespace App::Runtime::View
