#include "framework/manager/PersistentManager.h"

#include "framework/singleton/SingletonCreator.h"
#include "platform/core/SceneObject.h"

namespace ZEL::Manager {

std::weak_ptr<PersistentManager> PersistentManager::_instance;

PersistentManager* PersistentManager::Instance() {
  auto s = _instance.lock();
  return Engine::IsNull(s) ? nullptr : s.get();
}

void PersistentManager::Init() {
  static const bool hooked = (Singleton::SingletonCreator::OnWorldReset([] { _instance.reset(); }), true);
  (void)hooked;
  auto current = _instance.lock();
  if (!Engine::IsNull(current) && !Engine::IsNull(current->sceneObject())) return;
  auto root = Engine::SceneObject::Create("PersistentRoot");
  Engine::DontDestroyOnLoad(root.get());
  _instance = Engine::Share(root->AddComponent<PersistentManager>());
}

}  // namespace ZEL::Manager
