#pragma once
// Rewarded video ads, as the game asks for them. The build's ad service is
// set at start-up (SetCurrent); the game's architecture registers it as its
// IAd utility, and the rewarded-ad gate plays every ad through it.
//
//   IAd::SetCurrent(std::make_shared<TopOnAd>());
//   ad->ShowVideoAd([](bool rewarded) { ... }, "", "广告点3");
#include <functional>
#include <memory>
#include <string>

#include "framework/architecture/Roles.h"

namespace ZEL::App::Services {

class IAd : public ZEL::Architecture::IUtility {
 public:
  using RewardCallback = std::function<void(bool rewarded)>;

  // Plays a rewarded video. A blank placement id means the first configured
  // placement. `onReward` runs once, on the main thread, with whether the
  // reward was earned; `onPlay` when the video starts, `onClick` on a tap.
  virtual void ShowVideoAd(RewardCallback onReward, std::string placementId, std::string adName,
                           std::function<void()> onPlay = {}, std::function<void()> onClick = {}) = 0;

  // The ad service of this build; none until one is set.
  static std::shared_ptr<IAd> Current();
  static void SetCurrent(std::shared_ptr<IAd> ad);
};

}  // namespace ZEL::App::Services
