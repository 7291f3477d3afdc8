#include "game/core/userdata/UserDataManager.h"

#include "game/core/architecture/QXArchitecture.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/runsave/GlobalStorageSaveData.h"
#include "game/core/runsave/IRecordStore.h"
#include "game/core/talent/TalentCtrl.h"
#include "platform/core/Log.h"

namespace App::Runtime {

UserDataManager::UserDataManager()
    : globalUserData(std::make_shared<GlobalUserData>()), plotUserData(std::make_shared<PlotUserData>()) {}

void UserDataManager::LoadPersistData() {
  std::shared_ptr<PlotUserData> record;
  if (IRecordStore* store = IRecordStore::Current()) record = store->GetPlotUserData();
  if (record) {
    plotUserData = std::move(record);
  } else {
    Engine::Debug::LogWarning("run state: the save store holds no PlotUserData; the plot history is not saved");
    plotUserData = std::make_shared<PlotUserData>();
  }
}

void UserDataManager::SavePlotUserData() {
  if (IRecordStore* store = IRecordStore::Current()) store->SaveData(false);
}

void UserDataManager::MakeData(GlobalStorageSaveData& record) {
  GlobalUserData& life = *globalUserData;
  record.Version = 1;
  record.IsDead = life.IsDead;
  record.Stone = life.stone();
  record.listTalent = life.listTalent;
  record.listSoulFetter = life.listSoulFetter;
  if (const auto* period = life.PromotionCtrl().CurPeriodDefine()) record.PeriodID = period->ID();
  record.SelectDifficult = static_cast<std::int32_t>(life.gameDifficult);
  record.ChapterId = life.ChapterId;
  AttrsSaveData attrs;
  life.AllAttrsCtrl.ToSaveData(attrs);
  record.attrsSaveData = DeepCopy(attrs);
  record.idCharacter = idCharacter;
  record.AsignAttrList = life.AsignAttrList;
  record.RolePlace = life.RolePlace;
}

void UserDataManager::UseData(GlobalStorageSaveData& record) {
  GlobalUserData& life = *globalUserData;
  life.SetStone(record.Stone);
  life.listTalent = record.listTalent.value_or(std::vector<std::int32_t>{});
  life.listSoulFetter = record.listSoulFetter.value_or(std::vector<std::int32_t>{});
  life.gameDifficult = static_cast<GameDifficult>(record.SelectDifficult);
  life.ChapterId = record.ChapterId;
  life.PromotionCtrl().SetPeriod(record.PeriodID, false);
  life.PromotionCtrl().MarkCurrentGranted();
  const AttrsSaveData attrs = DeepCopy(record.attrsSaveData);
  life.AllAttrsCtrl.UseSaveData(&attrs);
  life.IsDead = record.IsDead;
  idCharacter = record.idCharacter;
  life.AsignAttrList = record.AsignAttrList.value_or(std::vector<std::int32_t>{});
  life.RolePlace = record.RolePlace;
  // The restored stores hold the threshold talents' effects as they were.
  StaticHelper::talentCtrl().RearmThresholdTalents();
}

void UserDataManager::ClearData() {
  if (plotUserData) plotUserData->EachGamePlots.clear();
}

ZEL::Architecture::IArchitecture* UserDataManager::GetArchitecture() const { return &QXArchitecture::Interface(); }

}  // namespace App::Runtime
