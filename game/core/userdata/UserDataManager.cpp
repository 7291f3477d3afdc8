/*
 * Binds the account's records to the save store and copies the running life to and from the
 * per-run record. MakeData and UseData mirror each other, so a field added to one needs its
 * counterpart in the other. Account records take another path: they are changed in place, and the
 * store is then asked to save.
 */
#include "game/core/userdata/UserDataManager.h"

#include <algorithm>
#include <limits>

#include "game/core/architecture/QXArchitecture.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/runsave/GlobalStorageSaveData.h"
#include "game/core/runsave/IRecordStore.h"
#include "game/core/talent/TalentCtrl.h"
#include "platform/core/Log.h"

namespace App::Runtime {

// All three objects exist from construction, so they can be dereferenced before LoadPersistData
// has run.
UserDataManager::UserDataManager()
    : globalUserData(std::make_shared<GlobalUserData>()),
      plotUserData(std::make_shared<PlotUserData>()),
      spiritData(std::make_shared<SpiritData>()) {}

void UserDataManager::LoadPersistData() {
  std::shared_ptr<PlotUserData> record;
  if (IRecordStore* store = IRecordStore::Current()) record = store->GetPlotUserData();
  if (record) {
    // The manager holds the store's record by shared pointer, which is why SavePlotUserData passes
    // no data when it asks for a save.
    plotUserData = std::move(record);
  } else {
    Engine::Debug::LogWarning("run state: the save store holds no PlotUserData; the plot history is not saved");
    plotUserData = std::make_shared<PlotUserData>();
  }
  // A store that keeps no essence record (tools, tests) leaves the
  // manager's own, which nothing writes.
  std::shared_ptr<SpiritData> spirit;
  if (IRecordStore* store = IRecordStore::Current()) spirit = store->GetSpiritData();
  spiritData = spirit ? std::move(spirit) : std::make_shared<SpiritData>();
  if (spiritData->uid.empty()) spiritData->uid = StaticHelper::uid;
}

std::int32_t UserDataManager::AddSpiritPoint(std::int32_t points) {
  if (points <= 0) return 0;
  // Measuring the room first avoids an overflowing sum, and a negative balance counts as 0. With
  // 2147483600 held, the room is 47, so 100 points credit only 47.
  const std::int32_t room = std::numeric_limits<std::int32_t>::max() - std::max(spiritData->SpiritPoint, 0);
  const std::int32_t credited = std::min(points, room);
  spiritData->SpiritPoint = std::max(spiritData->SpiritPoint, 0) + credited;
  if (IRecordStore* store = IRecordStore::Current()) store->SaveData(false);
  return credited;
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
  // Without a current period the record's PeriodID keeps the value it came with.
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
  // Going through the setter raises RefreshStone and turns a negative saved amount into 0.
  life.SetStone(record.Stone);
  // A list absent from the record becomes empty, so nothing of the previous life's list remains.
  life.listTalent = record.listTalent.value_or(std::vector<std::int32_t>{});
  life.listSoulFetter = record.listSoulFetter.value_or(std::vector<std::int32_t>{});
  life.gameDifficult = static_cast<GameDifficult>(record.SelectDifficult);
  life.ChapterId = record.ChapterId;
  life.PromotionCtrl().SetPeriod(record.PeriodID, false);
  // Acts on the current period, so it has to follow SetPeriod.
  life.PromotionCtrl().MarkCurrentGranted();
  const AttrsSaveData attrs = DeepCopy(record.attrsSaveData);
  // Loaded after the period is set: PromotionCtrl works on this same store, and the saved
  // attributes must have the last word.
  life.AllAttrsCtrl.UseSaveData(&attrs);
  life.IsDead = record.IsDead;
  idCharacter = record.idCharacter;
  life.AsignAttrList = record.AsignAttrList.value_or(std::vector<std::int32_t>{});
  life.RolePlace = record.RolePlace;
  // The restored stores hold the threshold talents' effects as they were.
  StaticHelper::talentCtrl().RearmThresholdTalents();
}

void UserDataManager::ClearData() {
  // The all-lives list `plots` stays, and no save is requested here.
  if (plotUserData) plotUserData->EachGamePlots.clear();
}

ZEL::Architecture::IArchitecture* UserDataManager::GetArchitecture() const { return &QXArchitecture::Interface(); }

}  // namespace App::Runtime
