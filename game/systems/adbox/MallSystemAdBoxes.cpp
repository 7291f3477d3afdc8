// The ad boxes' share of the mall's rules: can a box open, opening one,
// the weighted draw and opening several with skip-ad cards.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/event/TypeEventSystem.h"
#include "game/core/common/GameRandom.h"
#include "game/core/common/Saturate.h"
#include "game/systems/adbox/AdBoxEvents.h"
#include "game/systems/mall/MallSystem.h"

namespace App::Runtime {

using ::cfg::AdBox::ADBoxType;
using ZEL::App::Config::ConfigManager;
using ZEL::Event::TypeEventSystem;

namespace {

// Adds without leaving the 32-bit range.
void AddTo(IntDict& tally, std::int32_t id, std::int64_t count) {
  // The sum is taken in 64 bits, so it is clamped rather than wrapped.
  const std::int64_t sum = static_cast<std::int64_t>(tally.Get(id, 0)) + count;
  tally.Set(id, SaturateToInt32(sum));
}

// The distinct types of the shown boxes (UIType 1), in table order.
std::vector<std::int32_t> ShownTypes() {
  std::vector<std::int32_t> types;
  for (const auto& row : ConfigManager::Tables().AdBoxSetting().DataList()) {
    if (!row || row->UIType() != 1) continue;
    const auto type = static_cast<std::int32_t>(row->Type());
    // Several rows may share a type, but the counters are kept per type, so a repeat would count
    // its openings twice.
    if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
  }
  return types;
}

std::vector<std::pair<std::int32_t, std::int32_t>> Pairs(const IntDict& d) { return {d.begin(), d.end()}; }

}  // namespace

// The wait is shared by all boxes, since the model keeps a single BoxLastWatchAdTime: opening one
// box holds back the others too. With the last opening at 1000 and a wait of 30, boxes open again
// from 1030 on.
bool MallSystem::CheckIsCanWatchBoxAd(ADBoxType type) const {
  if (_mallModel == nullptr) return false;
  const auto& counts = _mallModel->GetSafeBoxWatchAdLeftNumDict();
  const auto it = counts.find(static_cast<std::int32_t>(type));
  if (it == counts.end() || it->second < 1) return false;
  const std::int64_t since = static_cast<std::int64_t>(std::trunc(MallNow())) - _mallModel->BoxLastWatchAdTime;
  return since >= ConfigManager::Tables().Vertical().WatchBoxADCD();
}

// Opens one box after its ad. Every refusal comes before the counter is touched, so a false result
// costs no opening.
bool MallSystem::OnWatchBoxAdSuccess(ADBoxType type) {
  if (_mallModel == nullptr) return false;
  auto& counts = _mallModel->GetSafeBoxWatchAdLeftNumDict();
  const auto it = counts.find(static_cast<std::int32_t>(type));
  if (it == counts.end()) return false;
  const MallModel::BoxRewardRows* rows = MallModel::GetBoxRewardCfgListByType(type);
  const auto* setting = MallModel::GetAdBoxSettingByType(type);
  if (rows == nullptr || setting == nullptr) return false;
  // The ad took its time: the box may have been used up, or another box
  // opened, meanwhile.
  if (it->second < 1 || !CheckIsCanWatchBoxAd(type)) return false;
  // The iterator points into the model's own dictionary, so this lowers the stored count.
  --it->second;
  _mallModel->BoxLastWatchAdTime = static_cast<std::int32_t>(std::trunc(MallNow()));
  // Leaves its result in _tempBoxRewards, which the next line hands out; the save comes after the
  // count, the time and the reward.
  GetBoxReward(rows, setting->TotalWeight(), setting->GetTimes());
  onGetReward(Pairs(_tempBoxRewards));
  _mallModel->SaveData();
  TypeEventSystem::Global().Send(WatchBoxAdSucEvent{});
  return true;
}

// Draws times rewards by weight into _tempBoxRewards. The tally is cleared before the checks, so a
// box that gives nothing cannot leave the previous box's rewards behind.
void MallSystem::GetBoxReward(const MallModel::BoxRewardRows* rows, std::int32_t totalWeight, std::int32_t times) {
  _tempBoxRewards.clear();
  if (rows == nullptr || rows->empty() || times < 1 || totalWeight < 1) return;
  // Range leaves out its upper bound, hence the 1 added; at INT32_MAX the addition would overflow.
  const int top = totalWeight == INT32_MAX ? INT32_MAX : totalWeight + 1;
  for (std::int32_t i = 0; i < times; ++i) {
    const std::int64_t r = GameRandom::Range(1, top);
    std::int64_t sum = 0;
    for (const auto& row : *rows) {
      if (!row) continue;
      const std::int64_t before = sum;
      sum += row->Weight();
      // Picks the row whose stretch of the running sum holds r. With weights 50, 30 and 20, r = 60
      // passes the first row (1 to 50) and falls in the second (51 to 80). A row of weight 0 has
      // no stretch and is never picked.
      if (before < r && sum >= r) {
        AddTo(_tempBoxRewards, row->ItemID(), row->RewardNum());
        break;
      }
    }
  }
}

// Spends amount openings over the shown boxes, then draws for each opening and hands out one
// merged reward. The wait between ads is neither checked nor restarted here.
void MallSystem::ConsumeSkipAdCardForReward(std::int32_t amount) {
  if (_mallModel == nullptr || amount < 1) return;
  auto& counts = _mallModel->GetSafeBoxWatchAdLeftNumDict();
  const std::vector<std::int32_t> shown = ShownTypes();
  struct Box {
    std::int32_t type;
    std::int32_t left;
    std::int32_t taken;
  };
  // The shown types that have counts, in the map's order.
  std::vector<Box> order;
  std::int64_t sum = 0;
  for (const auto& [type, left] : counts) {
    if (std::find(shown.begin(), shown.end(), type) == shown.end()) continue;
    order.push_back({type, left, 0});
    // A negative count adds nothing, so it cannot hide openings left in other boxes.
    sum += std::max(0, left);
  }
  // All or nothing: asking for more openings than are left changes no count.
  if (amount > sum) return;
  if (amount == sum) {
    for (auto& box : order) {
      box.taken = std::max(0, box.left);
      box.left = 0;
    }
  } else {
    for (std::int32_t i = 0; i < amount; ++i) {
      // Takes each opening from the box with the most left: counts 3 and 1 with amount 2 end as 1
      // and 1, both taken from the first. Equal counts keep the order the previous round left. As
      // amount is below sum here, the front box still has at least one opening.
      std::stable_sort(order.begin(), order.end(), [](const Box& a, const Box& b) { return a.left > b.left; });
      --order.front().left;
      ++order.front().taken;
    }
  }
  for (const auto& box : order) counts[box.type] = box.left;

  IntDict all;
  // Goes by table order again, because the sorting above has shuffled the boxes; this fixes the
  // order of the draws and of the merged rewards.
  for (std::int32_t type : shown) {
    const auto box = std::find_if(order.begin(), order.end(), [type](const Box& b) { return b.type == type; });
    if (box == order.end() || box->taken < 1) continue;
    const auto boxType = static_cast<ADBoxType>(type);
    const auto* setting = MallModel::GetAdBoxSettingByType(boxType);
    if (setting == nullptr) continue;
    const auto* rows = MallModel::GetBoxRewardCfgListByType(boxType);
    for (std::int32_t n = 0; n < box->taken; ++n) {
      GetBoxReward(rows, setting->TotalWeight(), setting->GetTimes());
      // Merged after every box, since the next GetBoxReward clears the tally.
      for (const auto& [id, count] : _tempBoxRewards) AddTo(all, id, count);
    }
  }
  if (all.empty()) return;
  onGetReward(Pairs(all));
  _mallModel->SaveData();
  _tempBoxRewards.clear();
  TypeEventSystem::Global().Send(WatchBoxAdSucEvent{});
}

// Counts only the shown types, the same ones ConsumeSkipAdCardForReward spends, unlike the model's
// GetAllBoxCurWatchADResidueCount, which adds up every counter.
std::int32_t MallSystem::GetRewardRemainingTime() const {
  if (_mallModel == nullptr) return 0;
  std::int64_t sum = 0;
  for (std::int32_t type : ShownTypes()) sum += _mallModel->GetBoxADLeftNum(static_cast<ADBoxType>(type));
  return SaturateToInt32(sum);
}

}  // namespace App::Runtime
