#pragma once
// The tutorials' records in the save archive: the ids of the tutorial groups
// that count as completed, each once, in the order they completed. The live
// tutorial keeps its own under the type text
// "App.Runtime.Guide.Runtime.GuideTempModel", the older framework tutorial
// under "ZEL.App.Views.GuideModel". Ids of 0 or less are never kept. Field
// names are archive keys.
#include <cstdint>
#include <vector>

#include "game/core/common/RecordFields.h"

namespace App::Runtime {

struct GuideTempModel {
  std::vector<std::int32_t> CompletedGroups;

  template <class V>
  void VisitFields(V& v) {
    v("CompletedGroups", CompletedGroups);
  }
};

struct GuideModel {
  std::vector<std::int32_t> CompletedGroups;

  template <class V>
  void VisitFields(V& v) {
    v("CompletedGroups", CompletedGroups);
  }
};

template <class J>
void to_json(J& j, const GuideTempModel& d) {
  RecordFields::ToJson(j, d);
}
template <class J>
void from_json(const J& j, GuideTempModel& d) {
  RecordFields::FromJson(j, d, "GuideTempModel");
}
template <class J>
void to_json(J& j, const GuideModel& d) {
  RecordFields::ToJson(j, d);
}
template <class J>
void from_json(const J& j, GuideModel& d) {
  RecordFields::FromJson(j, d, "GuideModel");
}

}  // namespace App::Runtime
