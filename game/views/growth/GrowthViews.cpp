/*
 * Sets up the growth screens in one call: it registers the named references of three controllers,
 * then their views, and leaves the talent tree and partner screens to their own registration
 * functions.
 */
#include "game/views/growth/GrowthViews.h"

#include "framework/ui/core/UIViewInfoAttribute.h"
#include "game/views/growth/PromotionResultView.h"
#include "game/views/growth/PromotionView.h"
#include "game/views/growth/TalentTreeView.h"
#include "game/views/partner/PartnerView.h"
#include "game/views/growth/VitalSpiritView.h"

namespace App::Runtime::View {

void RegisterGrowthScreens() {
  VitalSpiritViewController::Register();
  PromotionController::Register();
  PromotionResultController::Register();
  ZEL::Core::UI::UIViewRegistry::Register<VitalSpiritView>();
  ZEL::Core::UI::UIViewRegistry::Register<PromotionView>();
  ZEL::Core::UI::UIViewRegistry::Register<PromotionResultView>();
  RegisterTalentTreeScreens();
  RegisterPartnerScreens();
}

}  // namespace App::Runtime::View
