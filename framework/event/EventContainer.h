#pragma once
// Event objects keyed by their type.
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>

#include "framework/event/EasyEvent.h"
#include "framework/singleton/TypeName.h"

namespace ZEL::Event {

class EventContainer {
 public:
  // Creates and stores a new T; a T already stored is an argument error.
  template <class T>
  T& AddEvent() {
    auto [it, added] = _typeEvents.try_emplace(std::type_index(typeid(T)));
    if (!added)
      throw std::invalid_argument("An item with the same key has already been added. Key: " +
                                  Singleton::TypeFullName<T>());
    auto e = std::make_shared<T>();
    it->second = e;
    return *e;
  }
  // The stored T, or none.
  template <class T>
  T* GetEvent() const {
    auto it = _typeEvents.find(std::type_index(typeid(T)));
    return it == _typeEvents.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  template <class T>
  T& GetOrAddEvent() {
    if (T* e = GetEvent<T>()) return *e;
    return AddEvent<T>();
  }
  void Clear() { _typeEvents.clear(); }

  // The process-wide container (emptied when the world is reset).
  static EventContainer& Global();
  template <class T>
  static T* Get() {
    return Global().GetEvent<T>();
  }
  template <class T>
  static T& Register() {
    return Global().AddEvent<T>();
  }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<IEasyEvent>> _typeEvents;
};

}  // namespace ZEL::Event
