#pragma once
// A small int-to-int dictionary that enumerates its keys in the order they
// were first set (the equipment slots of a life, the souls it holds, the
// elixirs taken), with copies to and from the sorted maps of the per-run
// record.
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace App::Runtime {

class IntDict {
 public:
  using Entry = std::pair<std::int32_t, std::int32_t>;
  using const_iterator = std::vector<Entry>::const_iterator;

  IntDict() = default;
  IntDict(std::initializer_list<Entry> entries) {
    for (const auto& [k, v] : entries) Set(k, v);
  }

  const std::int32_t* Find(std::int32_t key) const {
    for (const auto& e : _entries)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  std::int32_t* Find(std::int32_t key) {
    for (auto& e : _entries)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  bool Contains(std::int32_t key) const { return Find(key) != nullptr; }
  // The value of `key`, or `fallback` when absent.
  std::int32_t Get(std::int32_t key, std::int32_t fallback = 0) const {
    const std::int32_t* v = Find(key);
    return v == nullptr ? fallback : *v;
  }
  // Sets the value, appending the key when new.
  void Set(std::int32_t key, std::int32_t value) {
    if (std::int32_t* v = Find(key)) {
      *v = value;
    } else {
      _entries.emplace_back(key, value);
    }
  }
  // False when the key was not there.
  bool Remove(std::int32_t key) {
    const auto it = std::find_if(_entries.begin(), _entries.end(), [key](const Entry& e) { return e.first == key; });
    if (it == _entries.end()) return false;
    _entries.erase(it);
    return true;
  }

  const_iterator begin() const { return _entries.begin(); }
  const_iterator end() const { return _entries.end(); }
  std::size_t size() const { return _entries.size(); }
  bool empty() const { return _entries.empty(); }
  void clear() { _entries.clear(); }

  std::map<std::int32_t, std::int32_t> ToMap() const { return {_entries.begin(), _entries.end()}; }
  static IntDict FromMap(const std::optional<std::map<std::int32_t, std::int32_t>>& map) {
    IntDict d;
    if (map)
      for (const auto& [k, v] : *map) d.Set(k, v);
    return d;
  }

  friend bool operator==(const IntDict&, const IntDict&) = default;

 private:
  std::vector<Entry> _entries;
};

}  // namespace App::Runtime
