#pragma once
// The idle lab's storage record ("MysteryData"). Field names are archive
// keys. The pot and the passed list may be null in an old archive; the
// model repairs them at start-up.
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace App::Runtime {

struct MysteryData {
  std::int32_t CurDifficult = 0;
  double OnHookUnixTime = 0;
  double QuickUnixTime = 0;
  std::optional<std::vector<std::int32_t>> PassDifficultList;
  std::int32_t Count = 0;
  std::optional<std::map<std::int32_t, std::int32_t>> CurRewardDict;
  std::int32_t AlreadyGetRewardMinute = 0;
  std::int32_t AddMinuteTime = 0;
  double WatchAdRefreshTime = 0;
  std::int32_t WatchAdCount = 0;
  std::int32_t WatchAdAllCount = 0;

  template <class V>
  void VisitFields(V& v) {
    v("CurDifficult", CurDifficult);
    v("OnHookUnixTime", OnHookUnixTime);
    v("QuickUnixTime", QuickUnixTime);
    v("PassDifficultList", PassDifficultList);
    v("Count", Count);
    v("CurRewardDict", CurRewardDict);
    v("AlreadyGetRewardMinute", AlreadyGetRewardMinute);
    v("AddMinuteTime", AddMinuteTime);
    v("WatchAdRefreshTime", WatchAdRefreshTime);
    v("WatchAdCount", WatchAdCount);
    v("WatchAdAllCount", WatchAdAllCount);
  }
};

}  // namespace App::Runtime
