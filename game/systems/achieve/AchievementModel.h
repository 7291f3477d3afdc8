#pragma once
// The achievements' state: a working copy of the record AchieveModelData
// (unlocked ids with their times, the chosen title, bought clues, the
// one-time prestige conversion), its load rules, and the achievements' part
// of the per-run save (the life's starting attribute total, held by the
// system).
//
//   auto* model = QXArchitecture::Interface().GetModel<AchievementModel>();
//   model->SetClueUnlockInfo(5, 1);   // saves
//
// Every change is followed by a save request (never an immediate upload).
// Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "framework/architecture/Roles.h"
#include "game/core/runsave/IStorageOperation.h"
#include "game/systems/achieve/AchieveModelData.h"

namespace App::Runtime {

class AchievementSystem;

class AchievementModel : public ZEL::Architecture::AbstractModel, public IStorageOperation {
 public:
  using ClueDict = std::map<std::int32_t, std::map<std::int32_t, bool>>;

  // Joins the per-run save, then loads.
  void OnInit() override;

  // Takes the save store's record (a fresh one when there is none) and
  // applies the load rules.
  void LoadData();
  // The same from a given record (the store's, or a test's).
  void LoadFrom(std::shared_ptr<AchieveModelData> record);
  // Copies the state into the record and asks the store for a save.
  void SaveData();

  void UseData(GlobalStorageSaveData& record) override;
  void MakeData(GlobalStorageSaveData& record) override;
  void ClearData() override {}

  // Marks a clue bought when the achievement has a clue entry; saves.
  void SetClueUnlockInfo(std::int32_t achievementId, std::int32_t clueId);
  void SetConvertStatus(bool hasConvert, std::int32_t convertCount);
  // Adds to the prestige points spent on clues.
  void SetPrestigePointCost(std::int32_t cost);
  void SetPreviousTotalPoint(std::int32_t point);

  ClueDict& GetAchievementClueDict() { return _achieveModelData->AchievementClueDict; }
  bool GetConvertStatus() const { return _hasConvert; }
  std::int32_t GetConvertCount() const { return _convertCount; }
  std::int32_t GetPrestigePointCost() const { return _prestigePointCost; }
  std::int32_t GetPreviousTotalPoint() const { return _previousPoint; }

  bool IsUnlocked(std::int32_t id) const;

  // Where the life's starting attribute total lives (set by the system).
  void SetSystem(AchievementSystem* system) { _system = system; }

  std::vector<std::int32_t> listArchive;
  std::int32_t preSelect = 0;
  std::map<std::int32_t, double> AchieveDict;

  const std::shared_ptr<AchieveModelData>& Record() const { return _achieveModelData; }
  // Save requests made (tests).
  int SaveCount() const { return _saves; }

 private:
  void ReconcileClues();
  void PickFirstTitle();

  std::shared_ptr<AchieveModelData> _achieveModelData;
  bool _hasConvert = false;
  std::int32_t _convertCount = 0;
  std::int32_t _prestigePointCost = 0;
  std::int32_t _previousPoint = 0;
  AchievementSystem* _system = nullptr;
  int _saves = 0;
};

}  // namespace App::Runtime
