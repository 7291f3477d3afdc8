#include "game/systems/fulu/FuLuModel.h"

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/runsave/GlobalStorageSaveData.h"
#include "game/systems/common/RunState.h"

namespace App::Runtime {

void FuLuModel::OnInit() {
  AttrsCtrl.Init(StaticHelper::AttrKeyListToAttrCfgList(ZEL::App::Config::ConfigManager::Tables().Vertical().FLAttrList()));
}

void FuLuModel::SetCharacterFuLuById(std::int32_t id, std::int32_t slot) {
  std::int32_t* held = CharacterFuLuDict.Find(slot);
  if (held != nullptr && *held == kEmpty) *held = id;
}

void FuLuModel::RemoveCharacterFuLuById(std::int32_t id) {
  const std::int32_t slot = GetFuLuIndexById(id);
  if (slot != kEmpty) CharacterFuLuDict.Set(slot, kEmpty);
}

std::int32_t FuLuModel::GetFuLuIndexById(std::int32_t id) const {
  for (const auto& [slot, held] : CharacterFuLuDict)
    if (held == id) return slot;
  return kEmpty;
}

bool FuLuModel::IsHasFuLu() const {
  for (const auto& [slot, held] : CharacterFuLuDict) {
    (void)slot;
    if (held != kEmpty) return true;
  }
  return false;
}

void FuLuModel::UseData(GlobalStorageSaveData& record) {
  CharacterFuLuDict = IntDict::FromMap(record.CharacterFuLuDict);
  tempBaseAttrsDict = RunState::FromRecord(record.tempFuLuttrsDict);
  RunState::UseAttrs(AttrsCtrl, record.attrsFuLuSaveData);
}

void FuLuModel::MakeData(GlobalStorageSaveData& record) {
  record.CharacterFuLuDict = CharacterFuLuDict.ToMap();
  record.tempFuLuttrsDict = RunState::ToRecord(tempBaseAttrsDict);
  record.attrsFuLuSaveData = RunState::SaveAttrs(AttrsCtrl);
}

}  // namespace App::Runtime
