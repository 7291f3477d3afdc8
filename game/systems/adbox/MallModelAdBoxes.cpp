// The ad boxes' share of the mall model: total weights, the daily reset and
// the counts.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/event/TypeEventSystem.h"
#include "framework/utils/TimeUtil.h"
#include "game/core/common/Saturate.h"
#include "game/systems/activity/ActivityModel.h"
#include "game/systems/adbox/AdBoxEvents.h"
#include "game/systems/mall/MallModel.h"
#include "platform/core/Log.h"

namespace App::Runtime {

using ::cfg::AdBox::ADBoxType;
using ZEL::App::Config::ConfigManager;
using ZEL::Core::Utils::DateTimeKind;
using ZEL::Core::Utils::TimeUtil;

namespace {

// The boxes the ad-count activities count: those of the model that set it.
class MallBoxCounts final : public Seams::IAdBoxCounts {
 public:
  // Holds a plain pointer without owning the model, so the model's destructor has to clear it.
  explicit MallBoxCounts(const MallModel* model) : model(model) {}
  std::int32_t GetAllBoxCount() override { return model ? model->GetAllBoxCount() : 0; }
  std::int32_t GetAllBoxCurWatchADResidueCount() override {
    return model ? model->GetAllBoxCurWatchADResidueCount() : 0;
  }
  const MallModel* model;
};

// Never destroyed: a model that outlives static destruction (the
// architecture held until the program exits) still reads it.
std::weak_ptr<MallBoxCounts>& Counting() {
  static auto* counting = new std::weak_ptr<MallBoxCounts>();
  return *counting;
}

}  // namespace

// Puts an adapter over this model behind the activities' counts. Counting() holds it only weakly,
// so it does not keep the adapter alive; it just lets the destructor find the latest one.
void MallModel::CountBoxesForActivities() {
  auto counts = std::make_shared<MallBoxCounts>(this);
  Counting() = counts;
  Seams::AdBoxCounts::Set(counts);
}

// Detaches the activities' counts only while the latest adapter still points at this model; if
// another model has set its own since, that one stays. Clearing the pointer makes a holder that
// kept the adapter read 0 instead of a destroyed model.
MallModel::~MallModel() {
  if (auto counts = Counting().lock(); counts && counts->model == this) {
    counts->model = nullptr;
    Seams::AdBoxCounts::Set(nullptr);
  }
}

// The pointer is borrowed from the config tables. A number cast to ADBoxType that matches no case
// gives null, so callers must allow for it.
const MallModel::BoxRewardRows* MallModel::GetBoxRewardCfgListByType(ADBoxType type) {
  const auto& t = ConfigManager::Tables();
  switch (type) {
    case ADBoxType::LingYu: return &t.LingYuBoxReward().DataList();
    case ADBoxType::Universal: return &t.UniversalReward().DataList();
    case ADBoxType::Weapon: return &t.WeaponReward().DataList();
    case ADBoxType::Gift: return &t.GiftReward().DataList();
    case ADBoxType::Danyao: return &t.DanyaoReward().DataList();
  }
  return nullptr;
}

::cfg::AdBox::AdBoxSettingCfg* MallModel::GetAdBoxSettingByType(ADBoxType type) {
  for (const auto& row : ConfigManager::Tables().AdBoxSetting().DataList())
    if (row && row->Type() == type) return row.get();
  return nullptr;
}

// Stores the sum of a box's reward weights on its setting row, where the draw takes it as its
// upper bound: weights 50, 30 and 20 store 100. It must run before boxes are opened.
void MallModel::InitAdBoxTotalWeight() {
  for (const auto& row : ConfigManager::Tables().AdBoxSetting().DataList()) {
    if (!row) continue;
    std::int64_t total = 0;
    if (const BoxRewardRows* rewards = GetBoxRewardCfgListByType(row->Type()))
      for (const auto& reward : *rewards)
        if (reward) total += reward->Weight();
    if (total > INT32_MAX || total < INT32_MIN) {
      Engine::Debug::LogError("ad boxes: the reward weights of ad box " + std::to_string(row->ID()) +
                              " leave the 32-bit range; the box gives nothing");
      total = 0;
    }
    row->SetTotalWeight(static_cast<std::int32_t>(total));
  }
}

// Sets the reset to the local midnight after t: 15:00 on the 3rd gives 00:00 on the 4th, and a t
// exactly at midnight gives the following midnight.
void MallModel::SetBoxAdResetTime(std::int32_t t) {
  const auto local = TimeUtil::ToLocalDateTime(static_cast<double>(t));
  const auto next = TimeUtil::ToZeroOfTheDay(local, DateTimeKind::Local).AddDays(1);
  BoxAdResetTime = static_cast<std::int32_t>(std::trunc(TimeUtil::DateTimeToUnixTime(next)));
}

bool MallModel::UpdateBoxAdInfo() {
  const double now = MallNow();
  // A reset time of 0 or less counts as not set, and the second of the reset itself is still too
  // early.
  if (BoxAdResetTime <= 0 || !(now > static_cast<double>(BoxAdResetTime))) return false;
  const std::int32_t old = BoxAdResetTime;
  SetBoxAdResetTime(static_cast<std::int32_t>(std::trunc(now)));
  // Compares the new deadline with the old one, which the call above has overwritten. With the old
  // one at 00:00 on the 4th and now 10:00 that day, the new one is 00:00 on the 5th, normally
  // 86400 seconds on. A gap below kBoxNewDaySeconds only moves the deadline.
  const bool newDay = static_cast<std::int64_t>(BoxAdResetTime) - old >= kBoxNewDaySeconds;
  if (newDay) ReSetBoxWatchAdLeftNumDict();
  SaveData();
  if (newDay && _activities != nullptr) {
    _activities->IsDone = false;
    _activities->InitActivity();
    _activities->SaveADRefreshTimes();
  }
  ZEL::Event::TypeEventSystem::Global().Send(AdBoxResetEvent{BoxAdResetTime, newDay});
  return newDay;
}

// The lookup never inserts, so asking for a type without a counter gives 0 and leaves the
// dictionary as it was.
std::int32_t MallModel::GetBoxADLeftNum(ADBoxType type) const {
  if (!_safeBoxWatchAdLeftNumDict) return 0;
  const auto it = _safeBoxWatchAdLeftNumDict->find(static_cast<std::int32_t>(type));
  return it == _safeBoxWatchAdLeftNumDict->end() ? 0 : it->second;
}

// Counts every setting row whatever its UIType; the 64-bit sum is clamped only at the end.
std::int32_t MallModel::GetAllBoxCount() const {
  std::int64_t sum = 0;
  for (const auto& row : ConfigManager::Tables().AdBoxSetting().DataList())
    if (row) sum += row->DayWatchTimes();
  return SaturateToInt32(sum);
}

std::int32_t MallModel::GetAllBoxCurWatchADResidueCount() const {
  std::int64_t sum = 0;
  if (_safeBoxWatchAdLeftNumDict)
    for (const auto& [type, left] : *_safeBoxWatchAdLeftNumDict) sum += left;
  return SaturateToInt32(sum);
}

void MallModel::SetSafeBoxWatchAdLeftNumDict(std::int32_t bonusTimes) {
  (void)bonusTimes;
  SaveData();
}

}  // namespace App::Runtime
