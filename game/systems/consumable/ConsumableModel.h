#pragma once
// The elixirs of a life: how many of each the hero has taken, the elixirs'
// own attribute store and their last contribution to the hero. A
// participant of the per-run save (copied both ways).
#include <cstdint>

#include "game/systems/equipment/EquipmentModel.h"

namespace App::Runtime {

class ConsumableModel : public EquipmentModel {
 public:
  ConsumableModel();

  // Count + 1 (from 0 for a new id).
  void AddDanYaoDictById(std::int32_t id);

  // Elixir id to the number taken, in the order first taken.
  IntDict CharacterDanYaoDict;
};

}  // namespace App::Runtime
