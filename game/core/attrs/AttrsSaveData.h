#pragma once
// The saved form of an attribute store: the store's attribute types in its
// order, and beside each the contribution map of that attribute. Field names
// are keys of the save archive.
//
// The maps are shared with the store they came from (ToSaveData hands over
// the store's own maps, UseSaveData adopts the record's), so a record written
// later holds the store's state at the moment of writing. Copying the record
// shares the maps too; copy a map's contents where an independent copy is
// meant.
#include <cstdint>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/attrs/AttrSourceMap.h"
#include "game/core/common/RecordJson.h"

namespace App::Runtime {

struct AttrsSaveData {
  std::vector<std::int32_t> AllRoleAttrsKey;
  std::vector<std::shared_ptr<AttrSourceMap>> AllRoleAttrsDetail;

  void Clear() {
    AllRoleAttrsKey.clear();
    AllRoleAttrsDetail.clear();
  }
};

// {"AllRoleAttrsKey": [17, 23], "AllRoleAttrsDetail": [{"origin": 5}, {"Period": 10}]}
template <class J>
void to_json(J& j, const AttrsSaveData& d) {
  J keys = J::array();
  for (std::int32_t k : d.AllRoleAttrsKey) keys.push_back(k);
  J details = J::array();
  for (const auto& map : d.AllRoleAttrsDetail) {
    if (!map) {
      details.push_back(nullptr);
      continue;
    }
    J m = J::object();
    for (const auto& [key, value] : *map) m[key] = value;
    details.push_back(std::move(m));
  }
  j = J::object();
  j["AllRoleAttrsKey"] = std::move(keys);
  j["AllRoleAttrsDetail"] = std::move(details);
}

// Missing members and null read as empty; a contribution map read as null is
// an empty map.
template <class J>
void from_json(const J& j, AttrsSaveData& d) {
  d.Clear();
  if (j.is_null()) return;
  if (!j.is_object()) RecordJson::Fail(j, "AttrsSaveData", "an object");
  if (auto it = j.find("AllRoleAttrsKey"); it != j.end() && !it->is_null()) {
    if (!it->is_array()) RecordJson::Fail(*it, "AttrsSaveData.AllRoleAttrsKey", "an array");
    for (const auto& k : *it) d.AllRoleAttrsKey.push_back(RecordJson::ReadInt32(k, "AttrsSaveData.AllRoleAttrsKey"));
  }
  if (auto it = j.find("AllRoleAttrsDetail"); it != j.end() && !it->is_null()) {
    if (!it->is_array()) RecordJson::Fail(*it, "AttrsSaveData.AllRoleAttrsDetail", "an array");
    for (const auto& m : *it) {
      auto map = std::make_shared<AttrSourceMap>();
      if (!m.is_null()) {
        if (!m.is_object()) RecordJson::Fail(m, "AttrsSaveData.AllRoleAttrsDetail", "an array of objects");
        for (auto e = m.begin(); e != m.end(); ++e) {
          map->Set(e.key(), RecordJson::ReadInt32(e.value(), "AttrsSaveData.AllRoleAttrsDetail"));
        }
      }
      d.AllRoleAttrsDetail.push_back(std::move(map));
    }
  }
}

}  // namespace App::Runtime
