#pragma once
// The inventory's storage record: every held item's count, saved in the
// archive under the type text "ItemsData". Field names are archive keys.
//
//   {"Data": {"4005001": 120, "4005002": 0}, "uid": "10086"}
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/common/RecordJson.h"

namespace App::Runtime {

// Item id to count, enumerated in the order the ids were first added.
class ItemCountMap {
 public:
  using Entry = std::pair<std::int32_t, std::int32_t>;
  using const_iterator = std::vector<Entry>::const_iterator;

  bool Contains(std::int32_t id) const { return _index.find(id) != _index.end(); }
  // The count of `id`, or none.
  const std::int32_t* Find(std::int32_t id) const {
    auto it = _index.find(id);
    return it == _index.end() ? nullptr : &_entries[it->second].second;
  }
  std::int32_t* Find(std::int32_t id) {
    auto it = _index.find(id);
    return it == _index.end() ? nullptr : &_entries[it->second].second;
  }
  // Sets the count of `id`, appending it when new.
  void Set(std::int32_t id, std::int32_t count) {
    if (std::int32_t* c = Find(id)) {
      *c = count;
      return;
    }
    _index.emplace(id, _entries.size());
    _entries.emplace_back(id, count);
  }
  // Removes `id`; false when it was not there.
  bool Remove(std::int32_t id) {
    auto it = _index.find(id);
    if (it == _index.end()) return false;
    const std::size_t at = it->second;
    _index.erase(it);
    _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(at));
    for (std::size_t i = at; i < _entries.size(); ++i) _index[_entries[i].first] = i;
    return true;
  }

  const_iterator begin() const { return _entries.begin(); }
  const_iterator end() const { return _entries.end(); }
  std::size_t size() const { return _entries.size(); }
  bool empty() const { return _entries.empty(); }
  void clear() {
    _entries.clear();
    _index.clear();
  }

  friend bool operator==(const ItemCountMap& a, const ItemCountMap& b) { return a._entries == b._entries; }

 private:
  std::vector<Entry> _entries;
  std::unordered_map<std::int32_t, std::size_t> _index;
};

struct ItemsData {
  // The type text under which the save store keeps the record.
  static constexpr std::string_view TypeName = "ItemsData";

  ItemCountMap Data;
  std::string uid;
};

template <class J>
void to_json(J& j, const ItemsData& d) {
  J data = J::object();
  for (const auto& [id, count] : d.Data) data[std::to_string(id)] = count;
  j = J::object();
  j["Data"] = std::move(data);
  j["uid"] = d.uid;
}

// Missing members and null keep the empty defaults; a key that is no whole
// number or a count that is no number fails with a type error naming it.
template <class J>
void from_json(const J& j, ItemsData& d) {
  d.Data.clear();
  d.uid.clear();
  if (j.is_null()) return;
  if (!j.is_object()) RecordJson::Fail(j, "ItemsData", "an object");
  if (auto it = j.find("Data"); it != j.end() && !it->is_null()) {
    if (!it->is_object()) RecordJson::Fail(*it, "ItemsData.Data", "an object");
    for (auto e = it->begin(); e != it->end(); ++e) {
      d.Data.Set(RecordJson::ReadIntKey(e.key(), *it, "ItemsData.Data"),
                 RecordJson::ReadInt32(e.value(), "ItemsData.Data"));
    }
  }
  if (auto it = j.find("uid"); it != j.end()) d.uid = RecordJson::ReadText(*it, "ItemsData.uid");
}

}  // namespace App::Runtime
