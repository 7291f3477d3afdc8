/*
 * Puts a rewarded ad in front of a button's action. A press either runs the stored action at once
 * or, while bWatchAd is false, starts an ad whose success leads to GetReward, which sets the flag
 * and runs the action.
 */
#include "game/systems/views/widgets/ItemWatchAd.h"

#include "game/core/helpers/SDKHelper.h"
#include "game/core/helpers/StaticHelper.h"
#include "platform/content/ComponentRegistry.h"

namespace App::Runtime::View {

using Engine::IsNull;

void ItemWatchAd::Awake() {
  if (!IsNull(btnWacth)) {
    // The listener holds a Ref and tests it on each press, so it does nothing once the component
    // is gone.
    Engine::Ref<ItemWatchAd> weak = this;
    btnWacth->onClick().RemoveAllListeners();
    btnWacth->onClick().AddListener(Engine::Delegate<void()>([weak] {
      if (ItemWatchAd* self = weak.Get()) self->OnWatchClick();
    }));
  }
  // An owner that marks the ad as watched has to do so after Awake, which resets the flag.
  bWatchAd = false;
}

void ItemWatchAd::Initilize(std::function<void()> kAction) {
  ShowAdInfo();
  callBack = std::move(kAction);
}

void ItemWatchAd::ShowAdInfo() {
  if (!IsNull(objAdSign)) objAdSign->SetActive(!bWatchAd);
}

void ItemWatchAd::GetReward() {
  // Set before the action runs, so the action already sees the ad as watched.
  bWatchAd = true;
  // A copy is called, so the running function survives if the action replaces or clears callBack.
  if (auto action = callBack) action();
  ShowAdInfo();
}

void ItemWatchAd::OnWatchClick() {
  if (bWatchAd) {
    if (auto action = callBack) action();
    ShowAdInfo();
    StaticHelper::PlayClickSound();
    return;
  }
  // The ad may end after the button is gone.
  Engine::Ref<ItemWatchAd> weak = this;
  SDKHelper::WatchRewardAd(
      [weak](bool rewarded) {
        if (!rewarded) return;
        if (ItemWatchAd* self = weak.Get()) self->GetReward();
      },
      kAdPlace);
}

void ItemWatchAd::Register() {
  Engine::ComponentRegistry::Define<ItemWatchAd>("ItemWatchAd")
      .Reference("objAdSign", &ItemWatchAd::objAdSign)
      .Reference("btnWacth", &ItemWatchAd::btnWacth)
      .Field("bWatchAd", &ItemWatchAd::bWatchAd);
}

}  // namespace App::Runtime::View
