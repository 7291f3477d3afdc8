#pragma once
// The JSON of a stored record, written once for every record: a record that
// names its fields (VisitFields, RecordFields.h) and its archive type text
// derives from StoredRecord of itself, and nlohmann's to_json and from_json
// find it through that base.
//
//   struct PlotUserData : StoredRecord<PlotUserData> {
//     static constexpr std::string_view TypeName = "PlotUserData";
//     std::vector<std::int32_t> plots;
//     template <class V> void VisitFields(V& v) { v("plots", plots); }
//   };
//
// Reading errors name the member under the type text ("SpiritData.uid").
#include <string>

#include "game/core/common/RecordFields.h"

namespace App::Runtime {

template <class Record>
struct StoredRecord {
  template <class J>
  friend void to_json(J& j, const Record& d) {
    RecordFields::ToJson(j, d);
  }
  template <class J>
  friend void from_json(const J& j, Record& d) {
    RecordFields::FromJson(j, d, std::string(Record::TypeName));
  }
};

}  // namespace App::Runtime
