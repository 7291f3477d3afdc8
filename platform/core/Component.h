#pragma once
// Components: behaviour attached to a scene object.
//
// Life cycle, in the order the frame driver calls it:
//   Awake      when the component first exists on an active object
//   OnEnable   each time it becomes enabled on an active object
//   Start      once, in the update phase of the frame after it was first enabled
//   FixedUpdate, Update, LateUpdate   every frame while enabled and active
//   OnDisable  each time it stops being enabled or active
//   OnDestroy  when it is destroyed (only if it was awake)
// The base implementations of FixedUpdate, Update and LateUpdate are markers:
// the first time one runs, the component leaves that list for good. Override
// them to take part; never call the base versions.
//
// Copying: Instantiate clones a component with CloneComponent (the copy
// constructor, through ComponentOf<T>) and then remaps every reference the
// component names in VisitReferences (Ref fields, lists of them) that points
// inside the cloned tree.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace Engine {

class SceneObject;
class Transform;
class Component;

// Visits the engine-object references of a component (for cloning).
class ReferenceVisitor {
 public:
  virtual ~ReferenceVisitor() = default;
  // Returns the replacement for `ref`, or `ref` itself.
  virtual std::shared_ptr<Object> Map(const std::shared_ptr<Object>& ref) = 0;

  template <class T>
  void operator()(Ref<T>& ref) {
    auto strong = ref._object.lock();
    if (!strong) return;
    auto mapped = Map(std::static_pointer_cast<Object>(std::const_pointer_cast<std::remove_const_t<T>>(strong)));
    if (mapped.get() != static_cast<const Object*>(strong.get())) ref = Ref<T>(std::dynamic_pointer_cast<T>(mapped));
  }
  template <class T>
  void operator()(std::vector<T>& refs) {
    for (auto& r : refs) (*this)(r);
  }
};

class Component : public Object {
 public:
  ~Component() override;

  // The scene object this component is on (none once destroyed and detached).
  SceneObject* sceneObject() const { return _owner; }
  std::shared_ptr<SceneObject> GetSceneObject() const;
  Transform* transform() const;
  const std::string& name() const override;
  void SetName(std::string name) override;

  bool enabled() const { return _enabled; }
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const;

  // A new, unattached copy of this component (fields copied, life cycle fresh).
  virtual std::shared_ptr<Component> CloneComponent() const = 0;
  // Names every engine-object reference field, for remapping in clones.
  virtual void VisitReferences(ReferenceVisitor&) {}

 protected:
  Component() = default;
  Component(const Component& other) : Object(other), _enabled(other._enabled) {}

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate();
  virtual void Update();
  virtual void LateUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  // The parent of the object changed.
  virtual void OnTransformParentChanged() {}
  // Children were added, removed or reordered.
  virtual void OnTransformChildrenChanged() {}

 private:
  friend class World;
  friend class SceneObject;

  enum ListIndex { kFixed = 0, kUpdate = 1, kLate = 2, kListCount = 3 };

  SceneObject* _owner = nullptr;
  bool _enabled = true;
  bool _awake = false;
  bool _started = false;
  bool _startQueued = false;
  bool _inLists = false;
  unsigned char _listMask = 0b111;  // lists this component still takes part in
  int _slot[kListCount] = {-1, -1, -1};
};

// Base for concrete components: supplies CloneComponent from the copy
// constructor. `class Spinner : public ComponentOf<Spinner> { ... };`
template <class Derived, class Base = Component>
class ComponentOf : public Base {
 public:
  using Base::Base;
  std::shared_ptr<Component> CloneComponent() const override {
    return std::make_shared<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace Engine
