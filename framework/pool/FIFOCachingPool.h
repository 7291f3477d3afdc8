#pragma once
// A first-in-first-out cache of a fixed capacity: when full, putting a new
// key evicts the oldest one and hands its pair to the destroyer.
//
// Putting a key that is cached already replaces its value in place (the key
// keeps its place in the eviction order); the replaced value goes to the
// destroyer unless it is the same value.
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "framework/extensions/ArgumentErrors.h"

namespace ZEL::ObjectPool::Caching {

template <class K, class V>
class IPool {
 public:
  virtual ~IPool() = default;
  virtual int Capacity() const = 0;
  virtual std::optional<V> Get(const K& key) const = 0;
  virtual void Put(const K& key, V value) = 0;
  virtual void Clear() = 0;
};

template <class K, class V>
class FIFOCachingPool : public IPool<K, V> {
 public:
  using ObjectDestroyer = std::function<void(const K&, V&)>;

  // Throws ArgumentOutOfRangeError for a capacity below 1.
  explicit FIFOCachingPool(int capacity, ObjectDestroyer objectDestroyer = nullptr)
      : _capacity(capacity), _objectDestroyer(std::move(objectDestroyer)) {
    if (capacity < 1) throw Core::Extensions::ArgumentOutOfRangeError("capacity");
  }

  int Capacity() const override { return _capacity; }
  int CurrentCount() const { return static_cast<int>(_keys.size()); }

  // The cached value, or none.
  std::optional<V> Get(const K& key) const override {
    auto it = _cache.find(key);
    if (it == _cache.end()) return std::nullopt;
    return it->second;
  }

  void Put(const K& key, V value) override {
    if (auto it = _cache.find(key); it != _cache.end()) {
      V old = std::exchange(it->second, std::move(value));
      if (_objectDestroyer && !(old == it->second)) _objectDestroyer(key, old);
      return;
    }
    if (CurrentCount() == _capacity) {
      K oldest = std::move(_keys.front());
      _keys.pop_front();
      auto node = _cache.extract(oldest);
      if (_objectDestroyer) _objectDestroyer(oldest, node.mapped());
    }
    _keys.push_back(key);
    _cache.emplace(key, std::move(value));
  }

  // Hands every cached pair with a value to the destroyer, then empties the cache.
  void Clear() override {
    if (_objectDestroyer) {
      for (auto& [key, value] : _cache) {
        if constexpr (requires { value == nullptr; }) {
          if (value == nullptr) continue;
        }
        _objectDestroyer(key, value);
      }
    }
    _cache.clear();
    _keys.clear();
  }

 private:
  int _capacity;
  ObjectDestroyer _objectDestroyer;
  std::deque<K> _keys;
  std::map<K, V> _cache;
};

}  // namespace ZEL::ObjectPool::Caching
