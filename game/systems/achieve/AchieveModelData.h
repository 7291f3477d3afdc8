#pragma once
// The achievements' storage record ("AchieveModelData"). Field names are
// archive keys, in the archive's order.
#include <cstdint>
#include <map>
#include <vector>

namespace App::Runtime {

struct AchieveModelData {
  // Unlocked achievement ids, in unlock order, each at most once.
  std::vector<std::int32_t> listArchive;
  // The chosen title; 0 = none chosen yet.
  std::int32_t preSelect = 0;
  // Achievement id to unlock time (unix seconds, UTC, with fraction).
  std::map<std::int32_t, double> AchieveDict;
  // Achievement id to (clue id to bought).
  std::map<std::int32_t, std::map<std::int32_t, bool>> AchievementClueDict;
  // The one-time prestige conversion has been done, and what it credited.
  bool HasConvert = false;
  std::int32_t ConvertCount = 0;
  // Prestige points spent on clues in all.
  std::int32_t PrestigePointCost = 0;
  // Kept as stored; nothing writes it but its setter.
  std::int32_t PreviousPoint = 0;

  template <class V>
  void VisitFields(V& v) {
    v("listArchive", listArchive);
    v("preSelect", preSelect);
    v("AchieveDict", AchieveDict);
    v("AchievementClueDict", AchievementClueDict);
    v("HasConvert", HasConvert);
    v("ConvertCount", ConvertCount);
    v("PrestigePointCost", PrestigePointCost);
    v("PreviousPoint", PreviousPoint);
  }
};

}  // namespace App::Runtime
