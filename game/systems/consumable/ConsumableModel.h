#pragma once
// The elixirs of a life: how many of each the hero has taken, the elixirs'
// own attribute store and their last contribution to the hero. A
// participant of the per-run save (copied both ways).
#include <cstdint>

#include "framework/architecture/Roles.h"
#include "game/core/attrs/AllAttrsCtrl.h"
#include "game/core/runsave/IStorageOperation.h"
#include "game/systems/common/IntDict.h"
#include "game/systems/equipment/EquipmentAttrRule.h"

namespace App::Runtime {

class ConsumableModel : public ZEL::Architecture::AbstractModel, public IStorageOperation {
 public:
  // Count + 1 (from 0 for a new id).
  void AddDanYaoDictById(std::int32_t id);
  AllAttrsCtrl& GetAttrsCtrl() { return AttrsCtrl; }

  void UseData(GlobalStorageSaveData& record) override;
  void MakeData(GlobalStorageSaveData& record) override;
  void ClearData() override {}

  AllAttrsCtrl AttrsCtrl;
  // Elixir id to the number taken, in the order first taken.
  IntDict CharacterDanYaoDict;
  AttrDict tempBaseAttrsDict;

 protected:
  void OnInit() override;
};

}  // namespace App::Runtime
