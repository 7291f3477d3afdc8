#pragma once
// The process-wide pools: one pool of scene objects per template, and one
// pool of plain objects per type.
//
//   auto* pools = ObjectPoolManager::Instance();
//   auto number = pools->Spawn(numberTemplate, position, canvasTransform);
//   ...
//   pools->Recycle(number);            // inactive, back in its pool
//
//   auto request = pools->Spawn<RequestRecord>();
//   pools->Recycle(request);
//
// Scene-object pools hang their holders under the manager's own object (kept
// across scene loads) once the manager has started; a pool made before that
// puts its holder at the top level of the current scene. The plain pools are
// keyed by the type argument: an object recycled as its base type goes to
// the base type's pool.
#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "framework/pool/ObjectPool.h"
#include "framework/singleton/MonoSingleton.h"
#include "framework/singleton/TypeName.h"
#include "platform/math/Math.h"
#include "platform/core/SceneObject.h"

namespace ZEL::ObjectPool {

class ObjectPoolManager : public Singleton::MonoSingleton<ObjectPoolManager> {
 public:
  using SceneObjectPtr = std::shared_ptr<Engine::SceneObject>;
  using SceneFactory = std::function<SceneObjectPtr()>;
  using ScenePool = ObjectPool<Engine::SceneObject>;

  // Grows the template's pool to `size`; a new pool makes its objects with
  // createFunc, or by cloning the template when that is none (an existing
  // pool keeps its factory).
  void WarmPool(const SceneObjectPtr& sceneTemplate, int size, SceneFactory createFunc = nullptr);

  // An object of the template's pool (a new pool of one when there is none),
  // under `parent`, placed at the world position and rotation, active.
  SceneObjectPtr Spawn(const SceneObjectPtr& sceneTemplate, Engine::Transform* parent = nullptr);
  SceneObjectPtr Spawn(const SceneObjectPtr& sceneTemplate, const Engine::Vector3& position,
                       Engine::Transform* parent = nullptr);
  SceneObjectPtr Spawn(const SceneObjectPtr& sceneTemplate, const Engine::Vector3& position,
                       const Engine::Quaternion& rotation, Engine::Transform* parent = nullptr);

  // Makes the object inactive and gives it back to the pool it came from;
  // an object no pool handed out gets a warning and stays inactive where it is.
  void Recycle(const SceneObjectPtr& sceneObject);

  // Clears the template's pool and forgets it.
  void RemovePool(const SceneObjectPtr& sceneTemplate);

  // The template's pool, or none.
  ScenePool* FindPool(const Engine::SceneObject* sceneTemplate);

  // The pool of plain objects of type T; a new one (of one object) is made
  // with createFunc, an existing one keeps its own factory.
  template <class T>
  IObjectPool* GetPool(std::function<std::shared_ptr<T>()> createFunc) {
    return &TypePool<T>(std::move(createFunc));
  }
  template <class T>
  IObjectPool* GetPool() {
    return GetPool<T>([] { return std::make_shared<T>(); });
  }
  template <class T>
  std::shared_ptr<T> Spawn(std::function<std::shared_ptr<T>()> createFunc) {
    return TypePool<T>(std::move(createFunc)).Spawn();
  }
  template <class T>
  std::shared_ptr<T> Spawn() {
    return Spawn<T>([] { return std::make_shared<T>(); });
  }
  template <class T>
  void Recycle(const std::shared_ptr<T>& obj) {
    auto it = _typePools.find(std::type_index(typeid(T)));
    if (it == _typePools.end()) {
      Engine::Debug::LogWarning("No pool contains the object: " + detail::ItemText(obj.get()) + " (" +
                                Singleton::TypeFullName<T>() + ")");
      return;
    }
    static_cast<ObjectPool<T>*>(it->second.get())->Recycle(obj);
  }
  template <class T>
  void RemovePool() {
    auto it = _typePools.find(std::type_index(typeid(T)));
    if (it == _typePools.end()) return;
    static_cast<ObjectPool<T>*>(it->second.get())->Clear();
    _typePools.erase(it);
  }

 protected:
  void Start() override;

 private:
  template <class T>
  ObjectPool<T>& TypePool(std::function<std::shared_ptr<T>()> createFunc) {
    auto& slot = _typePools[std::type_index(typeid(T))];
    if (slot == nullptr) slot = std::make_shared<ObjectPool<T>>(std::move(createFunc), 1);
    return *static_cast<ObjectPool<T>*>(slot.get());
  }

  struct TemplateEntry {
    Engine::Ref<Engine::SceneObject> sceneTemplate;
    std::shared_ptr<ScenePool> pool;
  };
  struct SpawnedEntry {
    Engine::Ref<Engine::SceneObject> object;
    std::weak_ptr<ScenePool> pool;  // expired once the pool was removed
  };

  std::map<const Engine::SceneObject*, TemplateEntry> _templatePools;
  std::unordered_map<const Engine::SceneObject*, SpawnedEntry> _spawnedPools;
  std::map<std::type_index, std::shared_ptr<IObjectPool>> _typePools;
  Engine::Transform* _transform = nullptr;
};

}  // namespace ZEL::ObjectPool
