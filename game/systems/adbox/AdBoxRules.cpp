/*
 * Decides whether an ad box may be opened, takes the opening and draws weighted rewards for it. An
 * ad opening and a batch paid with cards both lower the counts in the attached AdBoxState, draw
 * through GetBoxReward into one reused tally and pass the result to OnGetReward. The save and the
 * event come last, so listeners find the new counts.
 */
#include "game/systems/adbox/AdBoxRules.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/event/TypeEventSystem.h"
#include "game/core/common/GameRandom.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/core/seams/ViewParams.h"
#include "platform/core/Log.h"

namespace App::Runtime {

using ::cfg::AdBox::ADBoxType;
using ZEL::App::Config::ConfigManager;

namespace {

// Adds without leaving the 32-bit range.
void AddTo(IntDict& tally, std::int32_t id, std::int64_t count) {
  const std::int64_t sum = static_cast<std::int64_t>(tally.Get(id, 0)) + count;
  tally.Set(id, static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX)));
}

// The distinct types of the shown boxes (UIType 1), in table order.
std::vector<std::int32_t> ShownTypes() {
  std::vector<std::int32_t> types;
  for (const auto& row : ConfigManager::Tables().AdBoxSetting().DataList()) {
    if (!row || row->UIType() != 1) continue;
    const auto type = static_cast<std::int32_t>(row->Type());
    if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
  }
  return types;
}

}  // namespace

bool AdBoxRules::CheckIsCanWatchBoxAd(ADBoxType type) const {
  if (!_state) return false;
  const std::int32_t* left = _state->GetSafeBoxWatchAdLeftNumDict().Find(static_cast<std::int32_t>(type));
  if (left == nullptr || *left < 1) return false;
  // Widened to 64 bits so the subtraction cannot overflow. With a cool-down of 30 and an opening
  // at 1000, 1029 is refused and 1030 passes; a clock set back gives a negative span and is
  // refused unless the cool-down is negative too.
  const std::int64_t since = static_cast<std::int64_t>(AdBoxState::Now()) - _state->BoxLastWatchAdTime;
  return since >= ConfigManager::Tables().Vertical().WatchBoxADCD();
}

bool AdBoxRules::OnWatchBoxAdSuccess(ADBoxType type) {
  if (!_state) return false;
  // Points into the working map, so the decrement below changes the live count without a further
  // Set.
  std::int32_t* left = _state->GetSafeBoxWatchAdLeftNumDict().Find(static_cast<std::int32_t>(type));
  if (left == nullptr) return false;
  const AdBoxState::RewardRows* rows = AdBoxState::GetBoxRewardCfgListByType(type);
  const auto* setting = AdBoxState::GetSettingByType(type);
  // Rows and setting are checked before the count is touched, so a type missing from the tables
  // costs no opening.
  if (rows == nullptr || setting == nullptr) return false;
  // The ad took its time: the box may have been used up, or another box
  // opened, meanwhile.
  if (*left < 1 || !CheckIsCanWatchBoxAd(type)) return false;
  --*left;
  _state->BoxLastWatchAdTime = AdBoxState::Now();
  GetBoxReward(rows, setting->TotalWeight(), setting->GetTimes());
  OnGetReward(_tempBoxRewards);
  _state->SaveData();
  ZEL::Event::TypeEventSystem::Global().Send(WatchBoxAdSucEvent{});
  return true;
}

void AdBoxRules::GetBoxReward(const AdBoxState::RewardRows* rows, std::int32_t totalWeight, std::int32_t times) {
  _tempBoxRewards.clear();
  if (rows == nullptr || rows->empty() || times < 1 || totalWeight < 1) return;
  for (std::int32_t i = 0; i < times; ++i) {
    // The upper bound is exclusive, hence the + 1, which is left out at INT32_MAX where it would
    // overflow.
    const std::int64_t r = GameRandom::Range(1, totalWeight == INT32_MAX ? INT32_MAX : totalWeight + 1);
    std::int64_t sum = 0;
    for (const auto& row : *rows) {
      if (!row) continue;
      const std::int64_t before = sum;
      sum += row->Weight();
      // Picks the row whose slice of the running sum holds r. Weights 20, 30 and 50 give r 1 to 20
      // to the first row, 21 to 50 to the second and 51 to 100 to the third. A row of weight 0 has
      // an empty slice and cannot win.
      if (before < r && sum >= r) {
        AddTo(_tempBoxRewards, row->ItemID(), row->RewardNum());
        break;
      }
    }
  }
}

