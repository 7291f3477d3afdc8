#pragma once
// Events keyed by a name. A key is typed by its first registration: without
// an argument or with one argument of type T. Server replies are published
// on StringEventSystem::Global() under their message type's full name.
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "framework/event/EasyEvent.h"

namespace ZEL::Event {

class StringEventSystem {
 public:
  template <class T>
  using Handler = Engine::Delegate<void(const T&)>;

  // The process-wide bus (emptied when the world is reset).
  static StringEventSystem& Global();

  // Registering with another argument kind than the key's is an argument error.
  std::shared_ptr<IUnregister> Register(const std::string& key, Engine::Action onEvent) {
    return GetOrAdd<EasyEvent<>>(key).Register(std::move(onEvent));
  }
  template <class T>
  std::shared_ptr<IUnregister> Register(const std::string& key, Handler<T> onEvent) {
    return GetOrAdd<EasyEvent<const T&>>(key).Register(std::move(onEvent));
  }

  // Sends and removals of another kind than the key's do nothing.
  void Unregister(const std::string& key, const Engine::Action& onEvent) {
    if (auto* e = Find<EasyEvent<>>(key)) e->Unregister(onEvent);
  }
  template <class T>
  void Unregister(const std::string& key, const Handler<T>& onEvent) {
    if (auto* e = Find<EasyEvent<const T&>>(key)) e->Unregister(onEvent);
  }
  void Send(const std::string& key) {
    if (auto* e = Find<EasyEvent<>>(key)) e->Trigger();
  }
  template <class T>
  void Send(const std::string& key, const T& data) {
    if (auto* e = Find<EasyEvent<const T&>>(key)) e->Trigger(data);
  }
  void Clear() { _eventContainer.clear(); }

  static std::string KindMismatchMessage(const std::string& key);

 private:
  template <class E>
  E* Find(const std::string& key) const {
    auto it = _eventContainer.find(key);
    return it == _eventContainer.end() ? nullptr : dynamic_cast<E*>(it->second.get());
  }
  template <class E>
  E& GetOrAdd(const std::string& key) {
    auto& slot = _eventContainer[key];
    if (!slot) slot = std::make_shared<E>();
    auto* e = dynamic_cast<E*>(slot.get());
    if (e == nullptr) throw std::invalid_argument(KindMismatchMessage(key));
    return *e;
  }

  std::unordered_map<std::string, std::shared_ptr<IEasyEvent>> _eventContainer;
};

}  // namespace ZEL::Event
