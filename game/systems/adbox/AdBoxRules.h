#pragma once
// The ad boxes' rules of the mall's system: whether a box can be opened,
// opening one after an ad (or a spent skip-ad card), the weighted draw of
// its rewards and the opening of several boxes at once with skip-ad cards.
// The mall's system owns one over the mall model's AdBoxState:
//
//   _adBoxRules.Attach(model->AdBoxes());                       // at OnInit
//   if (_adBoxRules.CheckIsCanWatchBoxAd(type)) SDKHelper::WatchRewardAd(..., SDKHelper::AdPlace(2));
//   // on the ad's success:  _adBoxRules.OnWatchBoxAdSuccess(type);
//
// Rewards go to the rewards dialog, which credits them as it shows
// (SetRewardHandler replaces that step, e.g. with the mall's own
// onGetReward). Draws take their numbers from GameRandom. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>

#include "App/Config/Gen/Types.h"
#include "game/systems/adbox/AdBoxState.h"
#include "game/systems/common/IntDict.h"

namespace App::Runtime {

class AdBoxRules {
 public:
  using RewardHandler = std::function<void(const IntDict& rewards)>;

  void Attach(std::shared_ptr<AdBoxState> state) { _state = std::move(state); }
  AdBoxState* State() const { return _state.get(); }
  void SetRewardHandler(RewardHandler handler) { _onReward = std::move(handler); }

  // At least one opening left and the shared cool-down (WatchBoxADCD)
  // passed since the last opening of any box.
  bool CheckIsCanWatchBoxAd(::cfg::AdBox::ADBoxType type) const;
  // One opening after a watched ad or a spent card: false, with nothing
  // changed, for a type without counts, table or setting row, without an
  // opening left, or within the cool-down (it may have been spent by
  // another box while the ad played). Otherwise takes the opening, stamps
  // the cool-down, draws the rewards, hands them to the rewards dialog,
  // saves and sends WatchBoxAdSucEvent.
  bool OnWatchBoxAdSuccess(::cfg::AdBox::ADBoxType type);
  // `times` weighted draws over the rows into the tally (emptied first):
  // r uniform in [1, totalWeight]; the first row whose running weight sum
  // reaches r wins its RewardNum of its item. A total of 0, or above the
  // rows' sum, can draw nothing.
  void GetBoxReward(const AdBoxState::RewardRows* rows, std::int32_t totalWeight, std::int32_t times);
  // Opens `amount` boxes of the shown kinds (UIType 1) at once, for skip-ad
  // cards the caller has taken: nothing when the amount is below 1 or above
  // the openings left. The openings go, one at a time, to the type with the
  // most left (the earlier in the order among equals, the type just taken
  // from staying first), so counts 3 and 3 with amount 4 take types 1, 2,
  // 2, 1. One rewards dialog with everything drawn.
  void ConsumeSkipAdCardForReward(std::int32_t amount);
  // The openings left of the shown kinds (UIType 1).
  std::int32_t GetRewardRemainingTime() const;

  // The tally of the last draw: item id to count, in order of first draw.
  const IntDict& TempBoxRewards() const { return _tempBoxRewards; }

 private:
  void OnGetReward(const IntDict& rewards);

  std::shared_ptr<AdBoxState> _state;
  IntDict _tempBoxRewards;
  RewardHandler _onReward;
};

}  // namespace App::Runtime
