/*
 * Makes the soul screens known to the UI framework in one call. Component types (the grid and the
 * view controllers) are registered through their own Register functions, and views through
 * UIViewRegistry.
 */
#include "game/views/soul/SoulViews.h"

#include "framework/ui/core/UIViewInfoAttribute.h"
#include "game/views/soul/GeneralSoulBagView.h"
#include "game/views/soul/GhostChestView.h"
#include "game/views/soul/SoulConversionView.h"
#include "game/views/soul/SoulExchangeView.h"
#include "game/views/soul/SoulPieceKit.h"
#include "game/views/soul/SoulDetailedView.h"
#include "game/views/soul/SoulGridView.h"
#include "game/views/soul/SoulUpLevelView.h"
#include "game/views/soul/SoulUpTipsView.h"

namespace App::Runtime::View {

using ZEL::Core::UI::UIViewRegistry;

// It works in two groups, and in each the controllers come before the views that use them. A new
// soul screen needs both entries, its controller's and its view's; SoulGridView is a component and
// has no entry in the view registry.
void RegisterSoulScreens() {
  SoulGridView::Register();
  GeneralsoulBagViewController::Register();
  SoulUpLevelViewController::Register();
  SoulUpTipsViewController::Register();
  UIViewRegistry::Register<GeneralSoulBagView>();
  UIViewRegistry::Register<SoulUpLevelView>();
  UIViewRegistry::Register<SoulUpTipsView>();
  GhostChestViewController::Register();
  SoulDetailedViewController::Register();
  SoulConversionViewController::Register();
  SoulExchangeViewController::Register();
  UIViewRegistry::Register<GhostChestView>();
  UIViewRegistry::Register<SoulDetailedView>();
  UIViewRegistry::Register<SoulConversionView>();
  UIViewRegistry::Register<SoulExchangeView>();
}

}  // namespace App::Runtime::View
