/*
 * Loads the idle lab's stored record into plain working fields, repairs them, and copies them back
 * on each save. A load runs through LoadFrom into AfterLoadData, which applies the daily resets,
 * starts a clock that never ran and settles the difficulty. A change to the fields reaches the
 * record only through SaveData. The quality weights are not stored, so they must be worked out
 * with RefreshWeight after a load.
 */
#include "game/systems/mystery/MysteryModel.h"

#include <algorithm>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/event/TypeEventSystem.h"
#include "framework/utils/TimeUtil.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/seams/SystemSeams.h"
#include "game/core/storage/StorageManager.h"
#include "platform/core/Log.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;
using ZEL::Core::Utils::TimeUtil;

void MysteryModel::LoadData() {
  auto record = ZEL::App::Storage::StorageManager::IsStarted()
                    ? ZEL::App::Storage::StorageManager::GetStorageModel<MysteryData>()
                    : nullptr;
  LoadFrom(record ? record : std::make_shared<MysteryData>());
}

void MysteryModel::LoadFrom(std::shared_ptr<MysteryData> record) {
  // The pointer itself is kept, so SaveData later writes into the object passed in; a null one is
  // replaced by a fresh record.
  _mysteryData = record ? std::move(record) : std::make_shared<MysteryData>();
  const MysteryData& d = *_mysteryData;
  CurDifficult = d.CurDifficult;
  OnHookUnixTime = d.OnHookUnixTime;
  QuickUnixTime = d.QuickUnixTime;
  _hadPassed = d.PassDifficultList.has_value();
  PassDifficultList = d.PassDifficultList.value_or(std::vector<std::int32_t>{});
  Count = d.Count;
  _hadPot = d.CurRewardDict.has_value();
  CurRewardDict = d.CurRewardDict.value_or(std::map<std::int32_t, std::int32_t>{});
  AlreadyGetRewardMinute = d.AlreadyGetRewardMinute;
  AddMinuteTime = d.AddMinuteTime;
  WatchAdRefreshTime = d.WatchAdRefreshTime;
  WatchAdCount = d.WatchAdCount;
  WatchAdAllCount = d.WatchAdAllCount;
  // Must come after all the copies: the repairs may save, and a save writes every field back over
  // the record.
  AfterLoadData();
}

void MysteryModel::AfterLoadData() {
  if (!_hadPot) CurRewardDict.clear();
  RefreshWatchAd();
  // Zero means the clock never started; left so, the elapsed time would be counted from time zero
  // and hit the cap at once.
  if (OnHookUnixTime == 0) SetOnHookTimeRefresh();
  SetPromptlyNum();
  if (CurDifficult == 0) {
    CurDifficult = 1;
  } else if (std::find(PassDifficultList.begin(), PassDifficultList.end(), CurDifficult) != PassDifficultList.end()) {
    const std::int32_t max = ConfigManager::Tables().Vertical().MysteryDiffcultMax();
    // Continues from the entry added last: with 1, 2, 3 passed and 3 current, the next is 4, or 3
    // again if the table's maximum is 3. The successful search proves the list is not empty, and
    // the wider type keeps the addition from overflowing.
    const std::int64_t next = static_cast<std::int64_t>(PassDifficultList.back()) + 1;
    CurDifficult = next > max ? max : static_cast<std::int32_t>(next);
  }
  SaveData();
}

void MysteryModel::SaveData() {
  if (!_mysteryData) _mysteryData = std::make_shared<MysteryData>();
  MysteryData& d = *_mysteryData;
  d.CurDifficult = CurDifficult;
  d.OnHookUnixTime = OnHookUnixTime;
  d.QuickUnixTime = QuickUnixTime;
  d.PassDifficultList = PassDifficultList;
  d.Count = Count;
  d.CurRewardDict = CurRewardDict;
  d.AlreadyGetRewardMinute = AlreadyGetRewardMinute;
  d.AddMinuteTime = AddMinuteTime;
  d.WatchAdRefreshTime = WatchAdRefreshTime;
  d.WatchAdCount = WatchAdCount;
  d.WatchAdAllCount = WatchAdAllCount;
  ++_saves;
  if (ZEL::App::Storage::StorageManager::IsStarted()) ZEL::App::Storage::StorageManager::SaveData();
}

// The fields are reset before the event goes out, so a listener that reads them finds the new
// clock and an empty pot.
void MysteryModel::SetOnHookTimeRefresh() {
  OnHookUnixTime = TimeUtil::CurrentUnixTime();
  AlreadyGetRewardMinute = 0;
  CurRewardDict.clear();
  ZEL::Event::TypeEventSystem::Global().Send(RefreshMysteryEvent{});
  SaveData();
}

void MysteryModel::SetPromptlyNum() {
  const double now = TimeUtil::CurrentUnixTime();
  if (TimeUtil::IsLocalSameDay(QuickUnixTime, now)) return;
  QuickUnixTime = now;
  Count = 0;
  SaveData();
}

void MysteryModel::RefreshWatchAd() {
  const double now = TimeUtil::CurrentUnixTime();
  if (TimeUtil::IsLocalSameDay(WatchAdRefreshTime, now)) return;
  // Once the lifetime count reaches the table's limit the daily count is no longer cleared, so
  // only what is left of the current allowance can still be used.
  if (WatchAdAllCount >= ConfigManager::Tables().Vertical().MysteryWatchAdAllCount()) return;
  WatchAdCount = 0;
  WatchAdRefreshTime = now;
  SaveData();
}

void MysteryModel::CheckNewDay() {
  RefreshWatchAd();
  SetPromptlyNum();
}

void MysteryModel::UpDifficult() {
  if (CurDifficult >= ConfigManager::Tables().Vertical().MysteryDiffcultMax()) return;
  ++CurDifficult;
  // The weights follow the new difficulty's row at once.
  RefreshWeight();
  SaveData();
}

void MysteryModel::RefreshWeight() {
  const auto* row = ConfigManager::Tables().MysteryDifficulty().GetOrDefault(CurDifficult);
  if (row == nullptr) {
    Engine::Debug::LogError("lab: table MysteryDifficulty has no difficulty " + std::to_string(CurDifficult) +
                            ": the lab's item roll has no quality weights");
    // Empty weights are kept rather than those of the previous difficulty.
    FinalRewardWeights.clear();
    return;
  }
  // The shops' extra top-quality share (0 keeps the row's own weights).
  Seams::IMallRewards* mall = Seams::MallRewards::Get();
  const std::int32_t bonus = mall == nullptr ? 0 : mall->GetAddRewardWeights();
  FinalRewardWeights = StaticHelper::ChangeRewardWeight(row->Weight(), ::cfg::TypeQuality::SS, bonus);
}

// Looks for the current difficulty in the passed list; the table's maximum is not consulted.
bool MysteryModel::IsPassMaxDiffCult() const {
  return std::find(PassDifficultList.begin(), PassDifficultList.end(), CurDifficult) != PassDifficultList.end();
}

}  // namespace App::Runtime
