#pragma once
// The levels of the talent graph's nodes, over the account record
// TalentWelkinSaveData (GrowthRecords.h). Every TalentWelkin row has an
// entry from the first start on (0 = not taken, 1 = taken); entries of rows
// the table no longer has are kept.
#include <cstdint>
#include <map>
#include <memory>

#include "framework/architecture/Roles.h"
#include "game/systems/growth/GrowthRecords.h"

namespace App::Runtime {

class TalentWelkinModel : public ZEL::Architecture::AbstractModel {
 public:
  // Row id to level: the record's own map.
  std::map<std::int32_t, std::int32_t>& NodeLevelDict() { return _record->NodeLevelDict; }

  void LoadData();
  // Enters every row the record lacks with level 0, then saves.
  void AfterLoadData();
  void SaveData();

 protected:
  void OnInit() override {
    LoadData();
    AfterLoadData();
  }

 private:
  std::shared_ptr<TalentWelkinSaveData> _record = std::make_shared<TalentWelkinSaveData>();
};

}  // namespace App::Runtime
