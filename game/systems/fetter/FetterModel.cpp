/*
 * Holds the member lists per set as plain data; deciding whether a set is complete is left to the
 * caller. Lists hold no duplicates, so their size can serve as the number of distinct members.
 */
#include "game/systems/fetter/FetterModel.h"

#include <algorithm>

#include "game/core/runsave/GlobalStorageSaveData.h"

namespace App::Runtime {

void FetterModel::AddFetterDict(std::int32_t fetterId, std::int32_t memberId) {
  auto& held = fetterDict[fetterId];
  if (std::find(held.begin(), held.end(), memberId) == held.end()) held.push_back(memberId);
}

void FetterModel::RemoveFetterDict(std::int32_t fetterId, std::int32_t memberId) {
  auto it = fetterDict.find(fetterId);
  if (it == fetterDict.end()) return;
  // Removing the last member leaves an empty list under the set's key, which reads the same as an
  // absent set.
  std::erase(it->second, memberId);
}

const std::vector<std::int32_t>& FetterModel::getCurListByFetterId(std::int32_t fetterId) const {
  // Static so that the reference returned for an unknown set stays valid after the call.
  static const std::vector<std::int32_t> none;
  auto it = fetterDict.find(fetterId);
  return it == fetterDict.end() ? none : it->second;
}

void FetterModel::UseData(GlobalStorageSaveData& record) {
  fetterDict = record.fetterDict.value_or(std::map<std::int32_t, std::vector<std::int32_t>>{});
  percentageDict = record.fetterPercentageDict.value_or(std::map<std::int32_t, std::int32_t>{});
}

void FetterModel::MakeData(GlobalStorageSaveData& record) {
  record.fetterDict = fetterDict;
  record.fetterPercentageDict = percentageDict;
}

}  // namespace App::Runtime
