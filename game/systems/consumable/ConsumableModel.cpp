#include "game/systems/consumable/ConsumableModel.h"

#include <limits>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/runsave/GlobalStorageSaveData.h"
#include "game/systems/common/RunState.h"

namespace App::Runtime {

void ConsumableModel::OnInit() {
  AttrsCtrl.Init(StaticHelper::AttrKeyListToAttrCfgList(ZEL::App::Config::ConfigManager::Tables().Vertical().DYAttrList()));
}

void ConsumableModel::AddDanYaoDictById(std::int32_t id) {
  const std::int32_t count = CharacterDanYaoDict.Get(id, 0);
  if (count < std::numeric_limits<std::int32_t>::max()) CharacterDanYaoDict.Set(id, count + 1);
}

void ConsumableModel::UseData(GlobalStorageSaveData& record) {
  CharacterDanYaoDict = IntDict::FromMap(record.CharacterDanYaoDict);
  tempBaseAttrsDict = RunState::FromRecord(record.tempDanYaoAttrsDict);
  RunState::UseAttrs(AttrsCtrl, record.attrsDanYaoSaveData);
}

void ConsumableModel::MakeData(GlobalStorageSaveData& record) {
  record.CharacterDanYaoDict = CharacterDanYaoDict.ToMap();
  record.tempDanYaoAttrsDict = RunState::ToRecord(tempBaseAttrsDict);
  record.attrsDanYaoSaveData = RunState::SaveAttrs(AttrsCtrl);
}

}  // namespace App::Runtime
