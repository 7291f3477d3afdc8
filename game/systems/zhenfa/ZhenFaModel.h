#pragma once
// The medium of a life: one slot (0 to the medium's id, -1 empty), the
// mediums' own attribute store and their last contribution to the hero. A
// participant of the per-run save (copied both ways).
#include <cstdint>

#include "game/systems/equipment/EquipmentModel.h"

namespace App::Runtime {

class ZhenFaModel : public EquipmentModel {
 public:
  ZhenFaModel();

  void SetCharacterZhenFaById(std::int32_t id, std::int32_t slot) { PutInSlot(id, slot); }
  void RemoveCharacterZhenFaById(std::int32_t id) { TakeOutOfSlot(id); }
  std::int32_t GetZhenFaIndexById(std::int32_t id) const { return SlotOf(id); }
  IntDict& GetAllCharacterZhenFaDict() { return CharacterZhenFaDict; }

  IntDict CharacterZhenFaDict;
};

}  // namespace App::Runtime
