#include "game/views/GameViews.h"

#include "game/views/hub/HubViews.h"
#include "game/views/play/PlayViews.h"

namespace App::Runtime::View {

namespace {

// Each screen group registers its views and components here, in the order
// the player meets them. A group's function lives beside its screens.
constexpr void (*kScreenGroups[])() = {
    RegisterLifeScreens,
    RegisterPlayViews,
};

}  // namespace

void RegisterGameViews() {
  static const bool registered = [] {
    for (auto group : kScreenGroups)
      if (group != nullptr) group();
    return true;
  }();
  (void)registered;
}

}  // namespace App::Runtime::View
