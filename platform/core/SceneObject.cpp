// Scene objects: creation, active flags through the subtree, parenting,
// components, finding by path, cloning and keep-across-loads.
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <stdexcept>
#include <unordered_map>

#include "platform/core/Hierarchy.h"
#include "platform/core/ReferenceFields.h"
#include "platform/core/WorldState.h"

namespace Engine {

namespace {
// Atomic only because an object's last owner may let it go on another
// thread (a worker's task frame); the scene itself is the main thread's.
std::atomic<std::uint64_t> hierarchyVersion{1};
}  // namespace

// A cached look-up can store this number and is stale once it differs. Relaxed order is enough for
// that, as the counter publishes no other data.
std::uint64_t Hierarchy::Version() { return hierarchyVersion.load(std::memory_order_relaxed); }
void Hierarchy::Changed() { hierarchyVersion.fetch_add(1, std::memory_order_relaxed); }

// ---- the hierarchy in the world ----

namespace {

// The snapshots each level of UpdateActive walks (hooks may add or remove
// components and children meanwhile), kept from one call to the next so that
// showing and hiding objects allocates nothing once they have grown. A deque:
// deeper levels are added without moving the ones in use.
struct ActiveSnapshot {
  std::vector<std::shared_ptr<Component>> components;
  std::vector<std::shared_ptr<SceneObject>> children;
};
std::deque<ActiveSnapshot>& ActiveSnapshots() {
  static std::deque<ActiveSnapshot> snapshots;
  return snapshots;
}
// Index of the next free snapshot. A parent's walk uses 0, its child's 1 and a grandchild's 2;
// siblings reuse the same one in turn.
std::size_t g_activeDepth = 0;

// Claims one snapshot for one running UpdateActive call and gives it back on every way out,
// exceptions included. Levels must end in the reverse order of their start, which holding them as
// locals ensures.
class ActiveLevel {
 public:
  ActiveLevel() {
    auto& all = ActiveSnapshots();
    if (g_activeDepth >= all.size()) all.emplace_back();
    _snapshot = &all[g_activeDepth++];
  }
  ~ActiveLevel() {
    // Clearing drops the strong references but keeps the capacity. The depth goes down only
    // afterwards: letting go of a last reference can run destructors, and an UpdateActive started
    // from there must not take the vectors being cleared.
    _snapshot->components.clear();
    _snapshot->children.clear();
    --g_activeDepth;
  }
  ActiveLevel(const ActiveLevel&) = delete;
  ActiveLevel& operator=(const ActiveLevel&) = delete;
  ActiveSnapshot& operator*() const { return *_snapshot; }

 private:
  ActiveSnapshot* _snapshot;
};

}  // namespace

// Brings the subtree's active-in-hierarchy flags up to date, running the
// life cycle of components whose state flips.
void World::UpdateActive(SceneObject* o, bool parentActive) {
  const bool now = o->_activeSelf && parentActive && !o->_dying;
  // The children's flags derive from this one, so when it does not change the walk can stop here.
  // Hiding an object below an already hidden parent ends at this line.
  if (now == o->_activeInHierarchy) return;
  // Set before the hooks run, so that they see the new state and a nested call compares against
  // it.
  o->_activeInHierarchy = now;
  const ActiveLevel level;
  auto& components = (*level).components;
  components.assign(o->_components.begin(), o->_components.end());
  for (auto& c : components) {
    // An earlier hook in this loop may have destroyed the component or taken it off the object
    // after the snapshot was made.
    if (c->IsDestroyed() || c->_owner != o) continue;
    // The nested call has already walked the components with the newer state; going on would apply
    // the outdated one to the rest.
    if (o->_activeInHierarchy != now) break;  // a hook flipped the object again
    if (now) {
      Activate(c.get());
    } else {
      Disable(c.get());
    }
  }
  auto& children = (*level).children;
  children.assign(o->_children.begin(), o->_children.end());
  // Hands down the current flag, not the value computed at the start, so children follow the
  // latest state if a hook flipped it. A child that was moved away meanwhile is left to its new
  // parent.
  for (auto& child : children)
    if (child->_parent == o) UpdateActive(child.get(), o->_activeInHierarchy);
}

void World::Refresh(SceneObject* o) {
  // For a root, being in a scene counts as having an active parent. A detached object has neither
  // parent nor scene, so it stays inactive and runs no life cycle.
  const bool parentActive = o->_parent != nullptr ? o->_parent->_activeInHierarchy : o->_scene != nullptr;
  UpdateActive(o, parentActive);
}

// Takes the object out of its parent's or scene's list but leaves its own parent and scene links
// as they are; the caller must set those. The caller also needs its own strong reference, since
// the list may have held the last one.
void World::RemoveFromContainer(SceneObject* o) {
  auto self = std::static_pointer_cast<SceneObject>(o->shared_from_this());
  if (o->_parent != nullptr) {
    auto& siblings = o->_parent->_children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), self));
  } else if (o->_scene != nullptr) {
    auto& roots = o->_scene->_roots;
    auto it = std::find(roots.begin(), roots.end(), self);
    if (it != roots.end()) roots.erase(it);
  }
}

