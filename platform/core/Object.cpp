// Objects: ids and destruction, deferred to the end of the frame or due
// after a delay, or at once.
#include "platform/core/Object.h"

#include <algorithm>
#include <limits>

#include "platform/core/Hierarchy.h"
#include "platform/core/WorldState.h"

namespace Engine {

Object::Object() : _instanceId(World::Get().nextInstanceId++) {}
Object::Object(std::string name) : _name(std::move(name)), _instanceId(World::Get().nextInstanceId++) {}
// The shared-ownership base starts empty rather than copied, so the copy gets an owner of its own.
// Both destruction flags keep their false defaults.
Object::Object(const Object& other)
    : std::enable_shared_from_this<Object>(), _name(other._name), _instanceId(World::Get().nextInstanceId++) {}

void Object::Destroy(const Object* obj, float delay) {
  if (IsNull(obj)) return;
  auto& w = World::Get();
  // Without a delay the due time is minus infinity, so the next ProcessDestroys takes it whatever
  // the clock says. At game time 10 a delay of 2 gives 12.
  const float due = delay > 0 ? static_cast<float>(w.time.time) + delay : -std::numeric_limits<float>::infinity();
  // The object must already be owned by a shared pointer, or shared_from_this throws.
  w.pendingDestroy.push_back({std::const_pointer_cast<Object>(obj->shared_from_this()), due});
}

void Object::DestroyImmediate(const Object* obj) { World::Get().DestroyNow(obj); }

// ---- destruction ----

void World::CallOnDestroy(SceneObject* o) {
  // Copied because an OnDestroy may destroy a sibling component, which erases it from the original
  // list.
  auto components = o->_components;
  for (auto& c : components) {
    if (c->IsDestroyed()) continue;
    // A component that never awoke gets no OnDestroy.
    if (c->_awake) Guard(c.get(), [&] { c->OnDestroy(); });
  }
  auto children = o->_children;
  for (auto& child : children) CallOnDestroy(child.get());
}

void World::Bury(SceneObject* o) {
  for (auto& child : o->_children) Bury(child.get());
  for (auto& c : o->_components) {
    LeaveLists(c.get());
    c->_inLists = false;
    c->_destroyed = true;
    c->_owner = nullptr;
    // The graveyard takes shared ownership before the links below are cut, which keeps raw
    // pointers valid until it is cleared.
    graveyard.push_back(c);
  }
  o->_destroyed = true;
  graveyard.push_back(o->shared_from_this());
  for (auto& child : o->_children) child->_parent = nullptr;
  o->_children.clear();
  o->_components.clear();
  o->_transform = nullptr;
}

void World::DestroyObject(SceneObject* o) {
  // Stops a second destruction, including one asked for by a callback of the first.
  if (o->_destroyed || o->_dying) return;
  // Leaving the parent or scene may drop the last owner while this method still needs the object.
  auto keep = o->shared_from_this();
  Hierarchy::Changed();
  // The whole subtree is marked before any callback runs, so destroying part of it from OnDisable
  // or OnDestroy does nothing. Components are not marked, so those can still be destroyed singly.
  MarkDying(o);
  UpdateActive(o, false);  // OnDisable through the subtree
  CallOnDestroy(o);
  // OnDisable and OnDestroy have run by now, with the tree still intact. The parent is saved
  // because the link is cut before it is notified.
  SceneObject* parent = o->_parent;
  RemoveFromContainer(o);
  o->_parent = nullptr;
  o->_scene = nullptr;
  Bury(o);
  NotifyChildrenChanged(parent);
}

void World::MarkDying(SceneObject* o) {
  o->_dying = true;
  for (auto& child : o->_children) MarkDying(child.get());
}

void World::DestroyComponent(Component* c) {
  if (c->_destroyed || c->_dying) return;
  SceneObject* o = c->_owner;
  // A transform goes only with its whole object, through Bury.
  if (o != nullptr && c == o->_transform) {
    Debug::LogError("Can't destroy Transform component of '" + o->name() +
                        "'. If you want to destroy the object, destroy the scene object instead.",
                    o);
    return;
  }
  auto keep = std::static_pointer_cast<Component>(c->shared_from_this());
  // Set before Disable, so a callback that destroys this component again returns at once.
  c->_dying = true;
  Disable(c);
  if (c->_awake) Guard(c, [&] { c->OnDestroy(); });
  LeaveLists(c);
  c->_destroyed = true;
  c->_owner = nullptr;
  Hierarchy::Changed();
  if (o != nullptr) {
    auto& comps = o->_components;
    auto it = std::find(comps.begin(), comps.end(), keep);
    if (it != comps.end()) comps.erase(it);
  }
  graveyard.push_back(keep);
}

void World::DestroyNow(const Object* obj) {
  if (IsNull(obj)) return;
  if (auto* o = dynamic_cast<const SceneObject*>(obj)) {
    DestroyObject(const_cast<SceneObject*>(o));
  } else if (auto* c = dynamic_cast<const Component*>(obj)) {
    DestroyComponent(const_cast<Component*>(c));
  } else {
    // Only the flag changes; memory stays with whoever holds the object, and IsNull now reports it
    // missing.
    const_cast<Object*>(obj)->_destroyed = true;  // an asset
  }
}

void World::DestroyScene(Scene* scene) {
  // DestroyObject takes each root out of its container, so the loop needs its own copy.
  auto roots = scene->_roots;
  for (auto& r : roots) DestroyObject(r.get());
  scene->_roots.clear();
  scene->_loaded = false;
}

void World::ProcessDestroys() {
  if (!pendingDestroy.empty()) {
    // Moved out so that an OnDestroy calling Destroy adds to a fresh list; such requests wait for
    // the next call.
    auto pending = std::move(pendingDestroy);
    pendingDestroy.clear();
    const float now = static_cast<float>(time.time);
    for (auto& p : pending) {
      auto obj = p.obj.lock();
      if (!obj || obj->IsDestroyed()) continue;
      if (p.due <= now) {
        DestroyNow(obj.get());
      } else {
        // Not due yet, so it is queued again with its original due time.
        pendingDestroy.push_back(p);
      }
    }
  }
  // Releases what was destroyed this frame; an object with no other owner is freed here.
  graveyard.clear();
}

}  // namespace Engine
