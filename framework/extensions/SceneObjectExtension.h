#pragma once
// Operations on a scene object: get or add a component, clone under a parent,
// switch on or off only when needed, layers through the subtree, destruction,
// keeping across scene loads.
#include <memory>
#include <stdexcept>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"
#include "platform/core/SceneObject.h"

namespace ZEL::Core::Extensions {

class SceneObjectExtension {
 public:
  // The object's T, added when it has none; none for a missing object.
  template <class T>
  static T* GetOrAddComponent(Engine::SceneObject* self) {
    if (Engine::IsNull(self)) return nullptr;
    if (T* t = self->GetComponent<T>()) return t;
    return self->AddComponent<T>();
  }
  // The object's own T, else the nearest ancestor's; none when none has one.
  template <class T>
  static T* FindInParents(Engine::SceneObject* self) {
    if (Engine::IsNull(self)) return nullptr;
    for (Engine::SceneObject* o = self; o != nullptr; o = o->parent())
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }

  // The object's transform when it is a layout rectangle, else none. A
  // missing object is an argument error.
  static Engine::RectTransform* GetRectTransform(const Engine::SceneObject* self);
  // Gets or adds the object's layout rectangle and stretches it over the
  // parent: anchors (0, 0)-(1, 1), both offsets zero.
  static Engine::RectTransform* ToStretchParent(Engine::SceneObject* self);

  // A clone (children and components) under `parent`, placed at the parent's
  // origin with identity rotation and unit scale. A missing object is an
  // argument error.
  static std::shared_ptr<Engine::SceneObject> InstantiateSelf(const Engine::SceneObject* self, Engine::Transform* parent);
  // Sets the object's own active flag only when it differs.
  static void CustomSetActive(Engine::SceneObject* self, bool active);
  // Sets the layer on the object and through its whole subtree.
  static void SetLayerRecursively(Engine::SceneObject* self, int layer);
  // How long the object's particle effects run: its own system's duration,
  // or longer for a non-looping system (its own or an active descendant's)
  // whose duration plus start delay is longer. 0 for a missing object.
  static float GetParticleSystemDuration(const Engine::SceneObject* self);
  // Destroys the object after `delay` seconds of game time (at the end of the
  // frame for 0).
  static void DestroySafe(Engine::SceneObject* self, float delay = 0.0f);
  // While the application is playing, keeps the object (its root) across
  // scene loads.
  static void DontDestroyOnLoad(Engine::SceneObject* self);
  static void DontDestroyOnLoad(Engine::Component* self);
};

}  // namespace ZEL::Core::Extensions
