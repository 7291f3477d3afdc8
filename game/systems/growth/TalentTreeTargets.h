#pragma once
// The attribute sets the talent-tree nodes write into: the own sets of the
// four equipment models (TreasureModel, ZhenFaModel, FuLuModel and
// ConsumableModel, each its AttrsCtrl; TalentTreeSystem::EquipmentAttrs
// finds them in its architecture) and the hero's store of the current life.
// Tests and tools may put other sets in place of the models'
// (SetEquipmentAttrs).
//
// Main thread only. A world reset forgets the provider.
#include <functional>

#include "App/Config/Gen/Types.h"
#include "game/core/attrs/AllAttrsCtrl.h"

namespace App::Runtime {

class TalentTreeTargets {
 public:
  using Provider = std::function<AllAttrsCtrl*(::cfg::TalentTreeType)>;

  TalentTreeTargets() = delete;

  // In place of the models' sets: GFTREE the paranormal items' set, ZFTREE
  // the mediums', FLTREE the spirit candles', DYTREE the elixirs'. None: the
  // models' own.
  static void SetEquipmentAttrs(Provider provider);
  static bool HasEquipmentAttrs();
  // The set put in place for that tree, or none.
  static AllAttrsCtrl* EquipmentAttrs(::cfg::TalentTreeType type);
  // The hero's store of the current life, or none.
  static AllAttrsCtrl* HeroAttrs();
};

}  // namespace App::Runtime
