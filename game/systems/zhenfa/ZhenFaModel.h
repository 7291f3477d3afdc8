#pragma once
// The medium of a life: one slot (0 to the medium's id, -1 empty), the
// mediums' own attribute store and their last contribution to the hero. A
// participant of the per-run save (copied both ways).
#include <cstdint>

#include "framework/architecture/Roles.h"
#include "game/core/attrs/AllAttrsCtrl.h"
#include "game/core/runsave/IStorageOperation.h"
#include "game/systems/common/IntDict.h"
#include "game/systems/equipment/EquipmentAttrRule.h"

namespace App::Runtime {

class ZhenFaModel : public ZEL::Architecture::AbstractModel, public IStorageOperation {
 public:
  static constexpr std::int32_t kEmpty = -1;

  void SetCharacterZhenFaById(std::int32_t id, std::int32_t slot);
  void RemoveCharacterZhenFaById(std::int32_t id);
  std::int32_t GetZhenFaIndexById(std::int32_t id) const;
  IntDict& GetAllCharacterZhenFaDict() { return CharacterZhenFaDict; }
  AllAttrsCtrl& GetAttrsCtrl() { return AttrsCtrl; }

  void UseData(GlobalStorageSaveData& record) override;
  void MakeData(GlobalStorageSaveData& record) override;
  void ClearData() override {}

  IntDict CharacterZhenFaDict;
  AllAttrsCtrl AttrsCtrl;
  AttrDict tempBaseAttrsDict;

 protected:
  void OnInit() override;
};

}  // namespace App::Runtime
