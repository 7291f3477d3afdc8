/*
 * Keeps the souls' persistent levels in a working map and carries the current life's soul state to
 * and from the run save. On start-up the levels are copied out of the account record, filled up
 * from the soul table and written back. Later changes reach the record only through SaveData,
 * while UseData and MakeData handle the per-run part, which has no levels in it.
 */
#include "game/systems/soul/GeneralSoulModel.h"

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/runsave/GlobalStorageSaveData.h"
#include "game/systems/common/RunState.h"
#include "game/systems/records/AccountRecords.h"
#include "game/systems/soul/GeneralSoulSystem.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;

void GeneralSoulModel::OnInit() {
  AttrsCtrl.Init(ConfigManager::Tables().Attr().DataList());
  LoadData();
  AfterLoadData();
}

void GeneralSoulModel::LoadData() {
  _generalSoulData = AccountRecords::Current().GetGeneralSoulData();
  // With no record at hand an empty one is made, so the copy below always has a source.
  if (_generalSoulData == nullptr) _generalSoulData = std::make_shared<GeneralSoulData>();
  SoulLevelDict = _generalSoulData->SoulLevelDictData;
}

void GeneralSoulModel::AfterLoadData() {
  for (const auto& row : ConfigManager::Tables().SoulBase().DataList()) {
    // Only missing ids are filled in; a level already loaded is kept.
    if (row && !SoulLevelDict.contains(row->ID())) SoulLevelDict[row->ID()] = 1;
  }
  SaveData();
}

void GeneralSoulModel::SaveData() {
  if (_generalSoulData == nullptr) _generalSoulData = std::make_shared<GeneralSoulData>();
  // The copy has to come before the save request, or the record would still hold the old levels.
  _generalSoulData->SoulLevelDictData = SoulLevelDict;
  AccountRecords::Current().SaveData(false);
}

std::int32_t GeneralSoulModel::getSoulLevel(std::int32_t soulId) {
  // An existing level is left alone; a new entry of 1 stays in the working map until the next
  // SaveData.
  auto [it, added] = SoulLevelDict.try_emplace(soulId, 1);
  return it->second;
}

void GeneralSoulModel::setSoulLevel(std::int32_t soulId, std::int32_t level, bool isSave) {
  auto it = SoulLevelDict.find(soulId);
  if (it == SoulLevelDict.end()) return;
  it->second = level;
  // Without isSave the change stays in SoulLevelDict, so several levels can be set and saved once.
  if (isSave) SaveData();
}

std::int32_t GeneralSoulModel::getSoulStarById(std::int32_t soulId) const { return CharacterSoulsDict.Get(soulId, 0); }

bool GeneralSoulModel::IsHasSoulById(std::int32_t soulId) const { return CharacterSoulsDict.Contains(soulId); }

bool GeneralSoulModel::IsCanSoulUpStar(std::int32_t soulId) const {
  const std::int32_t* star = CharacterSoulsDict.Find(soulId);
  // With kMaxStar at 5 this is true from star 5 on and false at 4; a soul not held gives false.
  return star != nullptr && *star > kMaxStar - 1;
}

void GeneralSoulModel::UseData(GlobalStorageSaveData& record) {
  CharacterSoulsDict = IntDict::FromMap(record.CharacterSoulsDict);
  if (auto* system = SystemOf<GeneralSoulSystem>(*this)) system->tempBaseAttrsDict = RunState::FromRecord(record.tempBaseAttrsList);
  WatchADNum = record.WatchADNum;
  RunState::UseAttrs(AttrsCtrl, record.attrsFaBaoSaveData);
}

// Mirrors UseData field by field, so a field added to one has to be added to the other. Without
// the system, tempBaseAttrsList is left as it was.
void GeneralSoulModel::MakeData(GlobalStorageSaveData& record) {
  record.CharacterSoulsDict = CharacterSoulsDict.ToMap();
  if (auto* system = SystemOf<GeneralSoulSystem>(*this)) record.tempBaseAttrsList = RunState::ToRecord(system->tempBaseAttrsDict);
  record.WatchADNum = WatchADNum;
  record.attrsFaBaoSaveData = RunState::SaveAttrs(AttrsCtrl);
}

}  // namespace App::Runtime
