/*
 * Keeps each active activity's stage and taken flags, and pays out stage rewards earned by opening
 * ad boxes. The model builds its maps from the config table, overlays the stored record and copies
 * the maps back into it on saving. The system changes those public maps directly: a claim checks
 * the current stage, marks it, shows the gains, advances the stage and saves.
 */
#include "game/systems/activity/ActivityModel.h"

#include <algorithm>

#include "App/Config/ConfigManager.h"
#include "game/core/seams/SystemSeams.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/core/seams/ViewParams.h"
#include "game/core/storage/StorageManager.h"
#include "game/core/storage/StorageModel.h"
#include "game/core/storage/StorageTypeNames.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;
using ZEL::App::Storage::StorageManager;

namespace {
constexpr const char* kNotOpen = "活动暂未开启";
}  // namespace

void ActivityModel::OnInit() {
  LoadFrom(StorageManager::IsStarted() ? StorageManager::GetStorageModel<ADTimes>() : nullptr);
}

// The table pass must come first, because LoadADTimes drops stored ids that InitActivity did not
// enter. A fresh record has empty maps, so the activities then stay at stage 0.
void ActivityModel::LoadFrom(std::shared_ptr<ADTimes> record) {
  InitActivity();
  _adTimes = record ? std::move(record) : std::make_shared<ADTimes>();
  LoadADTimes();
}

void ActivityModel::InitActivity() {
  Activity.clear();
  for (const auto& row : ConfigManager::Tables().Activity().DataList()) {
    if (!row->IsActive()) continue;
    Activity[row->ID()] = 0;
    InitActivityRewardByActivityID(row->ID());
  }
}

void ActivityModel::InitActivityRewardByActivityID(std::int32_t id) {
  const auto& row = ConfigManager::Tables().Activity().Get(id);
  ActivityRewardDatas[id] = std::vector<bool>(row.Reward().size(), false);
}

void ActivityModel::LoadADTimes() {
  for (const auto& [id, stage] : _adTimes->ActivityInfo) {
    if (!Activity.contains(id)) continue;
    Activity[id] = stage;
    // The stored list replaces the fresh one at its own length, which may be shorter than the
    // table's stage count.
    if (auto it = _adTimes->ActivityRewardInfo.find(id); it != _adTimes->ActivityRewardInfo.end())
      ActivityRewardDatas[id] = it->second;
  }
  IsDone = _adTimes->isDone;
}

void ActivityModel::SaveADTime() {
  if (!_adTimes) _adTimes = std::make_shared<ADTimes>();
  // The record is written in place, so its fields outside these three keep their loaded values.
  _adTimes->ActivityInfo = Activity;
  _adTimes->ActivityRewardInfo = ActivityRewardDatas;
  _adTimes->isDone = IsDone;
  ++_saves;
  if (StorageManager::IsStarted()) StorageManager::SaveData();
}

void ActivityModel::RefreshAdTimes(bool isNewDay) {
  if (!isNewDay) return;
  IsDone = false;
  InitActivity();
  SaveADTime();
}

std::size_t ActivityModel::CurStageIndex(std::int32_t id) const {
  const auto& row = ConfigManager::Tables().Activity().Get(id);
  const std::size_t stages = row.Reward().size();
  // A stage past the end means everything was claimed, and it maps back to the last stage. With 3
  // stages, a stored 3 gives index 2, whose flag is already set, so a further claim is refused. A
  // negative stage counts as 0, and an id that is not active makes at() throw.
  const auto stage = static_cast<std::size_t>(std::max(0, Activity.at(id)));
  return stages == 0 ? 0 : std::min(stage, stages - 1);
}

bool ActivityModel::ConfirmGetRewardByActivityID(std::int32_t id) const {
  // A stored flag list shorter than the stages counts the missing ones as
  // not taken.
  const auto& flags = ActivityRewardDatas.at(id);
  const std::size_t at = CurStageIndex(id);
  return at < flags.size() && flags[at];
}

