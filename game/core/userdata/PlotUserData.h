#pragma once
// The account's plot history, kept in the save archive under the type text
// "PlotUserData": every plot ever shown (over all lives) and every plot
// shown in the current life, each id once. Field names are archive keys.
#include <cstdint>
#include <string_view>
#include <vector>

#include "game/core/common/RecordFields.h"

namespace App::Runtime {

struct PlotUserData {
  static constexpr std::string_view TypeName = "PlotUserData";

  std::vector<std::int32_t> plots;
  std::vector<std::int32_t> EachGamePlots;

  template <class V>
  void VisitFields(V& v) {
    v("plots", plots);
    v("EachGamePlots", EachGamePlots);
  }
};

template <class J>
void to_json(J& j, const PlotUserData& d) {
  RecordFields::ToJson(j, d);
}
template <class J>
void from_json(const J& j, PlotUserData& d) {
  RecordFields::FromJson(j, d, "PlotUserData");
}

}  // namespace App::Runtime
