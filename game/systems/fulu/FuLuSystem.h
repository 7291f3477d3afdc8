#pragma once
// The rules of the spirit candle of a life: gained candles wait in the bag;
// equipping one from there leaves it in the bag, replaces the candle
// equipped and lends its ToFabaoAttr to the souls under "FuLuAttr". Its
// base attributes, raised by the candles' own store, stay in FuLuModel for
// the battle; the hero's attributes do not change. Unequipping is no sale.
#include <cstdint>

#include "App/Config/Gen/Types.h"
#include "framework/architecture/Roles.h"
#include "game/systems/equipment/EquipmentAttrRule.h"

namespace App::Runtime {

class FuLuModel;

class FuLuSystem : public ZEL::Architecture::AbstractSystem {
 public:
  void initEachGame();
  const ::cfg::item::ItemFuLuCfg* GetFuLuCfg(std::int32_t id) const;
  // Equips into the slot, first unequipping the candle it holds.
  void AddFuLu(std::int32_t id, std::int32_t slot);
  void RemoveFuLu(std::int32_t id);
  bool checkHasFuLu(std::int32_t id) const;
  // The candle's values for the battle (nothing reaches the hero).
  void RefreshBaseAttr();
  void checkEffect(std::int32_t id, bool add);
  AttrDict getAllBaseAttr() const;

 protected:
  void OnInit() override;

 private:
  FuLuModel* _model = nullptr;
};

}  // namespace App::Runtime