const ::cfg::ActivityRewardCfg* ActivityModel::GetCurActivityRewardCfgByActivityID(std::int32_t id) const {
  if (!Activity.contains(id)) {
    StaticHelper::ToastLanguageTextWithCountent(kNotOpen);
    return nullptr;
  }
  const auto& rewards = ConfigManager::Tables().Activity().Get(id).Reward();
  // CurStageIndex answers 0 for an activity without stages, so this check keeps the lookup below
  // from indexing an empty list.
  if (rewards.empty()) return nullptr;
  return &ConfigManager::Tables().ActivityReward().Get(rewards[CurStageIndex(id)]);
}

std::int32_t ActivityModel::TotalADTimes() const {
  Seams::IAdBoxCounts* counts = Seams::AdBoxCounts::Get();
  if (counts == nullptr) return 0;
  // Daily openings minus those left: 10 in all with 7 left count as 3 watched.
  return counts->GetAllBoxCount() - counts->GetAllBoxCurWatchADResidueCount();
}

void ActivitySystem::OnInit() { Attach(GetModel<ActivityModel>()); }

void ActivitySystem::InitResourceByActivityID(std::int32_t id) {
  if (!_model->Activity.contains(id)) {
    StaticHelper::ToastLanguageTextWithCountent(kNotOpen);
  } else {
    _curActivityID = id;
    curReward = _model->GetCurActivityRewardCfgByActivityID(id);
  }
  InitActivityItems();
}

void ActivitySystem::InitActivityItems() {
  _model->SetGainsItems(curReward ? curReward->Items() : std::vector<::cfg::item::Simple>{});
}

void ActivitySystem::isActivityRewardDone(std::int32_t id) {
  if (!_model->Activity.contains(id)) return;
  _curActivityID = id;
  const auto stages = static_cast<std::int64_t>(ConfigManager::Tables().Activity().Get(id).Reward().size());
  // ClaimItem calls this before advancing, so the last stage's own index already counts as done:
  // with 3 stages, stage 2 gives true and stage 1 false. The signed count keeps an activity
  // without stages at -1 instead of wrapping round.
  _model->IsDone = _model->Activity.at(id) >= stages - 1;
}

void ActivitySystem::AddGainsToItem(std::int32_t itemId, std::int32_t count) {
  (void)itemId;
  (void)count;
  auto& flags = _model->ActivityRewardDatas.at(_curActivityID);
  const std::size_t at = _model->CurStageIndex(_curActivityID);
  // A short stored list is grown up to the current stage: one flag at stage 2 becomes three, the
  // middle one not taken.
  if (flags.size() <= at) flags.resize(at + 1, false);
  flags[at] = true;
}

bool ActivitySystem::ClaimItem(std::int32_t activityId, std::int32_t itemId, std::int32_t count) {
  const auto* stage = _model->GetCurActivityRewardCfgByActivityID(activityId);
  if (stage == nullptr) return false;
  if (_model->TotalADTimes() < stage->TimesCondition()) {
    StaticHelper::ToastLanguageTextWithCountent("条件未达成");
    return false;
  }
  if (_model->ConfirmGetRewardByActivityID(activityId)) {
    StaticHelper::ToastLanguageTextWithCountent("已经领取过");
    return false;
  }
  _curActivityID = activityId;
  // Works on _curActivityID and the stage not yet advanced, so the id is set above and the
  // increment comes after; otherwise the flag would land on another activity or on the next stage.
  AddGainsToItem(itemId, count);
  isActivityRewardDone(activityId);
  auto param = std::make_shared<View::GainsDialogViewParam>();
  param->items.emplace_back(itemId, count);
  if (auto* dialog = Seams::GainsDialog::Get()) dialog->Show(std::move(param));
  ++_model->Activity.at(activityId);
  _model->SaveADTime();
  return true;
}

void RegisterActivity() {
  ZEL::App::Storage::RegisterStorageModel<ADTimes>(ZEL::App::Storage::StorageTypeNames::ADTimes);
  QXArchitecture::ProvideModel<ActivityModel>("ActivityModel");
  QXArchitecture::ProvideSystem<ActivitySystem>("ActivitySystem");
}

}  // namespace App::Runtime
