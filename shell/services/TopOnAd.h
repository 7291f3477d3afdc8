#pragma once
// The rewarded-ad service of this build: a stand-in for the ad network's
// SDK. A video "plays" for the configured seconds of real time, then rewards
// (or, when the setting says so, fails), and every request is recorded.
#include <string>
#include <vector>

#include "platform/tasks/Task.h"
#include "framework/services/IAd.h"
#include "shell/settings/AppPreferences.h"

namespace ZEL::App::Services {

struct AdRequest {
  std::string placementId;  // the placement actually used
  std::string adName;
  bool rewarded = false;
  bool finished = false;
};

class TopOnAd : public IAd, public std::enable_shared_from_this<TopOnAd> {
 public:
  TopOnAd(std::vector<std::string> placements, double playSeconds, bool fails);
  static std::shared_ptr<TopOnAd> FromSettings(const Settings::AppPreferences& prefs);

  void ShowVideoAd(RewardCallback onReward, std::string placementId, std::string adName,
                   std::function<void()> onPlay = {}, std::function<void()> onClick = {}) override;

  void SetFails(bool fails) { _fails = fails; }
  void SetPlaySeconds(double seconds) { _playSeconds = seconds; }
  const std::vector<AdRequest>& Requests() const { return _requests; }
  bool IsPlaying() const { return _playing; }

 private:
  static Engine::Task<void> Play(std::weak_ptr<TopOnAd> weak, std::size_t index, double seconds, bool fails,
                                 RewardCallback onReward);
  void Finish(std::size_t index, bool rewarded);

  std::vector<std::string> _placements;
  double _playSeconds;
  bool _fails;
  bool _playing = false;
  std::vector<AdRequest> _requests;
};

}  // namespace ZEL::App::Services
