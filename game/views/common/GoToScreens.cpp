#include "game/views/common/GoToScreens.h"

#include "game/views/common/ViewKit.h"

namespace App::Runtime::View {

void GoToScreens::CloseStrengthenView() { ViewKit::CloseByName(kStrengthenView); }

void GoToScreens::Open(Seams::GoToScreen screen) {
  using Seams::GoToScreen;
  switch (screen) {
    case GoToScreen::GeneralSoulBag: ViewKit::OpenByName("GeneralSoulBagView"); break;
    case GoToScreen::WeaponsBag: ViewKit::OpenByName("WeaponsBagView"); break;
    case GoToScreen::TalentTree: ViewKit::OpenByName("TalentTreeMainView"); break;
    case GoToScreen::Partner: ViewKit::OpenByName("PartnerView"); break;
  }
}

}  // namespace App::Runtime::View
