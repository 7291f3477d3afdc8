/*
 * Takes the talent levels from the save store and asks that store for saves. Without a stored
 * record the model works on one of its own, so callers still have a map to use.
 */
#include "game/systems/growth/TalentTreeModel.h"

#include "platform/core/Log.h"

namespace App::Runtime {

void TalentTreeModel::LoadData() {
  auto record = GrowthRecords::Current().GetTalentTreeData();
  const bool fromStore = record != nullptr;
  if (record) _talentTreeData = std::move(record);
  AfterLoadData(fromStore);
}

void TalentTreeModel::AfterLoadData(bool fromStore) {
  if (!fromStore) {
    Engine::Debug::LogWarning("talent tree: the save store holds no TalentTreeData; the trees are not saved");
    if (!_talentTreeData) _talentTreeData = std::make_shared<TalentTreeData>();
  }
  SaveData();
}

void TalentTreeModel::SaveData() { GrowthRecords::Current().SaveData(false); }

}  // namespace App::Runtime
