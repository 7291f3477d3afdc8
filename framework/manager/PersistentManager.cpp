/*
 * Creates the root object that survives scene loads and tracks its component in one static
 * reference.
 */
#include "framework/manager/PersistentManager.h"

#include "platform/core/FrameDriver.h"
#include "platform/core/SceneObject.h"

namespace ZEL::Manager {

Engine::Ref<PersistentManager> PersistentManager::_instance;

PersistentManager* PersistentManager::Instance() { return _instance.Get(); }

void PersistentManager::Init() {
  // A static local registers the reset hook once, however often Init runs.
  static const Engine::ResetHook reset([] { _instance.Reset(); });
  PersistentManager* current = _instance.Get();
  if (current != nullptr && !Engine::IsNull(current->sceneObject())) return;
  auto root = Engine::SceneObject::Create("PersistentRoot");
  Engine::DontDestroyOnLoad(root.get());
  _instance = root->AddComponent<PersistentManager>();
}

}  // namespace ZEL::Manager
