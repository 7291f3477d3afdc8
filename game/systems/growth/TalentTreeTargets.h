#pragma once
// The attribute sets the talent-tree nodes write into: the own sets of the
// four equipment models (TreasureModel, ZhenFaModel, FuLuModel and
// ConsumableModel, each its AttrsCtrl) and the hero's store of the current
// life. The equipment models fill in their part at start-up
// (SetEquipmentAttrs); until they do, the equipment nodes have no set and
// write nothing.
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

  // GFTREE: the paranormal items' set, ZFTREE the mediums', FLTREE the
  // spirit candles', DYTREE the elixirs'. None: no equipment sets.
  static void SetEquipmentAttrs(Provider provider);
  // The set of that tree's equipment model, or none.
  static AllAttrsCtrl* EquipmentAttrs(::cfg::TalentTreeType type);
  // The hero's store of the current life, or none.
  static AllAttrsCtrl* HeroAttrs();
};

}  // namespace App::Runtime