// Neither checks nor stamps BoxLastWatchAdTime, so a batch ignores the cool-down and does not
// start one.
void AdBoxRules::ConsumeSkipAdCardForReward(std::int32_t amount) {
  if (!_state || amount < 1) return;
  IntDict& counts = _state->GetSafeBoxWatchAdLeftNumDict();
  const std::vector<std::int32_t> shown = ShownTypes();
  // The shown types that have counts, in the map's order.
  struct Box {
    std::int32_t type;
    std::int32_t left;
    std::int32_t taken;
  };
  std::vector<Box> order;
  std::int64_t sum = 0;
  for (const auto& [type, left] : counts) {
    if (std::find(shown.begin(), shown.end(), type) == shown.end()) continue;
    order.push_back({type, left, 0});
    // A negative count adds nothing, so it cannot hide openings that other types still have.
    sum += std::max(0, left);
  }
  if (amount > sum) return;
  // Taking everything needs no ordering, so the loop of sorts is skipped.
  if (amount == sum) {
    for (auto& box : order) {
      box.taken = std::max(0, box.left);
      box.left = 0;
    }
  } else {
    for (std::int32_t i = 0; i < amount; ++i) {
      std::stable_sort(order.begin(), order.end(), [](const Box& a, const Box& b) { return a.left > b.left; });
      // The amount is below the sum here, so the front box has at least one opening left at each
      // step. Counts 5 and 2 with amount 4 go 4, 3, 2, 1 on the first type and leave the second at
      // 2.
      --order.front().left;
      ++order.front().taken;
    }
  }
  for (const auto& box : order) counts.Set(box.type, box.left);

  IntDict all;
  for (std::int32_t type : shown) {
    const auto it = std::find_if(order.begin(), order.end(), [type](const Box& b) { return b.type == type; });
    if (it == order.end() || it->taken < 1) continue;
    const auto boxType = static_cast<ADBoxType>(type);
    const auto* setting = AdBoxState::GetSettingByType(boxType);
    const auto* rows = AdBoxState::GetBoxRewardCfgListByType(boxType);
    if (setting == nullptr) continue;
    for (std::int32_t n = 0; n < it->taken; ++n) {
      GetBoxReward(rows, setting->TotalWeight(), setting->GetTimes());
      // GetBoxReward empties its tally at each call, so the boxes' draws are gathered in a
      // separate one.
      for (const auto& [id, count] : _tempBoxRewards) AddTo(all, id, count);
    }
  }
  if (all.empty()) return;
  OnGetReward(all);
  _state->SaveData();
  _tempBoxRewards.clear();
  ZEL::Event::TypeEventSystem::Global().Send(WatchBoxAdSucEvent{});
}

std::int32_t AdBoxRules::GetRewardRemainingTime() const {
  if (!_state) return 0;
  std::int64_t sum = 0;
  for (std::int32_t type : ShownTypes()) sum += _state->GetBoxADLeftNum(static_cast<ADBoxType>(type));
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

void AdBoxRules::OnGetReward(const IntDict& rewards) {
  if (rewards.empty()) return;
  // A handler replaces the dialog entirely, crediting included.
  if (_onReward) {
    _onReward(rewards);
    return;
  }
  auto param = std::make_shared<View::GainsDialogViewParam>();
  for (const auto& [id, count] : rewards) param->items.emplace_back(id, count);
  if (auto* dialog = Seams::GameScreens::GainsDialog()) {
    dialog->Show(std::move(param));
  } else {
    Engine::Debug::LogWarning("AdBoxRules: no rewards dialog; the box's rewards are not shown or credited");
  }
}

}  // namespace App::Runtime
