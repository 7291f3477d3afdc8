#pragma once
// A handle to an engine object that the holder does not own: a reference set
// from a view template, a cached component, the target of an event, a
// singleton's instance. Owning stays std::shared_ptr (the scene owns its
// roots, an object its children and components).
//
//   Ref<Button> button = GetComponent<Button>();
//   if (Button* b = button.Get()) b->onClick().Invoke();   // none once destroyed
//   if (button) button->SetInteractable(false);
//
// The handle holds the object weakly, so a child that refers to an ancestor
// forms no cycle and a stale handle keeps no memory alive. Get() gives the
// object, or none once it is destroyed (IsNull) or released. `->` and `*`
// reach the object as long as it exists (a destroyed object stays in memory
// to the end of the frame in which it was destroyed, so a call that runs
// during the destruction still reaches it) and throw std::logic_error when
// there is none: test with Get() or `if (ref)` first. Two handles are equal
// when they were made from the same object, also once it is gone; `ref ==
// nullptr` asks whether Get() gives none. Main thread only, like the objects.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <type_traits>

#include "platform/core/Object.h"

namespace Engine {

class ReferenceVisitor;

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  // From a raw pointer to an engine object (every engine object is held by
  // a shared pointer, which the handle follows; one that is not counts as
  // gone).
  Ref(T* object) : _raw(object) {
    if (object != nullptr)
      _object = std::static_pointer_cast<T>(
          std::const_pointer_cast<Object>(static_cast<const Object*>(object)->weak_from_this().lock()));
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const std::shared_ptr<U>& object) : _object(object), _raw(object.get()) {}
  template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
  Ref(const Ref<U>& other) : _object(other._object), _raw(other._raw) {}

  // The object, or none once it is destroyed or released.
  T* Get() const {
    if (_raw == nullptr || _object.expired()) return nullptr;
    return static_cast<const Object*>(_raw)->IsDestroyed() ? nullptr : _raw;
  }
  // A strong reference for a call that may release the object; none once
  // the object is destroyed.
  std::shared_ptr<T> Lock() const { return Get() != nullptr ? _object.lock() : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return Reached(); }
  T& operator*() const { return *Reached(); }
  void Reset() { *this = Ref(); }

  friend bool operator==(const Ref& a, const Ref& b) {
    return !a._object.owner_before(b._object) && !b._object.owner_before(a._object) && a._raw == b._raw;
  }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

 private:
  template <class U>
  friend class Ref;
  friend class ReferenceVisitor;

  T* Reached() const {
    if (_raw == nullptr || _object.expired()) throw std::logic_error("the reference has no object");
    return _raw;
  }

  std::weak_ptr<T> _object;
  T* _raw = nullptr;
};

template <class T>
bool IsNull(const Ref<T>& o) {
  return o.Get() == nullptr;
}

}  // namespace Engine
