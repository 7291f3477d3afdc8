/*
 * Serves several equipment kinds with one body of code: the member pointers of the Layout say
 * which record fields to copy and which attribute types the store gets. The slot helpers work on
 * the kind's own dict through a reference, with kEmpty marking a free slot.
 */
#include "game/systems/equipment/EquipmentModel.h"

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/systems/common/RunState.h"

namespace App::Runtime {

void EquipmentModel::OnInit() {
  const auto& vertical = ZEL::App::Config::ConfigManager::Tables().Vertical().Data();
  AttrsCtrl.Init(StaticHelper::AttrKeyListToAttrCfgList(_layout.attrTypes(vertical)));
}

void EquipmentModel::PutInSlot(std::int32_t id, std::int32_t slot) {
  std::int32_t* held = _held.Find(slot);
  // An occupied slot is never overwritten: with 5 in the slot, putting 7 there leaves 5, so a
  // caller that replaces must empty the slot first.
  if (held != nullptr && *held == kEmpty) *held = id;
}

void EquipmentModel::TakeOutOfSlot(std::int32_t id) {
  const std::int32_t slot = SlotOf(id);
  // SlotOf answers kEmpty for an id that is not held; without this test Set would be called with
  // -1 as the slot.
  if (slot != kEmpty) _held.Set(slot, kEmpty);
}

std::int32_t EquipmentModel::SlotOf(std::int32_t id) const {
  for (const auto& [slot, held] : _held)
    if (held == id) return slot;
  return kEmpty;
}

bool EquipmentModel::AnySlotHeld() const {
  for (const auto& [slot, held] : _held) {
    (void)slot;
    if (held != kEmpty) return true;
  }
  return false;
}

void EquipmentModel::UseData(GlobalStorageSaveData& record) {
  _held = IntDict::FromMap(record.*_layout.held);
  tempBaseAttrsDict = RunState::FromRecord(record.*_layout.baseAttrs);
  RunState::UseAttrs(AttrsCtrl, record.*_layout.store);
}

void EquipmentModel::MakeData(GlobalStorageSaveData& record) {
  record.*_layout.held = _held.ToMap();
  record.*_layout.baseAttrs = RunState::ToRecord(tempBaseAttrsDict);
  record.*_layout.store = RunState::SaveAttrs(AttrsCtrl);
}

}  // namespace App::Runtime
