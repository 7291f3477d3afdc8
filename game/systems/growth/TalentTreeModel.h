#pragma once
// The levels of every talent-tree node, over the account record
// TalentTreeData (GrowthRecords.h). The rules and the nodes are
// TalentTreeSystem's.
#include <cstdint>
#include <map>
#include <memory>

#include "framework/architecture/Roles.h"
#include "game/systems/growth/GrowthRecords.h"

namespace App::Runtime {

class TalentTreeModel : public ZEL::Architecture::AbstractModel {
 public:
  // Node id to level: the record's own map.
  std::map<std::int32_t, std::int32_t>& talentDict() { return _talentTreeData->talentDict; }

  // Takes the record from the store (a record of its own when there is
  // none), then AfterLoadData.
  void LoadData();
  void AfterLoadData(bool fromStore);
  // Asks for a save of the archive (no upload).
  void SaveData();

 protected:
  void OnInit() override { LoadData(); }

 private:
  std::shared_ptr<TalentTreeData> _talentTreeData = std::make_shared<TalentTreeData>();
};

}  // namespace App::Runtime
