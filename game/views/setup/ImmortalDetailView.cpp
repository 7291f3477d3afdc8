/*
 * Shows a read-only summary of the immortal path. Registration ties the controller's fields to
 * template names, creation hooks up the exit button, and both texts are fetched from
 * ImmortalSystem at every showing, so nothing is cached here.
 */
#include "game/views/setup/ImmortalDetailView.h"

#include "game/core/architecture/QXArchitecture.h"
#include "game/systems/growth/ImmortalSystem.h"
#include "game/views/common/ViewKit.h"

namespace App::Runtime::View {

void ImmortalDetailViewController::Register() {
  using C = ImmortalDetailViewController;
  UIController::Define<C>("ImmortalDetailViewController")
      .Reference("exitButton", &C::exitButton)
      .Reference("immortalName", &C::immortalName)
      .Reference("immortalGainsDes", &C::immortalGainsDes)
      .Reference("pet", &C::pet);
}

void ImmortalDetailView::OnCreate() {
  UIView::OnCreate();
  if (auto* c = Elements()) OnClick(c->exitButton, *this, &ImmortalDetailView::OnExit);
}

void ImmortalDetailView::OnShow() {
  UIView::OnShow();
  auto* c = Elements();
  auto* immortal = QXArchitecture::Interface().GetSystem<ImmortalSystem>();
  // Without the controller or the system the screen still opens, with its texts left as they were.
  if (c == nullptr || immortal == nullptr) return;
  if (c->immortalName) c->immortalName->SetText(immortal->GetImmortalName());
  if (c->immortalGainsDes) c->immortalGainsDes->SetText(immortal->GetGainsString());
}

}  // namespace App::Runtime::View
