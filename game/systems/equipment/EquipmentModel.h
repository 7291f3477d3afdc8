#pragma once
// What the medium, the spirit candle and the elixirs keep alike: a dict of
// what the life holds of the kind (slot to id, -1 empty, or id to count),
// the kind's own attribute store over its row of the Vertical table, and
// its last contribution to the hero (tempBaseAttrsDict). A participant of
// the per-run save: the three go to and come from the kind's own fields of
// the record, named by the kind's Layout.
//
//   const EquipmentModel::Layout kCandles{
//       &GlobalStorageSaveData::CharacterFuLuDict, &GlobalStorageSaveData::tempFuLuttrsDict,
//       &GlobalStorageSaveData::attrsFuLuSaveData,
//       [](const cfg::VerticalDefine& v) -> const std::vector<AttrType>& { return v.FLAttrList(); }};
//   FuLuModel::FuLuModel() : EquipmentModel(CharacterFuLuDict, kCandles) {}
#include <cstdint>
#include <vector>

#include "framework/architecture/Roles.h"
#include "game/core/attrs/AllAttrsCtrl.h"
#include "game/core/runsave/GlobalStorageSaveData.h"
#include "game/core/runsave/IStorageOperation.h"
#include "game/systems/common/IntDict.h"
#include "game/systems/equipment/EquipmentAttrRule.h"

namespace cfg {
class VerticalDefine;
}

namespace App::Runtime {

class EquipmentModel : public ZEL::Architecture::AbstractModel, public IStorageOperation {
 public:
  static constexpr std::int32_t kEmpty = -1;

  // Where a kind keeps itself in the per-run record, and the attribute
  // types of its store.
  struct Layout {
    GlobalStorageSaveData::IntMap GlobalStorageSaveData::*held;
    GlobalStorageSaveData::IntMap GlobalStorageSaveData::*baseAttrs;
    AttrsSaveData GlobalStorageSaveData::*store;
    const std::vector<AttrType>& (*attrTypes)(const cfg::VerticalDefine& vertical);
  };

  EquipmentModel(const EquipmentModel&) = delete;
  EquipmentModel& operator=(const EquipmentModel&) = delete;

  AllAttrsCtrl& GetAttrsCtrl() { return AttrsCtrl; }

  void UseData(GlobalStorageSaveData& record) override;
  void MakeData(GlobalStorageSaveData& record) override;
  void ClearData() override {}

  AllAttrsCtrl AttrsCtrl;
  AttrDict tempBaseAttrsDict;

 protected:
  // `held` is the kind's dict, a member of the kind's model; `layout` lives
  // as long as the model.
  EquipmentModel(IntDict& held, const Layout& layout) : _held(held), _layout(layout) {}

  void OnInit() override;

  // The held dict as one slot per key: `id` goes into `slot` when the slot
  // is there and empty.
  void PutInSlot(std::int32_t id, std::int32_t slot);
  // Empties the slot that holds `id`, if any.
  void TakeOutOfSlot(std::int32_t id);
  // The slot holding `id`; kEmpty when none does.
  std::int32_t SlotOf(std::int32_t id) const;
  // Some slot holds something.
  bool AnySlotHeld() const;

 private:
  IntDict& _held;
  const Layout& _layout;
};

}  // namespace App::Runtime
