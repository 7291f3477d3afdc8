/*
 * Loads the achievements' stored record into working fields, fits it to the configuration tables
 * and writes the result back. Loading drops ids the achievement table lacks, reconciles the clue
 * entries, picks a title if none is left and ends with a save. The setters change the state and
 * save at once. Clues have no working copy and are edited in the record itself, while changes made
 * from outside to the public fields reach the record only when SaveData runs.
 */
#include "game/systems/achieve/AchievementModel.h"

#include <algorithm>
#include <set>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/utils/TimeUtil.h"
#include "game/core/common/Saturate.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/core/storage/StorageManager.h"
#include "game/systems/achieve/AchievementSystem.h"
#include "game/systems/common/RunState.h"
#include "platform/core/Log.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;
using ZEL::App::Storage::StorageManager;
using ZEL::Core::Utils::TimeUtil;

void AchievementModel::OnInit() {
  if (auto* storage = SystemOf<GameStorageSystem>(*this)) storage->Register(GameStorageSystem::kAchievementModel, *this);
  LoadData();
}

void AchievementModel::LoadData() {
  LoadFrom(StorageManager::IsStarted() ? StorageManager::GetStorageModel<AchieveModelData>() : nullptr);
}

void AchievementModel::LoadFrom(std::shared_ptr<AchieveModelData> record) {
  // The record is shared with the caller, not copied, so SaveData later writes into that same
  // object.
  _achieveModelData = record ? std::move(record) : std::make_shared<AchieveModelData>();
  const AchieveModelData& d = *_achieveModelData;
  const auto& table = ConfigManager::Tables().Achievement();

  // A title the table no longer has becomes 0, which lets PickFirstTitle run below.
  preSelect = table.GetOrDefault(d.preSelect) != nullptr ? d.preSelect : 0;
  listArchive.clear();
  // IsUnlocked searches the list being built, so repeats are dropped and the order is kept: stored
  // 4, 9, 4 loads as 4, 9.
  for (std::int32_t id : d.listArchive)
    if (table.GetOrDefault(id) != nullptr && !IsUnlocked(id)) listArchive.push_back(id);
  AchieveDict.clear();
  for (const auto& [id, time] : d.AchieveDict)
    if (table.GetOrDefault(id) != nullptr) AchieveDict[id] = time;
  _hasConvert = d.HasConvert;
  _convertCount = d.ConvertCount;
  _prestigePointCost = d.PrestigePointCost;
  _previousPoint = d.PreviousPoint;

  ReconcileClues();
  if (preSelect == 0) PickFirstTitle();
  SaveData();
}

// Each achievement's clue entry holds exactly the clue ids its row lists:
// ids new to the row come in unbought, ids the row no longer lists go, and
// what was bought of the rest stays bought.
void AchievementModel::ReconcileClues() {
  auto& clues = _achieveModelData->AchievementClueDict;
  for (const auto& row : ConfigManager::Tables().AchievementClue().DataList()) {
    const auto& infos = row->ClueInfos();
    if (infos.empty()) {
      clues.erase(row->ID());
      continue;
    }
    std::set<std::int32_t> ids;
    for (const auto& info : infos) ids.insert(info.ClueId());
    auto& entry = clues[row->ID()];
    for (auto it = entry.begin(); it != entry.end();) it = ids.count(it->first) ? std::next(it) : entry.erase(it);
    // emplace leaves an existing entry alone, so a bought clue keeps its true. With 1 and 3 bought
    // and a row listing 1, 2 and 4, the result is 1 bought, 2 and 4 unbought, 3 gone.
    for (std::int32_t id : ids) entry.emplace(id, false);
  }
}

// A first start (or a stored title the table lost): the first row of kind
// Init is the title and counts as unlocked from now.
void AchievementModel::PickFirstTitle() {
  for (const auto& row : ConfigManager::Tables().Achievement().DataList()) {
    if (row->AchieveConType() != ::cfg::achievement::AchieveConType::Init) continue;
    preSelect = row->ID();
    if (!IsUnlocked(preSelect)) listArchive.push_back(preSelect);
    // A time already stored for this id is kept.
    AchieveDict.try_emplace(preSelect, TimeUtil::CurrentUnixTime());
    return;
  }
  // preSelect stays 0 here, so the next load tries again.
  Engine::Debug::LogError("achievements: table Achievement has no row of kind Init: no title is chosen");
}

void AchievementModel::SaveData() {
  if (!_achieveModelData) _achieveModelData = std::make_shared<AchieveModelData>();
  AchieveModelData& d = *_achieveModelData;
  d.listArchive = listArchive;
  d.preSelect = preSelect;
  d.AchieveDict = AchieveDict;
  d.HasConvert = _hasConvert;
  d.ConvertCount = _convertCount;
  d.PrestigePointCost = _prestigePointCost;
  d.PreviousPoint = _previousPoint;
  ++_saves;
  // Without a started store the record is still brought up to date and the request counted.
  if (StorageManager::IsStarted()) StorageManager::SaveData();
}

void AchievementModel::UseData(GlobalStorageSaveData& record) {
  // The total lives on the system, so before SetSystem both directions of the per-run save leave
  // it as it is.
  if (_system != nullptr) _system->SetInitTotalArr(record.InitTotalArr);
}

void AchievementModel::MakeData(GlobalStorageSaveData& record) {
  if (_system != nullptr) record.InitTotalArr = _system->InitTotalArr;
}

void AchievementModel::SetClueUnlockInfo(std::int32_t achievementId, std::int32_t clueId) {
  auto& clues = GetAchievementClueDict();
  auto it = clues.find(achievementId);
  if (it == clues.end()) return;
  it->second[clueId] = true;
  SaveData();
}

void AchievementModel::SetConvertStatus(bool hasConvert, std::int32_t convertCount) {
  _hasConvert = hasConvert;
  _convertCount = convertCount;
  SaveData();
}

void AchievementModel::SetPrestigePointCost(std::int32_t cost) {
  // Adds to the total despite the name: 30 spent and a cost of 20 give 50. The sum is taken in 64
  // bits so that it cannot overflow before it is brought into the 32-bit range.
  const std::int64_t sum = static_cast<std::int64_t>(_prestigePointCost) + cost;
  _prestigePointCost = SaturateToInt32(sum);
  SaveData();
}

void AchievementModel::SetPreviousTotalPoint(std::int32_t point) {
  _previousPoint = point;
  SaveData();
}

bool AchievementModel::IsUnlocked(std::int32_t id) const {
  return std::find(listArchive.begin(), listArchive.end(), id) != listArchive.end();
}

}  // namespace App::Runtime
