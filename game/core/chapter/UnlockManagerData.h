#pragma once
// What the player achieved in the chapters, kept in the save archive under
// the type text "App.Runtime.Model.UnlockManagerData": which endings were
// reached (ending ids are the ids of the plots that end a life in success)
// and at which plot index, and how many times each chapter was skipped since
// the last daily reset (Unix seconds, UTC; 0 in a new record). Field names
// are archive keys.
#include <cstdint>
#include <map>

#include "game/core/common/RecordFields.h"

namespace App::Runtime {

struct UnlockManagerData {
  double RefreshDateTime = 0;
  std::map<std::int32_t, bool> PassedEndingDict;
  std::map<std::int32_t, std::int32_t> EndingIndexDict;
  std::map<std::int32_t, std::int32_t> ChapterSkipDict;

  template <class V>
  void VisitFields(V& v) {
    v("RefreshDateTime", RefreshDateTime);
    v("PassedEndingDict", PassedEndingDict);
    v("EndingIndexDict", EndingIndexDict);
    v("ChapterSkipDict", ChapterSkipDict);
  }
};

template <class J>
void to_json(J& j, const UnlockManagerData& d) {
  RecordFields::ToJson(j, d);
}
template <class J>
void from_json(const J& j, UnlockManagerData& d) {
  RecordFields::FromJson(j, d, "UnlockManagerData");
}

}  // namespace App::Runtime
