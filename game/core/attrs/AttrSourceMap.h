#pragma once
// The contributions of one attribute: source key to signed amount, in the
// order the keys were first written (the order of the saved record). An
// attribute has a handful of sources, so a flat list searched in order is
// both the smallest and the fastest form.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace App::Runtime {

class AttrSourceMap {
 public:
  using Entry = std::pair<std::string, std::int32_t>;
  using const_iterator = std::vector<Entry>::const_iterator;

  AttrSourceMap() = default;
  AttrSourceMap(std::initializer_list<Entry> entries) {
    for (const auto& e : entries) Set(e.first, e.second);
  }

  // The amount under `key`, or none.
  const std::int32_t* Find(std::string_view key) const {
    for (const auto& e : _entries)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  std::int32_t* Find(std::string_view key) {
    for (auto& e : _entries)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  // The amount under `key`; 0 when it is no source.
  std::int32_t Get(std::string_view key) const {
    const std::int32_t* v = Find(key);
    return v == nullptr ? 0 : *v;
  }
  // Sets the amount of `key`, appending it when new.
  void Set(std::string_view key, std::int32_t value) {
    if (std::int32_t* v = Find(key)) {
      *v = value;
    } else {
      _entries.emplace_back(std::string(key), value);
    }
  }

  const_iterator begin() const { return _entries.begin(); }
  const_iterator end() const { return _entries.end(); }
  std::size_t size() const { return _entries.size(); }
  bool empty() const { return _entries.empty(); }
  void clear() { _entries.clear(); }

  friend bool operator==(const AttrSourceMap&, const AttrSourceMap&) = default;

 private:
  std::vector<Entry> _entries;
};

}  // namespace App::Runtime
