#pragma once
// The set bonuses of a life: per set, the members the life holds, in the
// order they joined. A participant of the per-run save, which carries the
// held lists (copied both ways).
#include <cstdint>
#include <map>
#include <vector>

#include "framework/architecture/Roles.h"
#include "game/core/runsave/IStorageOperation.h"

namespace App::Runtime {

class FetterModel : public ZEL::Architecture::AbstractModel, public IStorageOperation {
 public:
  // Adds the member to the set's held list (nothing when it is there).
  void AddFetterDict(std::int32_t fetterId, std::int32_t memberId);
  // Removes it (nothing when the set or the member is absent).
  void RemoveFetterDict(std::int32_t fetterId, std::int32_t memberId);
  // The set's held list (empty when the set has none).
  const std::vector<std::int32_t>& getCurListByFetterId(std::int32_t fetterId) const;
  std::map<std::int32_t, std::int32_t>& GetPercentageDict() { return percentageDict; }

  void UseData(GlobalStorageSaveData& record) override;
  void MakeData(GlobalStorageSaveData& record) override;
  void ClearData() override {}
  // No account record.
  void LoadData() {}
  void AfterLoadData() {}
  void SaveData() {}

  // Set id to the ids of its members the life holds.
  std::map<std::int32_t, std::vector<std::int32_t>> fetterDict;
  // Attribute type (as int) to value: carried through the per-run record
  // and emptied with each life; nothing fills it.
  std::map<std::int32_t, std::int32_t> percentageDict;

 protected:
  void OnInit() override {}
};

}  // namespace App::Runtime
