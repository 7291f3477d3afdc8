#pragma once
// The account record of the souls: every soul's persistent level, kept in
// the save archive under the type text "GeneralSoulModel+GeneralSoulData"
// (the record belongs to GeneralSoulModel). Field names are archive keys.
//
//   {"SoulLevelDictData": {"100101": 3}}
#include <cstdint>
#include <map>
#include <string_view>

namespace App::Runtime {

struct GeneralSoulData {
  static constexpr std::string_view TypeName = "GeneralSoulModel+GeneralSoulData";

  // Soul id to level (1 is the first level).
  std::map<std::int32_t, std::int32_t> SoulLevelDictData;

  template <class V>
  void VisitFields(V& v) {
    v("SoulLevelDictData", SoulLevelDictData);
  }
};

}  // namespace App::Runtime
