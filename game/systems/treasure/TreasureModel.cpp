/*
 * Holds the equippable items' state in two parts with different lifetimes. Levels and unlocks sit
 * in an account record fetched from AccountRecords and written back by SaveData; slots, bag and
 * attributes belong to one life and travel through UseData and MakeData. At start the record is
 * loaded first and then filled up from the Treasure table. A level raised here is not stored until
 * someone calls SaveData, while a new unlock is stored at once.
 */
#include "game/systems/treasure/TreasureModel.h"

#include <algorithm>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/runsave/GlobalStorageSaveData.h"
#include "game/systems/common/RunState.h"
#include "game/systems/records/AccountRecords.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;

void TreasureModel::OnInit() {
  AttrsCtrl.Init(StaticHelper::AttrKeyListToAttrCfgList(ConfigManager::Tables().Vertical().GFAttrList()));
  // The record has to be in place before the defaults are filled in; the other way round they
  // would go into a record that LoadData then replaces.
  LoadData();
  AfterLoadData();
}

WeaponsData& TreasureModel::Record() {
  if (_weaponsData == nullptr) _weaponsData = std::make_shared<WeaponsData>();
  return *_weaponsData;
}

// A const call cannot create the record, so a missing one reads as a shared empty record: no
// levels, nothing unlocked.
const WeaponsData& TreasureModel::Record() const {
  static const WeaponsData none;
  return _weaponsData == nullptr ? none : *_weaponsData;
}

void TreasureModel::LoadData() {
  _weaponsData = AccountRecords::Current().GetWeaponsData();
  if (_weaponsData == nullptr) _weaponsData = std::make_shared<WeaponsData>();
}

void TreasureModel::AfterLoadData() {
  auto& levels = LevelDict();
  auto& unlocked = UnlockList();
  for (const auto& row : ConfigManager::Tables().Treasure().DataList()) {
    if (!row) continue;
    // try_emplace leaves an existing entry alone: an item at level 3 stays at 3, and a row new to
    // the table starts at 0.
    levels.try_emplace(row->ID(), 0);
    // This runs at every start, so the search keeps an id from being appended again.
    if (row->LockStatus() == 1 && std::find(unlocked.begin(), unlocked.end(), row->ID()) == unlocked.end())
      unlocked.push_back(row->ID());
  }
  SaveData();
}

void TreasureModel::SaveData() {
  Record();  // made when missing; the containers are the record's own
  AccountRecords::Current().SaveData(false);
}

void TreasureModel::SetCharacterTreasureById(std::int32_t id, std::int32_t slot) {
  // Find gives null for a slot the dictionary lacks, so the slots must have been created with -1
  // beforehand. Whether the id already sits in another slot is left to the caller.
  std::int32_t* held = CharacterTreasureDict.Find(slot);
  if (held != nullptr && *held == kEmpty) *held = id;
}

void TreasureModel::RemoveCharacterTreasureById(std::int32_t id) {
  const std::int32_t slot = GetTreasureIndexById(id);
  if (slot != kEmpty) CharacterTreasureDict.Set(slot, kEmpty);
}

std::int32_t TreasureModel::GetTreasureIndexById(std::int32_t id) const {
  for (const auto& [slot, held] : CharacterTreasureDict)
    if (held == id) return slot;
  return kEmpty;
}

void TreasureModel::UpLevelDictById(std::int32_t id) {
  auto& levels = LevelDict();
  if (auto it = levels.find(id); it != levels.end()) ++it->second;
}

bool TreasureModel::IsMaxLevelById(std::int32_t id) const {
  const auto& levels = LevelDict();
  auto it = levels.find(id);
  // With >=, a stored level above the configured maximum also counts as the maximum.
  return it != levels.end() && it->second >= ConfigManager::Tables().Vertical().WeaponsMaxLevel();
}

bool TreasureModel::IsUnLockById(std::int32_t id) const {
  const auto& unlocked = UnlockList();
  return std::find(unlocked.begin(), unlocked.end(), id) != unlocked.end();
}

void TreasureModel::AddUnLockById(std::int32_t id) {
  if (IsUnLockById(id)) return;
  UnlockList().push_back(id);
  SaveData();
}

void TreasureModel::UseData(GlobalStorageSaveData& record) {
  CharacterTreasureDict = IntDict::FromMap(record.CharacterTreasureDict);
  // A record without a bag list gives an empty bag, so nothing of the previous list remains.
  TreasureBagList = record.TreasureBagList.value_or(std::vector<std::int32_t>{});
  tempBaseAttrsDict = RunState::FromRecord(record.tempGongFaAttrsDict);
  RunState::UseAttrs(AttrsCtrl, record.attrsGongFaSaveData);
}

void TreasureModel::MakeData(GlobalStorageSaveData& record) {
  record.CharacterTreasureDict = CharacterTreasureDict.ToMap();
  record.TreasureBagList = TreasureBagList;
  record.tempGongFaAttrsDict = RunState::ToRecord(tempBaseAttrsDict);
  record.attrsGongFaSaveData = RunState::SaveAttrs(AttrsCtrl);
}

}  // namespace App::Runtime
