/*
 * Binds the model to the stored node levels and enters a level for table rows that have none.
 */
#include "game/systems/growth/TalentWelkinModel.h"

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "platform/core/Log.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;

void TalentWelkinModel::LoadData() {
  if (auto record = GrowthRecords::Current().GetTalentWelkinSaveData()) {
    _record = std::move(record);
  } else {
    Engine::Debug::LogWarning("talent welkin: the save store holds no TalentWelkinSaveData; the graph is not saved");
    // NodeLevelDict dereferences _record unchecked, so an empty record stands in to keep it
    // non-null.
    _record = std::make_shared<TalentWelkinSaveData>();
  }
}

void TalentWelkinModel::AfterLoadData() {
  auto& dict = _record->NodeLevelDict;
  for (const auto& row : ConfigManager::Tables().TalentWelkin().DataList()) {
    // try_emplace leaves a stored level alone: a node at 1 stays at 1.
    if (row) dict.try_emplace(row->ID(), 0);
  }
  SaveData();
}

void TalentWelkinModel::SaveData() { GrowthRecords::Current().SaveData(false); }

}  // namespace App::Runtime
