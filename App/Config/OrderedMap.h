#pragma once
// Key map of a table: rows under their keys, enumerated in insertion (pack)
// order. Lookup is an open-addressing hash probe that allocates nothing. The
// map points at rows that its table owns.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace cfg {

// The argument type of key lookups: text keys are looked up by view.
template <class K>
using KeyArg = std::conditional_t<std::is_same_v<K, std::string>, std::string_view, K>;

template <class K>
std::string KeyText(const KeyArg<K>& key) {
  if constexpr (std::is_same_v<K, std::string>) {
    return "\"" + std::string(key) + "\"";
  } else {
    return std::to_string(key);
  }
}

template <class K, class V>
class OrderedMap {
 public:
  using value_type = std::pair<K, V*>;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  const_iterator begin() const { return _entries.begin(); }
  const_iterator end() const { return _entries.end(); }
  std::size_t size() const { return _entries.size(); }
  bool empty() const { return _entries.empty(); }

  V* Find(const KeyArg<K>& key) const {
    if (_slots.empty()) return nullptr;
    for (std::size_t i = Hash(key) & _mask;; i = (i + 1) & _mask) {
      const std::uint32_t s = _slots[i];
      if (s == 0) return nullptr;
      const value_type& e = _entries[s - 1];
      if (e.first == key) return e.second;
    }
  }
  bool Contains(const KeyArg<K>& key) const { return Find(key) != nullptr; }
  V& At(const KeyArg<K>& key) const {
    V* v = Find(key);
    if (!v) throw std::out_of_range("no row with key " + KeyText<K>(key));
    return *v;
  }

  // Adds `value` under `key`; false (and nothing added) when the key is taken.
  bool Insert(const K& key, V* value) {
    if (Find(key)) return false;
    if ((_entries.size() + 1) * 2 > _slots.size()) Grow();
    _entries.emplace_back(key, value);
    Place(static_cast<std::uint32_t>(_entries.size()));
    return true;
  }

  std::vector<K> Keys() const {
    std::vector<K> keys;
    keys.reserve(_entries.size());
    for (const auto& e : _entries) keys.push_back(e.first);
    return keys;
  }

 private:
  static std::size_t Hash(const KeyArg<K>& key) {
    if constexpr (std::is_same_v<K, std::string>) {
      return std::hash<std::string_view>{}(key);
    } else {
      std::uint64_t x = static_cast<std::uint64_t>(static_cast<std::int64_t>(key));
      x *= 0x9E3779B97F4A7C15ull;
      return static_cast<std::size_t>(x ^ (x >> 29));
    }
  }
  void Place(std::uint32_t slotValue) {
    std::size_t i = Hash(_entries[slotValue - 1].first) & _mask;
    while (_slots[i] != 0) i = (i + 1) & _mask;
    _slots[i] = slotValue;
  }
  void Grow() {
    const std::size_t capacity = _slots.empty() ? 16 : _slots.size() * 2;
    _slots.assign(capacity, 0);
    _mask = capacity - 1;
    for (std::uint32_t i = 1; i <= _entries.size(); ++i) Place(i);
  }

  std::vector<value_type> _entries;
  std::vector<std::uint32_t> _slots;  // 0: empty; otherwise entry index + 1
  std::size_t _mask = 0;
};

}  // namespace cfg
