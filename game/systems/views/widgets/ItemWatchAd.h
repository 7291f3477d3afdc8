#pragma once
// A button that asks for one rewarded ad (placement "广告点1") before its
// action can be used: the first press plays the ad and, once it is
// watched, runs the action and hides the ad mark; every later press runs
// the action at once with the click sound. A failed or skipped ad changes
// nothing. The owner may mark the ad as watched itself (bWatchAd, then
// ShowAdInfo).
//
//   itemWatchAd->Initilize([weak] { if (auto v = weak.lock()) v->Refresh(); });
//
// Templates: {"type": "ItemWatchAd", "objAdSign": "Button/AdSign", "btnWacth": "Button"}.
#include <functional>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class ItemWatchAd : public Engine::ComponentOf<ItemWatchAd> {
 public:
  static constexpr const char* kAdPlace = "广告点1";

  ItemWatchAd() = default;
  ItemWatchAd(const ItemWatchAd&) = default;

  Engine::Ref<Engine::SceneObject> objAdSign;
  Engine::Ref<Engine::Button> btnWacth;  // (sic)
  std::function<void()> callBack;
  bool bWatchAd = false;

  // Shows the mark as it stands, then takes the action (replacing any
  // earlier one).
  void Initilize(std::function<void()> kAction);  // (sic)
  // The ad mark shows exactly while the ad is not watched.
  void ShowAdInfo();
  // The ad was watched: the action runs and the mark hides.
  void GetReward();
  void OnWatchClick();
  void OnClose() {}

  // The component for templates.
  static void Register();

 protected:
  void Awake() override;
  void OnDestroy() override { callBack = nullptr; }
};

}  // namespace App::Runtime::View