void World::NotifyChildrenChanged(SceneObject* parent) {
  if (parent == nullptr || parent->_dying) return;
  // Walks a copy, because a hook may add or remove components.
  auto components = parent->_components;
  for (auto& c : components)
    if (!c->IsDestroyed()) Guard(c.get(), [&] { c->OnTransformChildrenChanged(); });
}

void World::SetParent(SceneObject* o, SceneObject* parent, bool worldPositionStays) {
  if (o->_destroyed || o->_dying) return;
  if (parent == o->_parent) return;
  Hierarchy::Changed();
  // The walk starts at the new parent itself, so it catches both an object put under itself and
  // one put under its descendant.
  for (SceneObject* p = parent; p != nullptr; p = p->_parent) {
    if (p == o) {
      Debug::LogError("Cannot make '" + o->name() + "' a child of itself or of its own descendant.", o);
      return;
    }
  }
  if (parent != nullptr && (parent->_destroyed || parent->_dying)) return;
  Transform* tr = o->_transform;
  // World values depend on the old chain of parents, so they are read before the object is
  // unlinked.
  const Vector3 pos = tr->position();
  const Quaternion rot = tr->rotation();
  const Vector3 scale = tr->lossyScale();

  // Read while still linked, since only the root knows the scene. A child set free becomes a root
  // of the scene it was in; in a detached tree this is null, and the object then has no container
  // and lives only through its other owners.
  Scene* scene = o->scene();
  auto self = std::static_pointer_cast<SceneObject>(o->shared_from_this());
  SceneObject* oldParent = o->_parent;
  RemoveFromContainer(o);
  o->_parent = nullptr;
  o->_scene = nullptr;
  if (parent != nullptr) {
    parent->_children.push_back(self);
    o->_parent = parent;
  } else if (scene != nullptr) {
    scene->_roots.push_back(self);
    o->_scene = scene;
  }
  if (worldPositionStays) {
    tr->SetPosition(pos);
    tr->SetRotation(rot);
    const Vector3 ps = parent != nullptr ? parent->_transform->lossyScale() : Vector3{1, 1, 1};
    // The local scale is the old world scale divided by the new parent's: 6 under a parent of 2
    // gives 3. On an axis where the parent's scale is 0, the world value is taken undivided, which
    // avoids an infinite or undefined result.
    const auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    tr->SetLocalScale(Vector3{div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)});
  }
  NotifyParentChanged(o);
  NotifyChildrenChanged(oldParent);
  NotifyChildrenChanged(parent);
  // Comes last, so components that switch on or off here already have their new place and have
  // been told of it.
  Refresh(o);
}

// Goes through the whole subtree, each object's components before its children, because a new
// ancestor concerns every descendant too. Both lists are copied as hooks may change them.
void World::NotifyParentChanged(SceneObject* o) {
  auto components = o->_components;
  for (auto& c : components)
    if (!c->IsDestroyed()) Guard(c.get(), [&] { c->OnTransformParentChanged(); });
  auto children = o->_children;
  for (auto& child : children) NotifyParentChanged(child.get());
}

void World::Attach(SceneObject* o, std::shared_ptr<Component> c) {
  if (o->_destroyed || o->_dying) throw std::logic_error("cannot add a component to a destroyed object");
  Hierarchy::Changed();
  c->_owner = o;
  if (auto* t = dynamic_cast<Transform*>(c.get())) {
    // A transform of another kind replaces the current one. It takes the
    // old one's local values once it is in place, so that it can lay out
    // the children it now parents.
    auto old = o->_components.front();
    o->_components.front() = c;
    o->_transform = t;
    t->CopyLocalFrom(static_cast<const Transform&>(*old));
    LeaveLists(old.get());
    old->_destroyed = true;
    old->_owner = nullptr;
    // The graveyard keeps the replaced transform in memory, so a raw pointer to it can still be
    // asked whether it is destroyed.
    graveyard.push_back(old);
  } else {
    o->_components.push_back(c);
  }
  // Refresh would not reach the new component: the object's flag does not change, so UpdateActive
  // would return at once.
  if (o->_activeInHierarchy) Activate(c.get());
}

