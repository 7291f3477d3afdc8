/*
 * Holds the ad boxes' remaining openings, cool-down stamp and daily reset moment, and refills the
 * openings when a new local day begins. Changes go to a working map, while a plain map beside it
 * carries the values to and from the owner's record. Loading takes LoadFrom and then
 * ApplyLoadDefaults, and saving runs through the owner's callback into StoreTo. A process-wide
 * weak reference lets readers outside the mall find the attached state.
 */
#include "game/systems/adbox/AdBoxState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/event/TypeEventSystem.h"
#include "framework/utils/TimeUtil.h"
#include "game/systems/activity/ActivityModel.h"
#include "platform/core/Log.h"

namespace App::Runtime {

using ::cfg::AdBox::ADBoxType;
using ZEL::App::Config::ConfigManager;
using ZEL::Core::Utils::DateTimeKind;
using ZEL::Core::Utils::TimeUtil;

namespace {

// Weak, so it does not keep a state alive: once the owner drops it, Current() answers null and the
// counts read 0.
std::weak_ptr<AdBoxState>& CurrentState() {
  static std::weak_ptr<AdBoxState> state;
  return state;
}

// The activities count the boxes of the state that is current when they ask.
class CurrentBoxCounts final : public IAdBoxCounts {
 public:
  std::int32_t GetAllBoxCount() override {
    auto state = AdBoxState::Current();
    return state ? state->GetAllBoxCount() : 0;
  }
  std::int32_t GetAllBoxCurWatchADResidueCount() override {
    auto state = AdBoxState::Current();
    return state ? state->GetAllBoxCurWatchADResidueCount() : 0;
  }
};

}  // namespace

// The state must already be owned by a shared_ptr, or weak_from_this() is empty and Current()
// finds nothing. The activities are held as a raw pointer and must outlive their use in
// UpdateBoxAdInfo.
void AdBoxState::Attach(std::function<void()> save, ActivityModel* activities) {
  _save = std::move(save);
  _activities = activities;
  CurrentState() = weak_from_this();
  ActivityModel::SetAdBoxCounts(std::make_shared<CurrentBoxCounts>());
}

std::shared_ptr<AdBoxState> AdBoxState::Current() { return CurrentState().lock(); }

void AdBoxState::ClearCurrent() { CurrentState().reset(); }

std::int32_t AdBoxState::Now() { return static_cast<std::int32_t>(std::trunc(TimeUtil::CurrentUnixTime())); }

void AdBoxState::LoadFrom(std::int32_t boxLastWatchAdTime, std::int32_t boxAdResetTime,
                          const std::map<std::int32_t, std::int32_t>& boxWatchAdLeftNumDict) {
  BoxLastWatchAdTime = boxLastWatchAdTime;
  BoxAdResetTime = boxAdResetTime;
  BoxWatchAdLeftNumDict = boxWatchAdLeftNumDict;
}

void AdBoxState::ApplyLoadDefaults() {
  if (BoxAdResetTime == 0) SetBoxAdResetTime(Now());
  _safeBoxWatchAdLeftNumDict.clear();
  for (const auto& [type, left] : BoxWatchAdLeftNumDict) _safeBoxWatchAdLeftNumDict.Set(type, left);
  // Defaults apply to an empty map as a whole. If some types were saved, a type missing among them
  // stays without a count until the next refill.
  if (_safeBoxWatchAdLeftNumDict.empty()) ReSetBoxWatchAdLeftNumDict();
}

void AdBoxState::StoreTo(std::int32_t& boxLastWatchAdTime, std::int32_t& boxAdResetTime,
                         std::map<std::int32_t, std::int32_t>& boxWatchAdLeftNumDict) {
  BoxWatchAdLeftNumDict = _safeBoxWatchAdLeftNumDict.ToMap();
  boxLastWatchAdTime = BoxLastWatchAdTime;
  boxAdResetTime = BoxAdResetTime;
  boxWatchAdLeftNumDict = BoxWatchAdLeftNumDict;
}

const AdBoxState::RewardRows* AdBoxState::GetBoxRewardCfgListByType(ADBoxType type) {
  const auto& t = ConfigManager::Tables();
  switch (type) {
    case ADBoxType::LingYu: return &t.LingYuBoxReward().DataList();
    case ADBoxType::Universal: return &t.UniversalReward().DataList();
    case ADBoxType::Weapon: return &t.WeaponReward().DataList();
    case ADBoxType::Gift: return &t.GiftReward().DataList();
    case ADBoxType::Danyao: return &t.DanyaoReward().DataList();
  }
  // Reached by integers cast to the enum that match none of its cases.
  return nullptr;
}

::cfg::AdBox::AdBoxSettingCfg* AdBoxState::GetSettingByType(ADBoxType type) {
  for (const auto& row : ConfigManager::Tables().AdBoxSetting().DataList())
    if (row && row->Type() == type) return row.get();
  return nullptr;
}

// Must run before boxes are opened, since the draws take TotalWeight from the setting row written
// here. The sum is built in 64 bits; one that does not fit becomes 0, for which GetBoxReward draws
// nothing.
void AdBoxState::InitAdBoxTotalWeight() {
  for (const auto& row : ConfigManager::Tables().AdBoxSetting().DataList()) {
    if (!row) continue;
    std::int64_t total = 0;
    if (const RewardRows* rewards = GetBoxRewardCfgListByType(row->Type()))
      for (const auto& reward : *rewards)
        if (reward) total += reward->Weight();
    if (total > INT32_MAX || total < INT32_MIN) {
      Engine::Debug::LogError("AdBoxState: the reward weights of box " + std::to_string(row->ID()) +
                              " overflow; the box gives nothing");
      total = 0;
    }
    row->SetTotalWeight(static_cast<std::int32_t>(total));
  }
}

void AdBoxState::SetBoxAdResetTime(std::int32_t t) {
  const auto local = TimeUtil::ToLocalDateTime(static_cast<double>(t));
  // Going back to the day's start and then one day on gives the coming midnight: 15:20 leads to
  // that night's. A time exactly at midnight leads to the following one, not to itself.
  const auto next = TimeUtil::ToZeroOfTheDay(local, DateTimeKind::Local).AddDays(1);
  BoxAdResetTime = static_cast<std::int32_t>(std::trunc(TimeUtil::DateTimeToUnixTime(next)));
}

bool AdBoxState::UpdateBoxAdInfo() {
  const double now = TimeUtil::CurrentUnixTime();
  // A moment of 0 or below counts as not set, and the reset second itself is not yet due.
  if (BoxAdResetTime <= 0 || !(now > static_cast<double>(BoxAdResetTime))) return false;
  const std::int32_t old = BoxAdResetTime;
  SetBoxAdResetTime(static_cast<std::int32_t>(std::trunc(now)));
  // One day on, the moment moves by about 86400 seconds, which passes the limit. After a move
  // three hours west the next midnight is just 10800 seconds past the old one, so the moment
  // shifts but the counts stay.
  const bool newDay = static_cast<std::int64_t>(BoxAdResetTime) - old >= kNewDaySeconds;
  if (newDay) ReSetBoxWatchAdLeftNumDict();
  SaveData();
  // Restarted after the refill, so the activities begin again when the watched total, daily
  // openings minus those left, is back at its start.
  if (newDay && _activities != nullptr) {
    _activities->IsDone = false;
    _activities->InitActivity();
    _activities->SaveADRefreshTimes();
  }
  // Sent last, and also when only the moment moved, so listeners read finished state and can set
  // their timers again.
  ZEL::Event::TypeEventSystem::Global().Send(AdBoxResetEvent{BoxAdResetTime, newDay});
  return newDay;
}

void AdBoxState::ReSetBoxWatchAdLeftNumDict() {
  // Overwrites the types that have a row; counts of other types stay in the map.
  for (const auto& row : ConfigManager::Tables().AdBoxSetting().DataList())
    if (row) _safeBoxWatchAdLeftNumDict.Set(static_cast<std::int32_t>(row->Type()), row->DayWatchTimes());
}

std::int32_t AdBoxState::GetBoxADLeftNum(ADBoxType type) const {
  return _safeBoxWatchAdLeftNumDict.Get(static_cast<std::int32_t>(type), 0);
}

std::int32_t AdBoxState::GetAllBoxCount() const {
  std::int64_t sum = 0;
  for (const auto& row : ConfigManager::Tables().AdBoxSetting().DataList())
    if (row) sum += row->DayWatchTimes();
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

std::int32_t AdBoxState::GetAllBoxCurWatchADResidueCount() const {
  std::int64_t sum = 0;
  // Sums whatever types the map holds, shown or not, in 64 bits before clamping.
  for (const auto& [type, left] : _safeBoxWatchAdLeftNumDict) sum += left;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

void AdBoxState::SetSafeBoxWatchAdLeftNumDict(std::int32_t bonusTimes) {
  (void)bonusTimes;
  SaveData();
}

void AdBoxState::SaveData() {
  // The owner's callback is expected to reach StoreTo, which refreshes the saved copy itself.
  if (_save) {
    _save();
  } else {
    // Without an owner the saved copy still follows the working map.
    BoxWatchAdLeftNumDict = _safeBoxWatchAdLeftNumDict.ToMap();
  }
}

}  // namespace App::Runtime
