/*
 * Releases collected event registrations, either on request through a caller's list or when a
 * scene object goes away. Tying a handle to an object stores it in a trigger component there,
 * which keeps it until OnDestroy or the destructor runs. Both of those end in the same release,
 * which empties the component.
 */
#include "framework/event/Unregister.h"

#include <algorithm>
#include <stdexcept>

#include "framework/event/UnregisterOnDestroyTrigger.h"
#include "framework/extensions/ArgumentErrors.h"
#include "framework/extensions/SceneObjectExtension.h"
#include "platform/core/Log.h"

namespace ZEL::Event {

const std::shared_ptr<IUnregister>& UnregisterListExtension::AddToUnregisterList(const std::shared_ptr<IUnregister>& self,
                                                                                IUnregisterList& unregisterList) {
  unregisterList.UnregisterList().push_back(self);
  return self;
}

void UnregisterListExtension::UnregisterAll(IUnregisterList& self) {
  auto handles = self.UnregisterList();  // a handle's removal may touch the list
  for (const auto& h : handles)
    if (h) h->Unregister();
  self.UnregisterList().clear();
}

const std::shared_ptr<IUnregister>& UnregisterExtension::UnregisterWhenSceneObjectDestroyed(
    const std::shared_ptr<IUnregister>& self, Engine::SceneObject* sceneObject) {
  if (Engine::IsNull(sceneObject)) throw Core::Extensions::ArgumentNullError("sceneObject");
  Core::Extensions::SceneObjectExtension::GetOrAddComponent<UnregisterOnDestroyTrigger>(sceneObject)->AddUnregister(self);
  return self;
}

UnregisterOnDestroyTrigger::~UnregisterOnDestroyTrigger() { UnregisterAll(); }

void UnregisterOnDestroyTrigger::AddUnregister(const std::shared_ptr<IUnregister>& unregister) {
  // Nulls stop here, so the release loop can dereference entries unchecked.
  if (!unregister) return;
  // Compares pointers: two separate handles for one handler are both kept.
  if (std::find(_unregisters.begin(), _unregisters.end(), unregister) == _unregisters.end())
    _unregisters.push_back(unregister);
}

void UnregisterOnDestroyTrigger::RemoveUnregister(const std::shared_ptr<IUnregister>& unregister) {
  // Only forgets the handle, without calling its Unregister().
  std::erase(_unregisters, unregister);
}

void UnregisterOnDestroyTrigger::OnDestroy() { UnregisterAll(); }

void UnregisterOnDestroyTrigger::UnregisterAll() {
  // Emptying the member first lets callbacks add or remove handles without disturbing this loop,
  // and leaves the destructor nothing to repeat after OnDestroy.
  auto handles = std::move(_unregisters);
  _unregisters.clear();
  for (const auto& h : handles) {
    // Caught per handle, so one failure does not leave the later ones registered.
    try {
      h->Unregister();
    } catch (const std::exception& e) {
      Engine::Debug::LogException(e);
    }
  }
}

}  // namespace ZEL::Event
