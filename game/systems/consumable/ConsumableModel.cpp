/*
 * Fits the elixirs into EquipmentModel by naming the save fields and the attribute list they use,
 * and counts each elixir taken.
 */
#include "game/systems/consumable/ConsumableModel.h"

#include <limits>

#include "App/Config/Gen/Tables.h"

namespace App::Runtime {

namespace {

const EquipmentModel::Layout kElixirs{
    &GlobalStorageSaveData::CharacterDanYaoDict, &GlobalStorageSaveData::tempDanYaoAttrsDict,
    &GlobalStorageSaveData::attrsDanYaoSaveData,
    [](const cfg::VerticalDefine& vertical) -> const std::vector<AttrType>& { return vertical.DYAttrList(); }};

}  // namespace

ConsumableModel::ConsumableModel() : EquipmentModel(CharacterDanYaoDict, kElixirs) {}

void ConsumableModel::AddDanYaoDictById(std::int32_t id) {
  const std::int32_t count = CharacterDanYaoDict.Get(id, 0);
  // At the 32-bit maximum the count stays put, as one more would overflow.
  if (count < std::numeric_limits<std::int32_t>::max()) CharacterDanYaoDict.Set(id, count + 1);
}

}  // namespace App::Runtime
