/*
 * Simulates rewarded videos. ShowVideoAd records a request, reports it as shown, then starts Play,
 * which waits in real time and passes the outcome to Finish and the reward callback. Requests are
 * tied to their videos by index into _requests.
 */
#include "shell/services/TopOnAd.h"

#include "platform/core/Log.h"
#include "platform/tasks/Task.h"
#include "shell/services/StatsService.h"

namespace ZEL::App::Services {

Engine::Task<void> TopOnAd::Play(std::weak_ptr<TopOnAd> weak, std::size_t index, double seconds, bool fails,
                                 RewardCallback onReward) {
  // Realtime keeps the wait independent of game time scaling.
  co_await Engine::Tasks::Delay(static_cast<float>(seconds), Engine::TimeMode::Realtime);
  const bool rewarded = !fails;
  // The coroutine holds only a weak reference, so the service may be gone by now; the callback
  // below still runs, with the outcome fixed when the video started.
  if (auto ad = weak.lock()) ad->Finish(index, rewarded);
  Engine::Debug::Log(std::string("ad: the video ") + (rewarded ? "rewarded" : "failed"));
  if (onReward) onReward(rewarded);
}

void TopOnAd::Finish(std::size_t index, bool rewarded) {
  _playing = false;
  if (index >= _requests.size()) return;
  auto& request = _requests[index];
  request.rewarded = rewarded;
  request.finished = true;
  StatsService::TrackAdClose(request.placementId, request.adName, rewarded);
}

TopOnAd::TopOnAd(std::vector<std::string> placements, double playSeconds, bool fails)
    : _placements(std::move(placements)), _playSeconds(playSeconds), _fails(fails) {}

std::shared_ptr<TopOnAd> TopOnAd::FromSettings(const Settings::AppPreferences& prefs) {
  return std::make_shared<TopOnAd>(prefs.services.rewardedPlacements, prefs.standIns.adSeconds, prefs.standIns.adFails);
}

void TopOnAd::ShowVideoAd(RewardCallback onReward, std::string placementId, std::string adName,
                          std::function<void()> onPlay, std::function<void()>) {
  bool blank = true;
  for (unsigned char c : placementId) blank = blank && (c == ' ' || c == '\t' || c == '\n' || c == '\r');
  if (blank) placementId = _placements.empty() ? std::string() : _placements.front();
  _requests.push_back(AdRequest{placementId, adName, false, false});
  StatsService::TrackAdShow(placementId, adName);
  if (onPlay) onPlay();
  _playing = true;
  // Entries are only appended, so this index still names the request pushed above when Finish
  // runs.
  Play(weak_from_this(), _requests.size() - 1, _playSeconds, _fails, std::move(onReward)).Forget();
}

}  // namespace ZEL::App::Services
