/*
 * Lends out pooled copies of template scene objects and routes each one back when it is returned.
 * Two maps carry the state: one leads from a template to its pool, the other from a handed-out
 * object to the pool it came from, so Recycle needs no template. Both are keyed by raw address, so
 * each entry also keeps a Ref that tells whether the key still means the same object. The template
 * map owns the pools; the spawned map holds them weakly.
 */
#include "framework/pool/ObjectPoolManager.h"

namespace ZEL::ObjectPool {

void ObjectPoolManager::Start() { _transform = transform(); }

ObjectPoolManager::ScenePool* ObjectPoolManager::FindPool(const Engine::SceneObject* sceneTemplate) {
  auto it = _templatePools.find(sceneTemplate);
  if (it == _templatePools.end()) return nullptr;
  // The entry may be that of an earlier template at this address, long gone.
  if (it->second.sceneTemplate != Engine::Ref<Engine::SceneObject>(const_cast<Engine::SceneObject*>(sceneTemplate))) {
    _templatePools.erase(it);
    return nullptr;
  }
  return it->second.pool.get();
}

void ObjectPoolManager::WarmPool(const SceneObjectPtr& sceneTemplate, int size, SceneFactory createFunc) {
  if (sceneTemplate == nullptr) throw Core::Extensions::ArgumentNullError("sceneTemplate");
  // The size is a target total, not an addition: a pool owning 3 objects makes 2 more for size 5
  // and none for size 2.
  if (ScenePool* pool = FindPool(sceneTemplate.get())) {
    pool->WarmPool(size);
    return;
  }
  if (!createFunc) {
    createFunc = [sceneTemplate] { return Engine::Instantiate(*sceneTemplate); };
  }
  // Built before the map is touched, so a factory that throws leaves no entry behind.
  auto pool = std::make_shared<ScenePool>(std::move(createFunc), size, _transform, sceneTemplate->name());
  _templatePools[sceneTemplate.get()] = TemplateEntry{sceneTemplate, std::move(pool)};
}

ObjectPoolManager::SceneObjectPtr ObjectPoolManager::Spawn(const SceneObjectPtr& sceneTemplate,
                                                           Engine::Transform* parent) {
  return Spawn(sceneTemplate, Engine::Vector3(0, 0, 0), parent);
}

ObjectPoolManager::SceneObjectPtr ObjectPoolManager::Spawn(const SceneObjectPtr& sceneTemplate,
                                                           const Engine::Vector3& position,
                                                           Engine::Transform* parent) {
  return Spawn(sceneTemplate, position, Engine::Quaternion::identity, parent);
}

ObjectPoolManager::SceneObjectPtr ObjectPoolManager::Spawn(const SceneObjectPtr& sceneTemplate,
                                                           const Engine::Vector3& position,
                                                           const Engine::Quaternion& rotation,
                                                           Engine::Transform* parent) {
  if (sceneTemplate == nullptr) throw Core::Extensions::ArgumentNullError("sceneTemplate");
  // FindPool also drops a stale entry, so the at() below can only meet this template's own pool.
  if (FindPool(sceneTemplate.get()) == nullptr) WarmPool(sceneTemplate, 1);
  const TemplateEntry& entry = _templatePools.at(sceneTemplate.get());
  SceneObjectPtr obj = entry.pool->Spawn();
  obj->transform()->SetParent(parent, true);
  // Placed before activation, so a reused object, inactive since its Recycle, comes alive already
  // in position.
  obj->transform()->SetPositionAndRotation(position, rotation);
  obj->SetActive(true);
  _spawnedPools[obj.get()] = SpawnedEntry{obj, entry.pool};
  return obj;
}

void ObjectPoolManager::Recycle(const SceneObjectPtr& sceneObject) {
  if (sceneObject == nullptr) {
    Engine::Debug::LogWarning("No pool contains the object: ");
    return;
  }
  sceneObject->SetActive(false);
  auto it = _spawnedPools.find(sceneObject.get());
  if (it == _spawnedPools.end() || it->second.object != Engine::Ref<Engine::SceneObject>(sceneObject)) {
    Engine::Debug::LogWarning("No pool contains the object: " + sceneObject->name(), sceneObject.get());
    return;
  }
  auto pool = it->second.pool.lock();
  // Erased before the pool takes the object, so a second Recycle of it finds no entry and ends in
  // the warning above.
  _spawnedPools.erase(it);
  if (pool == nullptr) {
    Engine::Debug::LogWarning("This object pool does not contain the item provided: " + sceneObject->name(),
                              sceneObject.get());
    return;
  }
  pool->Recycle(sceneObject);
}

void ObjectPoolManager::RemovePool(const SceneObjectPtr& sceneTemplate) {
  if (sceneTemplate == nullptr) return;
  auto it = _templatePools.find(sceneTemplate.get());
  if (it == _templatePools.end()) return;
  // Clear destroys the holder with its free objects, which the pool's destructor alone would not
  // do. Objects still handed out survive, but their weak pool link expires.
  it->second.pool->Clear();
  _templatePools.erase(it);
}

}  // namespace ZEL::ObjectPool
