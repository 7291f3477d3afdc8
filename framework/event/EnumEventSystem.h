#pragma once
// Events keyed by an enumeration value (stored as its integer). Handlers get
// the integer key and the arguments of the send.
#include <any>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "framework/event/EasyEvent.h"

namespace ZEL::Event {

using EnumEventArgs = std::vector<std::any>;

class EnumEventSystem {
 public:
  using Handler = Engine::Delegate<void(int, const EnumEventArgs&)>;
  using EventType = EasyEvent<int, const EnumEventArgs&>;

  // The process-wide bus (emptied when the world is reset).
  static EnumEventSystem& Global();

  template <class E>
  std::shared_ptr<IUnregister> Register(E key, Handler onEvent) {
    auto& slot = _eventContainer[ToInt(key)];
    if (!slot) slot = std::make_shared<EventType>();
    return slot->Register(std::move(onEvent));
  }
  template <class E>
  void Unregister(E key, const Handler& onEvent) {
    if (auto it = _eventContainer.find(ToInt(key)); it != _eventContainer.end()) it->second->Unregister(onEvent);
  }
  // Removes the key's whole event.
  template <class E>
  void Unregister(E key) {
    _eventContainer.erase(ToInt(key));
  }
  void UnregisterAll() { _eventContainer.clear(); }

  // Send(Key::A, 1, std::string("x")) passes {1, "x"}.
  template <class E, class... A>
  void Send(E key, A&&... args) {
    auto it = _eventContainer.find(ToInt(key));
    if (it == _eventContainer.end()) return;
    const EnumEventArgs list{std::any(std::forward<A>(args))...};
    it->second->Trigger(ToInt(key), list);
  }
  template <class E>
  void SendArgs(E key, const EnumEventArgs& args) {
    if (auto it = _eventContainer.find(ToInt(key)); it != _eventContainer.end()) it->second->Trigger(ToInt(key), args);
  }

 private:
  template <class E>
  static int ToInt(E key) {
    static_assert(std::is_enum_v<E> || std::is_integral_v<E>);
    return static_cast<int>(key);
  }
  std::unordered_map<int, std::shared_ptr<EventType>> _eventContainer;
};

}  // namespace ZEL::Event
