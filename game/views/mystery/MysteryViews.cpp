/*
 * Makes the lab and its add-time screen known to the UI framework, controllers first, then views;
 * run it before opening either by type.
 */
#include "game/views/mystery/MysteryViews.h"

#include "framework/ui/core/UIViewInfoAttribute.h"
#include "game/views/mystery/MysteryView.h"
#include "game/views/mystery/WatchAdToTimeView.h"

namespace App::Runtime::View {

void RegisterMysteryScreens() {
  MysteryViewController::Register();
  WatchAdToTimeViewController::Register();
  ZEL::Core::UI::UIViewRegistry::Register<MysteryView>();
  ZEL::Core::UI::UIViewRegistry::Register<WatchAdToTimeView>();
}

}  // namespace App::Runtime::View
