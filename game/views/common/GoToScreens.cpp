/*
 * Maps each go-to value onto one concrete view type and passes it to ViewKit, so whoever asks for
 * a screen can work through the IUserScreens interface without including these view headers.
 */
#include "game/views/common/GoToScreens.h"

#include "game/views/common/ViewKit.h"
#include "game/views/soul/GeneralSoulBagView.h"
#include "game/views/partner/PartnerView.h"
#include "game/views/growth/TalentNodeView.h"
#include "game/views/growth/TalentTreeMainView.h"
#include "game/views/growth/TalentTreeView.h"
#include "game/views/growth/TalentTreeViews.h"
#include "game/views/treasure/WeaponsBagView.h"
#include "game/views/role/StrengthenView.h"

namespace App::Runtime::View {

void GoToScreens::CloseStrengthenView() { ViewKit::Close<StrengthenView>(); }

// The open is not awaited and its result is dropped; a value outside the cases does nothing.
void GoToScreens::Open(Seams::GoToScreen screen) {
  using Seams::GoToScreen;
  switch (screen) {
    case GoToScreen::GeneralSoulBag: ViewKit::Open<GeneralSoulBagView>(); break;
    case GoToScreen::WeaponsBag: ViewKit::Open<WeaponsBagView>(); break;
    case GoToScreen::TalentTree: ViewKit::Open<TalentTreeMainView>(); break;
    case GoToScreen::Partner: ViewKit::Open<PartnerView>(); break;
  }
}

}  // namespace App::Runtime::View
