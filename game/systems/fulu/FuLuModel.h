#pragma once
// The spirit candle of a life: one slot (0 to the candle's id, -1 empty),
// the candles' own attribute store and the equipped candle's values after
// that store's bonus, which the battle reads (GetValueByAttrType). The
// candle never adds to the hero. A participant of the per-run save (copied
// both ways).
#include <cstdint>

#include "game/systems/equipment/EquipmentModel.h"

namespace App::Runtime {

class FuLuModel : public EquipmentModel {
 public:
  FuLuModel();

  void SetCharacterFuLuById(std::int32_t id, std::int32_t slot) { PutInSlot(id, slot); }
  void RemoveCharacterFuLuById(std::int32_t id) { TakeOutOfSlot(id); }
  std::int32_t GetFuLuIndexById(std::int32_t id) const { return SlotOf(id); }
  IntDict& GetAllCharacterFuLuDict() { return CharacterFuLuDict; }
  // The equipped candle's value of the type for the battle; 0 when absent.
  std::int32_t GetValueByAttrType(AttrType type) const { return EquipmentAttrRule::ValueOf(tempBaseAttrsDict, type); }
  // A candle is equipped.
  bool IsHasFuLu() const { return AnySlotHeld(); }

  IntDict CharacterFuLuDict;
};

}  // namespace App::Runtime
