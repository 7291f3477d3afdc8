/*
 * Sets up the shared equipment model for mediums by naming the save fields and the attribute list
 * of a vertical that it works with.
 */
#include "game/systems/zhenfa/ZhenFaModel.h"

#include "App/Config/Gen/Tables.h"

namespace App::Runtime {

namespace {

const EquipmentModel::Layout kMediums{
    &GlobalStorageSaveData::CharacterZhenFaDict, &GlobalStorageSaveData::tempZhenFattrsDict,
    &GlobalStorageSaveData::attrsZhenFaSaveData,
    [](const cfg::VerticalDefine& vertical) -> const std::vector<AttrType>& { return vertical.ZFAttrList(); }};

}  // namespace

// The base is constructed before CharacterZhenFaDict, so its constructor must not read the
// dictionary.
ZhenFaModel::ZhenFaModel() : EquipmentModel(CharacterZhenFaDict, kMediums) {}

}  // namespace App::Runtime
