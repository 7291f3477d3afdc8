#include "game/systems/zhenfa/ZhenFaModel.h"

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/runsave/GlobalStorageSaveData.h"
#include "game/systems/common/RunState.h"

namespace App::Runtime {

void ZhenFaModel::OnInit() {
  AttrsCtrl.Init(StaticHelper::AttrKeyListToAttrCfgList(ZEL::App::Config::ConfigManager::Tables().Vertical().ZFAttrList()));
}

void ZhenFaModel::SetCharacterZhenFaById(std::int32_t id, std::int32_t slot) {
  std::int32_t* held = CharacterZhenFaDict.Find(slot);
  if (held != nullptr && *held == kEmpty) *held = id;
}

void ZhenFaModel::RemoveCharacterZhenFaById(std::int32_t id) {
  const std::int32_t slot = GetZhenFaIndexById(id);
  if (slot != kEmpty) CharacterZhenFaDict.Set(slot, kEmpty);
}

std::int32_t ZhenFaModel::GetZhenFaIndexById(std::int32_t id) const {
  for (const auto& [slot, held] : CharacterZhenFaDict)
    if (held == id) return slot;
  return kEmpty;
}

void ZhenFaModel::UseData(GlobalStorageSaveData& record) {
  CharacterZhenFaDict = IntDict::FromMap(record.CharacterZhenFaDict);
  tempBaseAttrsDict = RunState::FromRecord(record.tempZhenFattrsDict);
  RunState::UseAttrs(AttrsCtrl, record.attrsZhenFaSaveData);
}

void ZhenFaModel::MakeData(GlobalStorageSaveData& record) {
  record.CharacterZhenFaDict = CharacterZhenFaDict.ToMap();
  record.tempZhenFattrsDict = RunState::ToRecord(tempBaseAttrsDict);
  record.attrsZhenFaSaveData = RunState::SaveAttrs(AttrsCtrl);
}

}  // namespace App::Runtime
