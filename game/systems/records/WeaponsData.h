#pragma once
// The account record of the paranormal items: every item's level and the
// items unlocked, kept in the save archive under the type text
// "WeaponsData". Field names are archive keys.
//
//   {"LevelDict": {"200101": 0, "200102": 3}, "UnlockList": [200101]}
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

namespace App::Runtime {

struct WeaponsData {
  static constexpr std::string_view TypeName = "WeaponsData";

  // Item id (a Treasure row) to level; 0 is the starting level.
  std::map<std::int32_t, std::int32_t> LevelDict;
  // Unlocked item ids, in the order they were unlocked.
  std::vector<std::int32_t> UnlockList;

  template <class V>
  void VisitFields(V& v) {
    v("LevelDict", LevelDict);
    v("UnlockList", UnlockList);
  }
};

}  // namespace App::Runtime
