#pragma once
// The paranormal items: their account record (levels and unlocks, kept
// across lives), the five slots of the life (slot index to item id, -1
// empty), the life's carried list, the items' own attribute store and their
// last contribution to the hero. A participant of the per-run save (copied
// both ways).
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "framework/architecture/Roles.h"
#include "game/core/attrs/AllAttrsCtrl.h"
#include "game/core/runsave/IStorageOperation.h"
#include "game/systems/common/IntDict.h"
#include "game/systems/equipment/EquipmentAttrRule.h"
#include "game/systems/records/WeaponsData.h"

namespace App::Runtime {

class TreasureModel : public ZEL::Architecture::AbstractModel, public IStorageOperation {
 public:
  static constexpr std::int32_t kSlotCount = 5;
  static constexpr std::int32_t kEmpty = -1;

  // Puts the id into the slot only when the slot holds -1.
  void SetCharacterTreasureById(std::int32_t id, std::int32_t slot);
  // Empties the item's slot; nothing when it is not equipped.
  void RemoveCharacterTreasureById(std::int32_t id);
  // The slot holding the id, -1 when none.
  std::int32_t GetTreasureIndexById(std::int32_t id) const;

  AllAttrsCtrl& GetAttrsCtrl() { return AttrsCtrl; }
  IntDict& GetAllCharacterTreasureDict() { return CharacterTreasureDict; }
  std::vector<std::int32_t>& GetTreasureBagList() { return TreasureBagList; }

  // Level + 1 for an id of the record (others ignored); not saved here.
  void UpLevelDictById(std::int32_t id);
  // False for an id the record lacks.
  bool IsMaxLevelById(std::int32_t id) const;
  bool IsUnLockById(std::int32_t id) const;
  // Appends the id and saves the record; nothing when unlocked already.
  void AddUnLockById(std::int32_t id);

  // The account record: the store's (a new one when it holds none).
  void LoadData();
  // Every Treasure row gets level 0, and those of LockStatus 1 are
  // unlocked, where missing; then the record is saved.
  void AfterLoadData();
  void SaveData();

  // The record's own containers.
  std::map<std::int32_t, std::int32_t>& LevelDict() { return Record().LevelDict; }
  const std::map<std::int32_t, std::int32_t>& LevelDict() const { return Record().LevelDict; }
  std::vector<std::int32_t>& UnlockList() { return Record().UnlockList; }
  const std::vector<std::int32_t>& UnlockList() const { return Record().UnlockList; }
  const std::shared_ptr<WeaponsData>& WeaponsRecord() const { return _weaponsData; }

  void UseData(GlobalStorageSaveData& record) override;
  void MakeData(GlobalStorageSaveData& record) override;
  void ClearData() override {}

  IntDict CharacterTreasureDict;
  std::vector<std::int32_t> TreasureBagList;
  AllAttrsCtrl AttrsCtrl;
  AttrDict tempBaseAttrsDict;

 protected:
  void OnInit() override;

 private:
  WeaponsData& Record();
  const WeaponsData& Record() const;

  std::shared_ptr<WeaponsData> _weaponsData;
};

}  // namespace App::Runtime
