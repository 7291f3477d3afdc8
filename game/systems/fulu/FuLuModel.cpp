/*
 * Binds the shared equipment model to the candle's record fields, its attribute list and its own
 * dict.
 */
#include "game/systems/fulu/FuLuModel.h"

#include "App/Config/Gen/Tables.h"

namespace App::Runtime {

namespace {

const EquipmentModel::Layout kCandles{
    &GlobalStorageSaveData::CharacterFuLuDict, &GlobalStorageSaveData::tempFuLuttrsDict,
    &GlobalStorageSaveData::attrsFuLuSaveData,
    [](const cfg::VerticalDefine& vertical) -> const std::vector<AttrType>& { return vertical.FLAttrList(); }};

}  // namespace

// The base class is built before CharacterFuLuDict, so it may only store the reference here, not
// use the dict.
FuLuModel::FuLuModel() : EquipmentModel(CharacterFuLuDict, kCandles) {}

}  // namespace App::Runtime
