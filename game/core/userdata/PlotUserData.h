#pragma once
// The account's plot history, kept in the save archive under the type text
// "PlotUserData": every plot ever shown (over all lives) and every plot
// shown in the current life, each id once. Field names are archive keys.
#include <cstdint>
#include <string_view>
#include <vector>

#include "game/core/common/StoredRecord.h"

namespace App::Runtime {

struct PlotUserData : StoredRecord<PlotUserData> {
  static constexpr std::string_view TypeName = "PlotUserData";

  std::vector<std::int32_t> plots;
  std::vector<std::int32_t> EachGamePlots;

  template <class V>
  void VisitFields(V& v) {
    v("plots", plots);
    v("EachGamePlots", EachGamePlots);
  }
};

}  // namespace App::Runtime
