#pragma once
// The rules of the medium of a life: equipped, it adds its base attributes
// to the hero under "ZhenFaBaseAttr" (the equipment attribute rule with the
// mediums' own store), joins its sets and lends its ToFabaoAttr to the
// souls under "ZhenFaAttr"; removed, it is sold through the bag's sale.
#include <cstdint>

#include "App/Config/Gen/Types.h"
#include "framework/architecture/Roles.h"
#include "game/systems/equipment/EquipmentAttrRule.h"

namespace App::Runtime {

class ZhenFaModel;

class ZhenFaSystem : public ZEL::Architecture::AbstractSystem {
 public:
  // Start of a life: slot 0 empty, no contribution.
  void initEachGame();
  const ::cfg::item::ItemZhenFaCfg* GetZhenFaCfg(std::int32_t id) const;
  // Equips into an empty slot; a medium already equipped goes to the bag
  // with the toast "灵媒已放入背包".
  void AddZhenFa(std::int32_t id, std::int32_t slot);
  bool checkHasZhenFa(std::int32_t id) const;
  // Sells the equipped medium (the bag's sale) and unequips it.
  void RemoveZhenFa(std::int32_t id);
  void RefreshBaseAttr();
  void checkEffect(std::int32_t id, bool add);
  AttrDict getAllBaseAttr() const;

 protected:
  void OnInit() override;

 private:
  ZhenFaModel* _model = nullptr;
};

}  // namespace App::Runtime
