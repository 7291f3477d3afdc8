/*
 * Holds the player level's values as plain members and moves them between those members and one
 * shared account record. OnInit fills them from the record, or from a fresh one when the store has
 * none, and SaveData copies them back before asking for a save, so until then a changed member
 * exists in the model alone. The unlock map is different: it is read and edited inside the record
 * itself.
 */
#include "game/systems/growth/VitalSpiritModel.h"

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/event/TypeEventSystem.h"
#include "game/systems/growth/GrowthEvents.h"
#include "platform/core/Log.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;
using ZEL::Core::Utils::TimeUtil;
using ZEL::Event::TypeEventSystem;

void VitalSpiritModel::SetAddPoint(std::int32_t value) {
  _addPoint = value;
  TypeEventSystem::Global().Send<VitalSpiritPointEvent>();
}

void VitalSpiritModel::OnInit() {
  if (auto record = GrowthRecords::Current().GetVitalPresistData()) {
    _data = std::move(record);
  } else {
    Engine::Debug::LogWarning("vital spirit: the save store holds no VitalPresistData; the level is not saved");
    _data = std::make_shared<VitalPresistData>();
  }
  const VitalPresistData& d = *_data;
  LastAddSpiritTime = d.LastAddSpiritTime.IsUnset() ? TimeUtil::LocalNow() : d.LastAddSpiritTime.value;
  refreshTimes = d.refreshTimes;
  lastRefreshTime = d.LastRefreshSpiritTime.value;
  Level = d.Level < 0 ? 0 : d.Level;
  SetAddPoint(d.Addpoint);
  UsedExp = d.UsedExp < 0 ? 0 : d.UsedExp;
  ZL = d.ZL;
  XY = d.XY;
  JJ = d.JJ;
  ML = d.ML;
  _isNewVersionFirstLogin = d.IsNewVersionFirstLogin;

  // Must follow the loading above: on a new day this calls SaveData, which would otherwise write
  // default values over the record.
  UpdateRefreshStatus();

  // New content starts locked; the system unlocks it by level.
  auto& unlocks = _data->UnlockDict;
  for (const auto& row : ConfigManager::Tables().ContentUnlock().DataList()) {
    // try_emplace leaves an id already in the map untouched, so content unlocked earlier stays
    // unlocked.
    if (row) unlocks.try_emplace(row->Id(), false);
  }
}

void VitalSpiritModel::SaveData() {
  VitalPresistData& d = *_data;
  d.LastAddSpiritTime.value = LastAddSpiritTime;
  d.LastRefreshSpiritTime.value = lastRefreshTime;
  d.refreshTimes = refreshTimes;
  d.Level = Level;
  d.Exp = 0;
  d.UsedExp = UsedExp;
  d.Addpoint = _addPoint;
  d.ZL = ZL;
  d.XY = XY;
  d.JJ = JJ;
  d.ML = ML;
  d.IsNewVersionFirstLogin = _isNewVersionFirstLogin;
  GrowthRecords::Current().SaveData(false);
}

void VitalSpiritModel::UpdateRefreshStatus() {
  const auto now = TimeUtil::LocalNow();
  if (TimeUtil::IsSameDay(lastRefreshTime, now)) return;
  // Set to 1 rather than raised by 1, so unused resets do not pile up over several days.
  refreshTimes = 1;
  lastRefreshTime = now;
  SaveData();
}

void VitalSpiritModel::SetNewVersionFirstLogin(bool value) {
  _isNewVersionFirstLogin = value;
  SaveData();
}

void VitalSpiritModel::SetUnlockDict(std::int32_t contentId, bool status) {
  auto& unlocks = _data->UnlockDict;
  if (auto it = unlocks.find(contentId); it != unlocks.end()) it->second = status;
}

}  // namespace App::Runtime
