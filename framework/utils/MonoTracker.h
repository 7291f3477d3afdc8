#pragma once
// A component that tells its owner when it is destroyed, with the owner's key.
//
// The owner (the resource manager, an object pool) sets Key and adds its
// handler to OnDestroyed; when the tracker is destroyed (with its object or
// alone) the handlers run in the order added, each with the tracker. As with
// every component, the notice comes only if the tracker was ever awake, that
// is if its object was active at some point. A clone of a tracked object
// gets a fresh tracker: no key, no handlers (its owner tracks it anew).
#include <any>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace ZEL::Utils::Tracker {

class MonoTracker : public Engine::ComponentOf<MonoTracker> {
 public:
  using DestroyedHandlers = Engine::DelegateList<MonoTracker*>;

  MonoTracker() = default;
  MonoTracker(const MonoTracker& other);

  const std::any& Key() const { return _key; }
  void SetKey(std::any key) { _key = std::move(key); }
  DestroyedHandlers& OnDestroyed() { return _onDestroyed; }
  void SetOnDestroyed(DestroyedHandlers handlers) { _onDestroyed = std::move(handlers); }

 protected:
  void OnDestroy() override;

 private:
  std::any _key;
  DestroyedHandlers _onDestroyed;
};

}  // namespace ZEL::Utils::Tracker
