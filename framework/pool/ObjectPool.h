#pragma once
// A pool of reusable objects: Spawn hands out the oldest free object (first
// in, first out) or makes a new one when none is free; Recycle takes an
// object back. The capacity is only the number made at the start; there is
// no upper bound, and recycling never destroys anything.
//
// Recycling an object the pool does not own, or one that is already free,
// logs a warning and changes nothing, so no object is ever handed to two
// users at once.
#include <deque>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

#include "framework/extensions/ArgumentErrors.h"
#include "framework/pool/IObjectPool.h"
#include "platform/Log.h"

namespace ZEL::ObjectPool {

namespace detail {
template <class T>
std::string ItemText(const T* item) {
  if (item == nullptr) return {};
  if constexpr (requires(std::ostream& os) { os << *item; }) {
    std::ostringstream os;
    os << *item;
    return os.str();
  } else if constexpr (requires { item->name(); }) {
    return item->name();
  } else {
    return typeid(*item).name();
  }
}
}  // namespace detail

template <class T>
class ObjectPool : public IObjectPool {
 public:
  using Factory = std::function<std::shared_ptr<T>()>;

  // Makes `capacity` objects with the factory at once.
  ObjectPool(Factory createFunc, int capacity) : _createFunc(std::move(createFunc)) {
    if (!_createFunc) throw Core::Extensions::ArgumentNullError("createFunc");
    if (capacity > 0) _dict.reserve(static_cast<std::size_t>(capacity));
    WarmPool(capacity);
  }
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  int TotalCount() const override { return static_cast<int>(_dict.size()); }
  int UsedCount() const override { return TotalCount() - static_cast<int>(_inactiveQueue.size()); }

  // Makes new free objects until the pool owns `capacity`.
  void WarmPool(int capacity) {
    for (int i = TotalCount(); i < capacity; ++i) _inactiveQueue.push_back(Create());
  }

  // The oldest free object, or a new one; marked used.
  std::shared_ptr<T> Spawn() {
    std::shared_ptr<ObjectContainer<T>> container;
    if (!_inactiveQueue.empty()) {
      container = std::move(_inactiveQueue.front());
      _inactiveQueue.pop_front();
    } else {
      container = Create();
    }
    container->Used = true;
    return container->Object;
  }

  // Takes the object back as free. False (with a warning) when the pool
  // does not own it or it is free already.
  bool Recycle(const std::shared_ptr<T>& item) {
    auto it = _dict.find(item.get());
    if (item == nullptr || it == _dict.end()) {
      Engine::Debug::LogWarning("This object pool does not contain the item provided: " + detail::ItemText(item.get()));
      return false;
    }
    if (!it->second->Used) {
      Engine::Debug::LogWarning("This object is already free in the pool: " + detail::ItemText(item.get()));
      return false;
    }
    it->second->Used = false;
    _inactiveQueue.push_back(it->second);
    return true;
  }

  // Forgets every object; objects handed out stay with their users.
  void Clear() {
    _inactiveQueue.clear();
    _dict.clear();
  }

  bool Contains(const T* item) const { return _dict.count(item) > 0; }

 private:
  std::shared_ptr<ObjectContainer<T>> Create() {
    auto container = std::make_shared<ObjectContainer<T>>();
    container->Object = _createFunc();
    if (container->Object == nullptr) throw std::logic_error("The pool's factory made no object.");
    if (!_dict.emplace(container->Object.get(), container).second)
      throw std::logic_error("The pool's factory returned an object the pool owns already.");
    return container;
  }

  Factory _createFunc;
  std::unordered_map<const T*, std::shared_ptr<ObjectContainer<T>>> _dict;
  std::deque<std::shared_ptr<ObjectContainer<T>>> _inactiveQueue;
};

}  // namespace ZEL::ObjectPool