void World::KeepAcrossLoads(SceneObject* root) {
  if (root->_scene == keepScene.get() || root->_scene == nullptr) return;  // a detached template stays an asset
  auto self = std::static_pointer_cast<SceneObject>(root->shared_from_this());
  RemoveFromContainer(root);
  // No Refresh is needed, as a root that moves from one scene to another keeps its active state.
  keepScene->_roots.push_back(self);
  root->_scene = keepScene.get();
}

// ---- cloning ----

std::shared_ptr<SceneObject> World::CloneTree(const SceneObject& src, std::unordered_map<const Object*, std::shared_ptr<Object>>& map,
                                       std::vector<Component*>& clones) {
  auto o = std::make_shared<SceneObject>(SceneObject::Token{}, src.name());
  // The own flag is copied but not the active-in-hierarchy one, so the clone starts inactive and
  // no hook runs until it is placed and refreshed.
  o->_activeSelf = src._activeSelf;
  o->_layer = src._layer;
  o->_tag = src._tag;
  // Objects and components both enter the map from original to clone. References are remapped only
  // after the whole tree is copied, since one may point to a node that is cloned later.
  map[&src] = o;
  for (const auto& c : src._components) {
    auto copy = c->CloneComponent();
    copy->_owner = o.get();
    map[c.get()] = copy;
    clones.push_back(copy.get());
    o->_components.push_back(copy);
  }
  // Copying the components in order keeps the transform first, which this cast depends on.
  o->_transform = static_cast<Transform*>(o->_components.front().get());
  for (const auto& child : src._children) {
    auto cc = CloneTree(*child, map, clones);
    cc->_parent = o.get();
    o->_children.push_back(cc);
  }
  return o;
}

std::shared_ptr<SceneObject> World::Instantiate(const SceneObject& original, Transform* parent, bool worldPositionStays,
                                         const Vector3* position, const Quaternion* rotation) {
  if (original._destroyed) throw std::invalid_argument("The Object you want to instantiate is null.");
  std::unordered_map<const Object*, std::shared_ptr<Object>> map;
  std::vector<Component*> clones;
  auto root = CloneTree(original, map, clones);
  root->SetName(original.name() + "(Clone)");
  Hierarchy::Changed();

  class Remap final : public ReferenceVisitor {
   public:
    explicit Remap(std::unordered_map<const Object*, std::shared_ptr<Object>>& m) : _map(m) {}
    std::shared_ptr<Object> Map(const std::shared_ptr<Object>& ref) override {
      auto it = _map.find(ref.get());
      // What is not in the map lies outside the cloned tree, or is null, and is returned
      // unchanged.
      return it == _map.end() ? ref : it->second;
    }

   private:
    std::unordered_map<const Object*, std::shared_ptr<Object>>& _map;
  } remap(map);
  for (Component* c : clones) {
    c->VisitReferences(remap);
    ReferenceFields::VisitDeclared(*c, remap);
  }

  // Place: world values of the original are kept when asked; an explicit
  // position and rotation are world values.
  Transform* tr = root->_transform;
  const Vector3 wpos = original._transform->position();
  const Quaternion wrot = original._transform->rotation();
  SceneObject* parentObject = parent != nullptr ? parent->sceneObject() : nullptr;
  if (parentObject != nullptr) {
    parentObject->_children.push_back(root);
    root->_parent = parentObject;
  } else {
    // Without a parent the clone becomes a root of the active scene, whichever scene the original
    // is in.
    ActiveScene()->_roots.push_back(root);
    root->_scene = ActiveScene();
  }
  // Position and rotation come as a pair: both are given or neither, and only the position is
  // tested. Without them, and unless world values are to stay under a parent, the transform keeps
  // what cloning gave it.
  if (position != nullptr) {
    tr->SetPosition(*position);
    tr->SetRotation(*rotation);
  } else if (worldPositionStays && parentObject != nullptr) {
    tr->SetPosition(wpos);
    tr->SetRotation(wrot);
  }
  // The clone's transform learns its new parent (a rect transform lays
  // itself out in the parent's rect).
  if (parentObject != nullptr) Guard(tr, [&] { static_cast<Component*>(tr)->OnTransformParentChanged(); });
  NotifyChildrenChanged(parentObject);
  // The life cycle starts only here, when references are remapped and the clone has its final
  // parent and place.
  Refresh(root.get());
  return root;
}

