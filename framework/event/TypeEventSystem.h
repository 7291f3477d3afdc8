#pragma once
// Events keyed by their type. TypeEventSystem::Global() carries the game's
// events; an architecture owns a private one.
//
//   auto handle = TypeEventSystem::Global().Register<PlotChangeEvent>({this, &MainView::OnPlotChange});
//   TypeEventSystem::Global().Send(PlotChangeEvent{...});
//   handle->Unregister();
#include <memory>
#include <type_traits>

#include "framework/event/EventContainer.h"

namespace ZEL::Event {

class TypeEventSystem {
 public:
  template <class T>
  using Handler = Engine::Delegate<void(const T&)>;
  template <class T>
  using EventOf = EasyEvent<const T&>;

  // The process-wide bus (emptied when the world is reset).
  static TypeEventSystem& Global();

  template <class T>
  std::shared_ptr<IUnregister> Register(Handler<T> onEvent) {
    return _eventContainer.GetOrAddEvent<EventOf<T>>().Register(std::move(onEvent));
  }
  template <class T>
  void Unregister(const Handler<T>& onEvent) {
    if (auto* e = _eventContainer.GetEvent<EventOf<T>>()) e->Unregister(onEvent);
  }
  template <class T>
  void Send(const T& e) {
    if (auto* ev = _eventContainer.GetEvent<EventOf<T>>()) ev->Trigger(e);
  }
  // Sends a default-made T; none is made when T has no event.
  template <class T>
  void Send() {
    static_assert(std::is_default_constructible_v<T>);
    if (auto* ev = _eventContainer.GetEvent<EventOf<T>>()) ev->Trigger(T{});
  }
  void Clear() { _eventContainer.Clear(); }

 private:
  EventContainer _eventContainer;
};

// An object that handles one event type.
template <class T>
class ITypeEvent {
 public:
  virtual ~ITypeEvent() = default;
  virtual void Action(const T& e) = 0;
};

class TypeEventExtension {
 public:
  // Registers the object's Action on the global bus.
  template <class T>
  static std::shared_ptr<IUnregister> RegisterEvent(ITypeEvent<T>& self) {
    return TypeEventSystem::Global().Register<T>({&self, &ITypeEvent<T>::Action});
  }
  // Removes it again (a new, equal handler).
  template <class T>
  static void UnregisterEvent(ITypeEvent<T>& self) {
    TypeEventSystem::Global().Unregister<T>({&self, &ITypeEvent<T>::Action});
  }
};

}  // namespace ZEL::Event
