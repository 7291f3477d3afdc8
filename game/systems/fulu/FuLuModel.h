#pragma once
// The spirit candle of a life: one slot (0 to the candle's id, -1 empty),
// the candles' own attribute store and the equipped candle's values after
// that store's bonus, which the battle reads (GetValueByAttrType). The
// candle never adds to the hero. A participant of the per-run save (copied
// both ways).
#include <cstdint>

#include "framework/architecture/Roles.h"
#include "game/core/attrs/AllAttrsCtrl.h"
#include "game/core/runsave/IStorageOperation.h"
#include "game/systems/common/IntDict.h"
#include "game/systems/equipment/EquipmentAttrRule.h"

namespace App::Runtime {

class FuLuModel : public ZEL::Architecture::AbstractModel, public IStorageOperation {
 public:
  static constexpr std::int32_t kEmpty = -1;

  void SetCharacterFuLuById(std::int32_t id, std::int32_t slot);
  void RemoveCharacterFuLuById(std::int32_t id);
  std::int32_t GetFuLuIndexById(std::int32_t id) const;
  IntDict& GetAllCharacterFuLuDict() { return CharacterFuLuDict; }
  AllAttrsCtrl& GetAttrsCtrl() { return AttrsCtrl; }
  // The equipped candle's value of the type for the battle; 0 when absent.
  std::int32_t GetValueByAttrType(AttrType type) const { return EquipmentAttrRule::ValueOf(tempBaseAttrsDict, type); }
  // A candle is equipped.
  bool IsHasFuLu() const;

  void UseData(GlobalStorageSaveData& record) override;
  void MakeData(GlobalStorageSaveData& record) override;
  void ClearData() override {}

  IntDict CharacterFuLuDict;
  AllAttrsCtrl AttrsCtrl;
  AttrDict tempBaseAttrsDict;

 protected:
  void OnInit() override;
};

}  // namespace App::Runtime