// ---- SceneObject ----

SceneObject::SceneObject(Token, std::string name) : Object(std::move(name)) {}
// Look-ups keyed by an object's address must not outlive it.
SceneObject::~SceneObject() { Hierarchy::Changed(); }

std::shared_ptr<SceneObject> SceneObject::CreateDetached(std::string name) {
  auto o = std::make_shared<SceneObject>(Token{}, std::move(name));
  auto t = std::make_shared<Transform>();
  // Linked by hand rather than through Attach, which expects a first component to replace when it
  // is given a transform.
  t->_owner = o.get();
  o->_transform = t.get();
  o->_components.push_back(std::move(t));
  return o;
}

std::shared_ptr<SceneObject> SceneObject::Create(std::string name) {
  auto o = CreateDetached(std::move(name));
  auto& w = World::Get();
  Scene* scene = w.ActiveScene();
  scene->_roots.push_back(o);
  o->_scene = scene;
  w.Refresh(o.get());
  return o;
}

Scene* SceneObject::scene() const {
  const SceneObject* o = this;
  while (o->_parent != nullptr) o = o->_parent;
  return o->_scene;
}

void SceneObject::SetActive(bool value) {
  if (_activeSelf == value) return;
  _activeSelf = value;
  // A destroyed object still records the flag but runs no life cycle.
  if (!IsDestroyed()) World::Get().Refresh(this);
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
  World::Get().SetParent(this, parent, worldPositionStays);
}

void SceneObject::Attach(std::shared_ptr<Component> c) { World::Get().Attach(this, std::move(c)); }

SceneObject* SceneObject::Find(std::string_view path) {
  if (path.empty()) return nullptr;
  const auto slash = path.find('/');
  // For "a/b/c" the head is "a" and "b/c" is left for the transform's own search. Without a slash
  // the head is the whole text.
  const std::string_view head = path.substr(0, slash);
  // Depth first, the object before its children. An inactive object ends the search of its branch,
  // as nothing below it can be active.
  std::function<SceneObject*(SceneObject*)> search = [&](SceneObject* o) -> SceneObject* {
    if (!o->activeInHierarchy()) return nullptr;
    if (o->name() == head) return o;
    for (auto& child : o->_children)
      if (auto* hit = search(child.get())) return hit;
    return nullptr;
  };
  for (Scene* s : SceneManager::LoadedScenes()) {
    for (auto& root : s->GetRootObjects()) {
      if (slash == std::string_view::npos) {
        if (auto* hit = search(root.get())) return hit;
      } else if (root->activeInHierarchy() && root->name() == head) {
        Transform* t = root->transform()->Find(path.substr(slash + 1));
        // A missing or inactive target does not end the search: another root of the same name, in
        // this scene or a later one, may hold the path.
        if (t != nullptr && t->sceneObject()->activeInHierarchy()) return t->sceneObject();
      }
    }
  }
  return nullptr;
}

std::string SceneObject::GetPath() const {
  std::string path = name();
  // Grows from the leaf upwards: "Leaf", "Child/Leaf", "Root/Child/Leaf".
  for (const SceneObject* p = _parent; p != nullptr; p = p->_parent) path = p->name() + "/" + path;
  return path;
}

// ---- Instantiate and keep-across-loads ----

std::shared_ptr<SceneObject> Instantiate(const SceneObject& original, Transform* parent, bool worldPositionStays) {
  return World::Get().Instantiate(original, parent, worldPositionStays, nullptr, nullptr);
}

std::shared_ptr<SceneObject> Instantiate(const SceneObject& original, const Vector3& position,
                                         const Quaternion& rotation, Transform* parent) {
  return World::Get().Instantiate(original, parent, false, &position, &rotation);
}

void DontDestroyOnLoad(const Object* obj) {
  if (IsNull(obj)) return;
  const SceneObject* o = dynamic_cast<const SceneObject*>(obj);
  if (o == nullptr) {
    // A component stands for the object it sits on; any other kind of engine object is ignored.
    if (auto* c = dynamic_cast<const Component*>(obj)) o = c->sceneObject();
  }
  if (o == nullptr) return;
  while (o->parent() != nullptr) o = o->parent();
  World::Get().KeepAcrossLoads(const_cast<SceneObject*>(o));
}

}  // namespace Engine
