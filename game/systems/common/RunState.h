#pragma once
// What the game's systems share of the life in progress and of the screens:
// the run state (GlobalUserData of UserDataManager) with the hero's
// attribute store and gold, the per-run save hub, toasts, and the
// conversions between attribute dictionaries and the per-run record.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "framework/architecture/Roles.h"
#include "game/core/attrs/AllAttrsCtrl.h"
#include "game/core/attrs/AttrsSaveData.h"
#include "game/systems/equipment/EquipmentAttrRule.h"

namespace App::Runtime {

class GlobalUserData;
class GameStorageSystem;

class RunState {
 public:
  RunState() = delete;

  // The current life's state and the hero's store in it.
  static GlobalUserData& Life();
  static AllAttrsCtrl& Hero();
  // Adds `amount` (may be negative) to the life's gold, held to the 32-bit
  // range; the gold's listeners run.
  static void AddStone(std::int64_t amount);

  // Writes the life into the per-run record and asks for a save; a warning
  // when there is no per-run save hub.
  static void SaveRun(GameStorageSystem* storage);

  // A toast with the default look; nothing without the view manager.
  static void Toast(const std::string& text);

  // An attribute store written into a record of its own (the store's maps
  // copied, so later changes of either leave the other alone), and back.
  static AttrsSaveData SaveAttrs(const AllAttrsCtrl& store);
  static void UseAttrs(AllAttrsCtrl& store, const AttrsSaveData& record);
  // Attribute dictionaries as the record keeps them (type as int).
  static std::map<std::int32_t, std::int32_t> ToRecord(const AttrDict& dict);
  static AttrDict FromRecord(const std::optional<std::map<std::int32_t, std::int32_t>>& record);
};

// The system of type S of the architecture that `self` belongs to, or none.
template <class S>
S* SystemOf(const ZEL::Architecture::Rule::IBelongToArchitecture& self) {
  ZEL::Architecture::IArchitecture* a = self.GetArchitecture();
  return a == nullptr ? nullptr : a->GetSystem<S>();
}
template <class M>
M* ModelOf(const ZEL::Architecture::Rule::IBelongToArchitecture& self) {
  ZEL::Architecture::IArchitecture* a = self.GetArchitecture();
  return a == nullptr ? nullptr : a->GetModel<M>();
}

}  // namespace App::Runtime
