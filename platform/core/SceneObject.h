#pragma once
// Scene objects: named, layered, activatable nodes of the scene tree, each
// with a transform and an ordered list of components.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace Engine {

class Scene;

// The layer-name table. Layer 5 is "UI".
class LayerMask {
 public:
  static int NameToLayer(std::string_view name);  // -1 when unknown
  static std::string LayerToName(int layer);      // "" when unnamed
  static void SetLayerName(int layer, std::string name);
  static int GetMask(std::string_view name) { int l = NameToLayer(name); return l < 0 ? 0 : 1 << l; }
};

class SceneObject final : public Object {
 public:
  // A new root object in the active scene.
  static std::shared_ptr<SceneObject> Create(std::string name = "New Game Object");
  // A new object in no scene (a template or asset); it runs no life cycle
  // until it (or a clone) is placed in a scene.
  static std::shared_ptr<SceneObject> CreateDetached(std::string name = "New Game Object");

  // Use Create or CreateDetached; the token keeps the constructor theirs.
  class Token {
    friend class SceneObject;
    friend class World;
    Token() = default;
  };
  SceneObject(Token, std::string name);
  ~SceneObject() override;

  Transform* transform() const { return _transform; }
  Scene* scene() const;

  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool value);

  int layer() const { return _layer; }
  void SetLayer(int layer) { _layer = layer; }
  const std::string& tag() const { return _tag; }
  void SetTag(std::string tag) { _tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return _tag == tag; }

  // Hierarchy (also offered through Transform).
  SceneObject* parent() const { return _parent; }
  const std::vector<std::shared_ptr<SceneObject>>& children() const { return _children; }
  void SetParent(SceneObject* parent, bool worldPositionStays = true);

  // Components.
  template <class T, class... A>
  T* AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_shared<T>(std::forward<A>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::shared_ptr<T> GetComponentShared() const {
    return Share(GetComponent<T>());
  }
  template <class T>
  bool TryGetComponent(T*& out) const {
    out = GetComponent<T>();
    return out != nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Self first, then children depth first in sibling order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& child : _children)
      if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  // Self first, then each ancestor.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const SceneObject* o = this; o != nullptr; o = o->_parent) {
      if (!includeInactive && !o->_activeInHierarchy) continue;
      if (auto* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const SceneObject* o = this; o != nullptr; o = o->_parent) {
      if (!includeInactive && !o->_activeInHierarchy) continue;
      for (auto* t : o->GetComponents<T>()) out.push_back(t);
    }
    return out;
  }
  const std::vector<std::shared_ptr<Component>>& components() const { return _components; }

  // The first active object of the name in the loaded scenes; a path "a/b"
  // starts at a root named "a". None when absent.
  static SceneObject* Find(std::string_view nameOrPath);

  // Full path from the root, "Root/Child/Leaf".
  std::string GetPath() const;

 private:
  friend class World;
  friend class Transform;
  friend class Scene;

  void Attach(std::shared_ptr<Component> c);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return;
    for (const auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (const auto& child : _children) child->CollectInChildren(out, includeInactive);
  }

  Transform* _transform = nullptr;  // always _components[0]
  std::vector<std::shared_ptr<Component>> _components;
  SceneObject* _parent = nullptr;
  std::vector<std::shared_ptr<SceneObject>> _children;
  Scene* _scene = nullptr;  // set on roots; children follow their root
  bool _activeSelf = true;
  bool _activeInHierarchy = false;
  int _layer = 0;
  std::string _tag = "Untagged";
};

// Clones an object tree with all components. References inside the tree
// point to the clone's objects; references outside stay. The clone's root is
// named after the original with "(Clone)" appended.
std::shared_ptr<SceneObject> Instantiate(const SceneObject& original, Transform* parent = nullptr,
                                         bool worldPositionStays = false);
std::shared_ptr<SceneObject> Instantiate(const SceneObject& original, const Vector3& position,
                                         const Quaternion& rotation, Transform* parent = nullptr);

// Marks a root object (or the root of the given object) to survive single
// scene loads.
void DontDestroyOnLoad(const Object* obj);

// The first active, enabled component of the type in the loaded scenes.
template <class T>
T* FindObjectOfType(bool includeInactive = false);

}  // namespace Engine

#include "platform/core/Scene.h"

namespace Engine {
template <class T>
T* FindObjectOfType(bool includeInactive) {
  for (Scene* scene : SceneManager::LoadedScenes())
    for (const auto& root : scene->GetRootObjects())
      for (T* t : root->GetComponentsInChildren<T>(includeInactive))
        if (includeInactive || t->isActiveAndEnabled()) return t;
  return nullptr;
}
}  // namespace Engine
