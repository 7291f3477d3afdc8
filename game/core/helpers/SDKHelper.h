#pragma once
// The rewarded-ad gate: every reward the game gives for watching a video
// goes through WatchRewardAd. It first offers to spend a skip-ad card
// (item 4005005) instead of the ad; without a card, or when the player
// declines, it plays a rewarded video through the architecture's IAd
// utility behind the waiting spinner (7 s at most). Either way the caller
// gets one callback with whether the reward is earned.
//
//   SDKHelper::WatchRewardAd([weak](bool ok) { if (ok) ...; }, SDKHelper::AdPlace(13));
//
// Each call site names its placement with its label (kAdPlaces). A card
// that can no longer be spent when confirmed, and a missing ad service,
// answer false.
//
// Main thread only; the callback runs on the main thread.
#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace App::Runtime {

class SDKHelper {
 public:
  using Completion = std::function<void(bool rewarded)>;

  // The placement labels, "广告点1" … "广告点13":
  //  1 the watch-ad button of the life set-up       8 the multiplied reward of the end screen
  //  2 an ad box of the shop                         9 the advance of the immortal talent choice
  //  3 the add-time dialog of the idle lab          10 the skip button of a chapter
  //  4 the daily refresh of the player level        11 gold by ad in the draw-card shop
  //  5 the time lapse of the death-by-plot screen   12 the quick claim of the idle lab
  //  6 the double reward of the death-by-plot screen 13 unlocking auto-play
  //  7 extra starting attributes
  static constexpr std::array<std::string_view, 13> kAdPlaces = {
      "广告点1", "广告点2", "广告点3",  "广告点4",  "广告点5",  "广告点6",  "广告点7",
      "广告点8", "广告点9", "广告点10", "广告点11", "广告点12", "广告点13",
  };
  // The label of placement n (1 to 13).
  static std::string AdPlace(int n);

  static constexpr std::string_view kUseCardTitle = "是否使用免广告卡？";
  static constexpr std::string_view kUseCardContent = "使用后可跳过本次广告直接获得奖励";
  // The spinner's bound while an ad plays, in seconds.
  static constexpr float kWaitingSeconds = 7.0f;

  SDKHelper() = delete;

  // Returns at once; `compeleteAd` (may be none) runs later, once.
  static void WatchRewardAd(Completion compeleteAd, std::string adName);  // (sic)
};

}  // namespace App::Runtime
