#include "game/views/GameViews.h"

#include "game/views/achieve/ActiveAchieveView.h"
#include "game/views/activity/ActivityView.h"
#include "game/views/bag/BagViews.h"
#include "game/views/common/GoToScreens.h"
#include "game/views/growth/GrowthViews.h"
#include "game/views/hub/HubViews.h"
#include "game/views/mystery/MysteryViews.h"
#include "game/views/play/PlayViews.h"
#include "game/views/plotshop/PlotShopViews.h"
#include "game/views/shop/ShopViews.h"
#include "game/views/soul/SoulViews.h"
#include "game/views/treasure/TreasureViews.h"

namespace App::Runtime::View {

namespace {

// Each screen group registers its views and components here, in the order
// the player meets them. A group's function lives beside its screens.
constexpr void (*kScreenGroups[])() = {
    RegisterLifeScreens,
    RegisterPlayViews,
    RegisterPlotShopScreens,
    RegisterSoulScreens,
    RegisterBagScreens,
    RegisterTreasureScreens,
    RegisterGrowthScreens,
    RegisterShopScreens,
    RegisterMysteryScreens,
    RegisterAchieveScreens,
    RegisterActivityScreens,
};

}  // namespace

void RegisterGameViews() {
  static const bool registered = [] {
    for (auto group : kScreenGroups)
      if (group != nullptr) group();
    return true;
  }();
  (void)registered;
  // Forgotten by every world reset, so installed on every call.
  Seams::UserScreens::Set(std::make_shared<GoToScreens>());
}

}  // namespace App::Runtime::View
