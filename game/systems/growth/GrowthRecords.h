#pragma once
// The account records of character growth, kept in the save archive:
//
//   VitalPresistData      "VitalPresistData"                        the player level and its stats
//   TalentTreeData        "TalentTreeData"                          talent tree levels
//   TalentWelkinSaveData  "App.Runtime.Model.TalentWelkinSaveData"  talent graph levels
//   PartnerData           "PartnerData"                             heroine favour
//
// Field names are archive keys and stay as they are, spelling included.
//
// GrowthRecords is the save store as the growth models reach it: by default
// the save store itself (its live records once it has started, none
// before); tests and tools set another with SetCurrent. A model that gets
// none works on a record of its own, which is then not saved.
//
// Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>

#include "game/systems/growth/ArchiveDateTime.h"

namespace App::Runtime {

struct VitalPresistData {
  static constexpr std::string_view TypeName = "VitalPresistData";

  // First start of the account (unset: not yet started).
  ArchiveDateTime LastAddSpiritTime;
  // Local time of the last daily refresh of refreshTimes.
  ArchiveDateTime LastRefreshSpiritTime;
  // Resets of the stat points still allowed today (1 or 0).
  std::int32_t refreshTimes = 0;
  std::int32_t Level = 0;
  // Always written as 0.
  std::int32_t Exp = 0;
  // Experience gathered inside the current level (64-bit: it keeps growing
  // beyond the last level of the table).
  std::int64_t UsedExp = 0;
  // Free stat points.
  std::int32_t Addpoint = 0;
  std::int32_t ZL = 0;
  std::int32_t XY = 0;
  std::int32_t JJ = 0;
  std::int32_t ML = 0;
  // The one-time conversion of leftover experience is done.
  bool IsNewVersionFirstLogin = false;
  // ContentUnlock row id to unlocked.
  std::map<std::int32_t, bool> UnlockDict;

  template <class V>
  void VisitFields(V& v) {
    v("LastAddSpiritTime", LastAddSpiritTime);
    v("LastRefreshSpiritTime", LastRefreshSpiritTime);
    v("refreshTimes", refreshTimes);
    v("Level", Level);
    v("Exp", Exp);
    v("UsedExp", UsedExp);
    v("Addpoint", Addpoint);
    v("ZL", ZL);
    v("XY", XY);
    v("JJ", JJ);
    v("ML", ML);
    v("IsNewVersionFirstLogin", IsNewVersionFirstLogin);
    v("UnlockDict", UnlockDict);
  }
};

struct TalentTreeData {
  static constexpr std::string_view TypeName = "TalentTreeData";

  // Node id (a TalentTree row) to level; no entry is level 0. Entries are
  // never removed.
  std::map<std::int32_t, std::int32_t> talentDict;

  template <class V>
  void VisitFields(V& v) {
    v("talentDict", talentDict);
  }
};

struct TalentWelkinSaveData {
  static constexpr std::string_view TypeName = "App.Runtime.Model.TalentWelkinSaveData";

  // TalentWelkin row id to level (0 not taken, 1 taken).
  std::map<std::int32_t, std::int32_t> NodeLevelDict;

  template <class V>
  void VisitFields(V& v) {
    v("NodeLevelDict", NodeLevelDict);
  }
};

struct PartnerData {
  static constexpr std::string_view TypeName = "PartnerData";

  // Heroine id to favorability (64-bit: favour only grows). Entries of
  // heroines the table no longer has are kept.
  std::map<std::int32_t, std::int64_t> partnerFavorability;
  // The heroine chosen for the current or the last life.
  std::int32_t selectedID = 0;

  template <class V>
  void VisitFields(V& v) {
    v("partnerFavorability", partnerFavorability);
    v("selectedID", selectedID);
  }
};

class GrowthRecords {
 public:
  virtual ~GrowthRecords() = default;

  // The very records the store writes, or none when it holds none.
  virtual std::shared_ptr<VitalPresistData> GetVitalPresistData() = 0;
  virtual std::shared_ptr<TalentTreeData> GetTalentTreeData() = 0;
  virtual std::shared_ptr<TalentWelkinSaveData> GetTalentWelkinSaveData() = 0;
  virtual std::shared_ptr<PartnerData> GetPartnerData() = 0;
  // Asks for the archive to be written on the store's next pass.
  virtual void SaveData(bool uploadNow) = 0;

  // The records in use: the one set, or the save store's.
  static GrowthRecords& Current();
  // None goes back to the save store's.
  static void SetCurrent(std::shared_ptr<GrowthRecords> records);

  // The four records as storage records of the save store; again does
  // nothing. Before the store starts.
  static void RegisterStorageModels();
};

}  // namespace App::Runtime
