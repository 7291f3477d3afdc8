#include "framework/manager/PersistentManager.h"

#include "platform/core/FrameDriver.h"
#include "platform/core/SceneObject.h"

namespace ZEL::Manager {

std::weak_ptr<PersistentManager> PersistentManager::_instance;

PersistentManager* PersistentManager::Instance() {
  auto s = _instance.lock();
  return Engine::IsNull(s) ? nullptr : s.get();
}

void PersistentManager::Init() {
  static const Engine::ResetHook reset([] { _instance.reset(); });
  auto current = _instance.lock();
  if (!Engine::IsNull(current) && !Engine::IsNull(current->sceneObject())) return;
  auto root = Engine::SceneObject::Create("PersistentRoot");
  Engine::DontDestroyOnLoad(root.get());
  _instance = Engine::Share(root->AddComponent<PersistentManager>());
}

}  // namespace ZEL::Manager
