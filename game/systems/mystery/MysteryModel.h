#pragma once
// The idle lab's state: a working copy of its record, the daily resets, the
// clock restart and the difficulty ladder. MysterySystem holds the rules.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/architecture/Roles.h"
#include "game/systems/mystery/MysteryData.h"

namespace App::Runtime {

// Sent whenever the lab clock restarts.
struct RefreshMysteryEvent {};
// Sent after an add-time ad reward was applied.
struct WatchAdRewardRefreshEvent {};

class MysteryModel : public ZEL::Architecture::AbstractModel {
 public:
  void OnInit() override { LoadData(); }

  // Takes the save store's record (a fresh one when there is none), copies
  // it in and runs the start-up repairs.
  void LoadData();
  // The same from a given record (the store's, or a test's).
  void LoadFrom(std::shared_ptr<MysteryData> record);
  void AfterLoadData();
  // Copies the state into the record and asks the store for a save.
  void SaveData();

  void SetOnHookTimeRefresh();
  void SetPromptlyNum();
  void RefreshWatchAd();
  void UpDifficult();
  void RefreshWeight();
  bool IsPassMaxDiffCult() const;  // (sic)
  // Both daily resets, for the lab screens when they open (a session that
  // runs past midnight sees the new day's counters).
  void CheckNewDay();

  std::int32_t CurDifficult = 0;
  double OnHookUnixTime = 0;
  double QuickUnixTime = 0;
  std::vector<std::int32_t> PassDifficultList;
  std::int32_t Count = 0;
  std::map<std::int32_t, std::int32_t> CurRewardDict;
  std::int32_t AlreadyGetRewardMinute = 0;
  std::int32_t AddMinuteTime = 0;
  double WatchAdRefreshTime = 0;
  std::int32_t WatchAdCount = 0;
  std::int32_t WatchAdAllCount = 0;

  std::vector<::cfg::RewardWeight> FinalRewardWeights;

  const std::shared_ptr<MysteryData>& Record() const { return _mysteryData; }
  // Save requests made (tests).
  int SaveCount() const { return _saves; }

 private:
  std::shared_ptr<MysteryData> _mysteryData;
  bool _hadPot = false;
  bool _hadPassed = false;
  int _saves = 0;
};

}  // namespace App::Runtime
