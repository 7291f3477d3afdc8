#pragma once
// A multicast event with any number of arguments: EasyEvent<>, EasyEvent<int>,
// EasyEvent<const PlotCfg&, bool>, ...
//
// Handlers run in registration order; a handler registered n times runs n
// times. Unregister removes the most recent equal registration (same method
// on the same object, see Engine::Delegate). Trigger runs over a snapshot:
// handlers added or removed while it runs take effect from the next Trigger.
// A handler that throws is logged and the rest still run.
#include <cstddef>
#include <memory>

#include "framework/event/Unregister.h"
#include "platform/core/Delegate.h"
#include "platform/core/Event.h"

namespace ZEL::Event {

// Marker base of every event object.
class IEasyEvent {
 public:
  virtual ~IEasyEvent() = default;
};

template <class... Args>
class EasyEvent : public IEasyEvent {
 public:
  using Handler = Engine::Delegate<void(Args...)>;

  EasyEvent() : _onTrigger(std::make_shared<Engine::DelegateList<Args...>>()) {}
  EasyEvent(const EasyEvent&) = delete;
  EasyEvent& operator=(const EasyEvent&) = delete;

  // Appends the handler; the handle removes this registration once. The
  // handle may outlive the event (it then does nothing).
  std::shared_ptr<IUnregister> Register(Handler onEvent) {
    _onTrigger->Add(onEvent);
    std::weak_ptr<Engine::DelegateList<Args...>> list = _onTrigger;
    return std::make_shared<CustomUnregister>([list, onEvent] {
      if (auto l = list.lock()) l->Remove(onEvent);
    });
  }
  // Removes the most recent registration equal to the handler, if any.
  void Unregister(const Handler& onEvent) { _onTrigger->Remove(onEvent); }
  void Trigger(Args... args) const { _onTrigger->Invoke(args...); }

  std::size_t Count() const { return _onTrigger->Count(); }
  void Clear() { _onTrigger->Clear(); }

 private:
  std::shared_ptr<Engine::DelegateList<Args...>> _onTrigger;
};

class EasyEventExtension {
 public:
  // The event as the given kind, or none when it is of another kind.
  template <class E>
  static E* As(IEasyEvent* self) {
    return dynamic_cast<E*>(self);
  }
};

}  // namespace ZEL::Event
