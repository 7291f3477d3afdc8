#pragma once
// A component that unregisters its handles when its scene object is
// destroyed. A clone starts with no handles of its own.
#include <memory>
#include <vector>

#include "framework/event/Unregister.h"
#include "platform/core/Component.h"

namespace ZEL::Event {

class UnregisterOnDestroyTrigger : public Engine::ComponentOf<UnregisterOnDestroyTrigger> {
 public:
  UnregisterOnDestroyTrigger() = default;
  UnregisterOnDestroyTrigger(const UnregisterOnDestroyTrigger& other) : ComponentOf(other) {}
  // Also releases the handles if the object was destroyed without ever
  // having been awake (it gets no OnDestroy then).
  ~UnregisterOnDestroyTrigger() override;

  // A handle added twice is held once.
  void AddUnregister(const std::shared_ptr<IUnregister>& unregister);
  void RemoveUnregister(const std::shared_ptr<IUnregister>& unregister);
  std::size_t Count() const { return _unregisters.size(); }

 protected:
  void OnDestroy() override;

 private:
  void UnregisterAll();
  std::vector<std::shared_ptr<IUnregister>> _unregisters;  // a set in insertion order
};

}  // namespace ZEL::Event
