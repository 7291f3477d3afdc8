/*
 * Fills a popup with the alert text of one achievement each time it is shown, and closes it from
 * its confirm button. The achievement id travels in the parameter and the text comes from
 * AchievementSystem, so the view keeps no copy of either. Registration of the whole group of
 * achievement screens also sits here.
 */
#include "game/views/achieve/ActiveAchieveView.h"

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/ui/core/UIViewInfoAttribute.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/systems/achieve/AchievementSystem.h"
#include "game/views/achieve/AchievementClueView.h"
#include "game/views/achieve/AchievementMainView.h"
#include "game/views/achieve/AchievementView.h"
#include "game/views/common/ViewKit.h"

namespace App::Runtime::View {

using ZEL::App::Config::ConfigManager;

void ActiveAchieveViewController::Register() {
  using C = ActiveAchieveViewController;
  UIController::Define<C>("ActiveAchieveViewController")
      .Reference("textContent", &C::textContent)
      .Reference("buttonConfirm", &C::buttonConfirm);
}

void ActiveAchieveView::OnCreate() {
  UIView::OnCreate();
  if (Elements() == nullptr) return;
  OnClick(Elements()->buttonConfirm, *this, [](ActiveAchieveView& v) {
    StaticHelper::PlayClickSound();
    v.Close();
  });
}

void ActiveAchieveView::OnShow() {
  UIView::OnShow();
  auto param = Param();
  ActiveAchieveViewController* c = Elements();
  if (param == nullptr || c == nullptr || !c->textContent) return;
  // An id without a table row leaves the text as it was; nothing is cleared and the popup stays
  // open.
  if (const auto* row = ConfigManager::Tables().Achievement().GetOrDefault(param->achieveID))
    c->textContent->SetText(AchievementSystem::AlertContent(*row));
}

// A screen takes two entries, its controller's references and its view in the registry, so a new
// one is added to both groups.
void RegisterAchieveScreens() {
  AchievementMainViewController::Register();
  AchievementViewController::Register();
  AchievementClueViewController::Register();
  ActiveAchieveViewController::Register();
  ZEL::Core::UI::UIViewRegistry::Register<AchievementMainView>();
  ZEL::Core::UI::UIViewRegistry::Register<AchievementView>();
  ZEL::Core::UI::UIViewRegistry::Register<AchievementClueView>();
  ZEL::Core::UI::UIViewRegistry::Register<ActiveAchieveView>();
}

}  // namespace App::Runtime::View
