#pragma once
// A pool of reusable objects: Spawn hands out the oldest free object (first
// in, first out) or makes a new one when none is free; Recycle takes an
// object back. The capacity is only the number made at the start; there is
// no upper bound, and recycling never destroys anything.
//
// Recycling an object the pool does not own, or one that is already free,
// logs a warning and changes nothing, so no object is ever handed to two
// users at once.
//
// A pool of scene objects (T = Engine::SceneObject) parks its objects under
// a holder object "[ObjectPool] <typeName>" and puts a MonoTracker on each:
// an object destroyed by anyone (a scene load destroying the holder, a
// caller destroying a handed-out object) leaves the pool, so the pool never
// hands out a destroyed object.
#include <algorithm>
#include <any>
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
#include "framework/pool/ObjectPoolTracer.h"
#include "framework/utils/MonoTracker.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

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

  static constexpr bool kSceneObjects = std::is_same_v<T, Engine::SceneObject>;

  // Makes `capacity` objects with the factory at once. A scene-object pool
  // first makes its holder under `parent` (keeping its world placement).
  ObjectPool(Factory createFunc, int capacity, Engine::Transform* parent = nullptr, const std::string& typeName = {})
      : _createFunc(std::move(createFunc)) {
    if (!_createFunc) throw Core::Extensions::ArgumentNullError("createFunc");
    if (capacity > 0) _dict.reserve(static_cast<std::size_t>(capacity));
    if constexpr (kSceneObjects) {
      _holder = Engine::SceneObject::Create("[ObjectPool] " + typeName);
      if (parent != nullptr) _holder->transform()->SetParent(parent, true);
      auto* tracer = _holder->GetComponent<ObjectPoolTracer>();
      if (tracer == nullptr) tracer = _holder->AddComponent<ObjectPoolTracer>();
      tracer->SetPool(this);
    } else {
      (void)parent;
      (void)typeName;
    }
    WarmPool(capacity);
  }
  ~ObjectPool() override {
    if constexpr (kSceneObjects) {
      if (!Engine::IsNull(_holder))
        if (auto* tracer = _holder->GetComponent<ObjectPoolTracer>()) tracer->SetPool(nullptr);
    }
  }
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  // The holder's transform (scene-object pools), none once it is destroyed.
  Engine::Transform* Self() const { return Engine::IsNull(_holder) ? nullptr : _holder->transform(); }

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
    if constexpr (kSceneObjects) item->transform()->SetParent(Self(), true);
    return true;
  }

  // Destroys the holder with the free objects parked in it, then forgets
  // every object; objects handed out stay with their users.
  void Clear() {
    if constexpr (kSceneObjects) {
      if (!Engine::IsNull(_holder)) Engine::Object::Destroy(_holder.Get());
    }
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
    if constexpr (kSceneObjects) Track(container);
    return container;
  }

  void Track(const std::shared_ptr<ObjectContainer<T>>& container) {
    Engine::SceneObject& object = *container->Object;
    object.transform()->SetParent(Self(), true);
    auto* tracker = object.AddComponent<Utils::Tracker::MonoTracker>();
    tracker->SetKey(std::weak_ptr<ObjectContainer<T>>(container));
    std::weak_ptr<ObjectPool*> alive = _alive;
    tracker->OnDestroyed().Add([alive](Utils::Tracker::MonoTracker* t) {
      if (auto pool = alive.lock()) (*pool)->OnTrackedDestroyed(t);
    });
  }

  // A pooled object was destroyed by someone: it leaves the pool.
  void OnTrackedDestroyed(Utils::Tracker::MonoTracker* tracker) {
    const auto* key = std::any_cast<std::weak_ptr<ObjectContainer<T>>>(&tracker->Key());
    const auto container = key != nullptr ? key->lock() : nullptr;
    if (container == nullptr) return;
    auto it = _dict.find(container->Object.get());
    if (it == _dict.end() || it->second != container) return;
    std::erase(_inactiveQueue, container);
    if (!Engine::IsNull(container->Object)) Engine::Object::Destroy(container->Object.get());
    _dict.erase(it);
  }

  Factory _createFunc;
  std::shared_ptr<ObjectPool*> _alive = std::make_shared<ObjectPool*>(this);  // trackers hold it weakly
  Engine::Ref<Engine::SceneObject> _holder;
  std::unordered_map<const T*, std::shared_ptr<ObjectContainer<T>>> _dict;
  std::deque<std::shared_ptr<ObjectContainer<T>>> _inactiveQueue;
};

}  // namespace ZEL::ObjectPool
