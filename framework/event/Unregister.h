#pragma once
// Unregister handles: every event registration returns one; Unregister()
// removes that registration once. Handles are shared objects
// (std::shared_ptr<IUnregister>); collect them in an IUnregisterList or tie
// them to a scene object's destruction.
#include <memory>
#include <vector>

#include "platform/core/Delegate.h"

namespace Engine {
class SceneObject;
}

namespace ZEL::Event {

class IUnregister {
 public:
  virtual ~IUnregister() = default;
  virtual void Unregister() = 0;
};

// A handle that runs a callback on its first Unregister(); later calls do
// nothing.
class CustomUnregister final : public IUnregister {
 public:
  explicit CustomUnregister(Engine::Action onUnregister) : _onUnregister(std::move(onUnregister)) {}
  void Unregister() override {
    Engine::Action callback = std::move(_onUnregister);
    _onUnregister = nullptr;
    if (callback) callback();
  }

 private:
  Engine::Action _onUnregister;
};

// Whoever collects handles to release them together.
class IUnregisterList {
 public:
  virtual ~IUnregisterList() = default;
  virtual std::vector<std::shared_ptr<IUnregister>>& UnregisterList() = 0;
};

class UnregisterListExtension {
 public:
  // Appends the handle to the list; returns the handle.
  static const std::shared_ptr<IUnregister>& AddToUnregisterList(const std::shared_ptr<IUnregister>& self,
                                                                 IUnregisterList& unregisterList);
  // Unregisters every handle of the list in list order, then empties it.
  static void UnregisterAll(IUnregisterList& self);
};

class UnregisterExtension {
 public:
  // Unregisters the handle when the scene object is destroyed (through the
  // object's UnregisterOnDestroyTrigger, added when absent). A missing
  // object is an argument error. Returns the handle.
  static const std::shared_ptr<IUnregister>& UnregisterWhenSceneObjectDestroyed(const std::shared_ptr<IUnregister>& self,
                                                                                Engine::SceneObject* sceneObject);
};

}  // namespace ZEL::Event

namespace ZEL::Core {
namespace Event = ::ZEL::Event;
}
