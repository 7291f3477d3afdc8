// The engine's world: scenes, the life cycle of objects and components, the
// update lists, destruction, cloning and the frame driver.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "platform/core/Application.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace Engine {

namespace {

struct Hook {
  std::uint64_t id;
  std::function<void()> fn;
  bool dead = false;
};

struct PendingDestroy {
  std::weak_ptr<Object> obj;
  float due;  // scaled time; -inf = end of this frame
};

// The clock values that Step advances. Running totals are doubles because they keep growing: near
// 100000 seconds adjacent floats lie about 0.008 apart, close to half a 60 fps frame.
struct TimeState {
  float deltaTime = 0, unscaledDeltaTime = 0;
  double time = 0, unscaledTime = 0, fixedTime = 0, realtime = 0;
  float fixedDeltaTime = 0.02f, maximumDeltaTime = 1.0f / 3.0f, timeScale = 1.0f;
  int frameCount = 0;
  bool inFixed = false;
};

// Runs a game callback and logs whatever it throws, so one failing hook cannot cut short the list
// walk, the destruction or the scene load that called it.
template <class F>
void Guard(const Object* context, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Debug::LogException(e, context);
  } catch (...) {
    Debug::LogError("unknown exception", context);
  }
}

}  // namespace

// The single instance behind the public classes below. Ownership runs downwards through shared
// pointers: a scene holds its roots, and an object holds its children and components. Upward links
// (_parent, _owner, _scene) and the update lists are raw pointers, so destruction must clear them
// before anything is freed. Destroyed objects rest in graveyard until the end of the frame for the
// same reason. A non-root has a null _scene and finds its scene through its topmost parent.
// Nothing here locks, so calls must come from one thread.
class World {
 public:
  static World& Get() {
    static World world;
    return world;
  }

  World() { NewDefaultScene(); }

  // ---- ids ----
  int nextInstanceId = 1;

  // ---- scenes ----
  std::vector<std::unique_ptr<Scene>> scenes;
  std::vector<std::unique_ptr<Scene>> retired;  // unloaded scenes
  std::unique_ptr<Scene> keepScene = std::make_unique<Scene>("DontDestroyOnLoad", -1);
  Scene* active = nullptr;
  int nextHandle = 1;
  std::unordered_map<std::string, SceneManager::Builder> builders;
  std::vector<Delegate<void(Scene*, LoadSceneMode)>> sceneLoaded;
  std::vector<Delegate<void(Scene*)>> sceneUnloaded;

  Scene* NewScene(const std::string& name) {
    scenes.push_back(std::make_unique<Scene>(name, nextHandle++));
    return scenes.back().get();
  }
  void NewDefaultScene() { active = NewScene("Untitled"); }
  Scene* ActiveScene() {
    if (active == nullptr) NewDefaultScene();
    return active;
  }

  // ---- update lists ----
  std::vector<Component*> lists[Component::kListCount];
  std::size_t tombstones[Component::kListCount] = {};
  std::vector<std::weak_ptr<Component>> pendingStart;

  // _listMask tells which lists a component wants and _slot its index in each, or a negative value
  // when absent. The slot test makes a repeated join harmless, so a component does not get two
  // slots in one list.
  void JoinLists(Component* c) {
    for (int i = 0; i < Component::kListCount; ++i) {
      if ((c->_listMask & (1 << i)) == 0 || c->_slot[i] >= 0) continue;
      c->_slot[i] = static_cast<int>(lists[i].size());
      lists[i].push_back(c);
    }
  }
  // Nulls the slot instead of erasing it, since a component may leave while RunList is walking
  // this very list, and an erase would shift later components past the loop index.
  void LeaveList(Component* c, int i) {
    if (c->_slot[i] < 0) return;
    lists[i][c->_slot[i]] = nullptr;
    c->_slot[i] = -1;
    ++tombstones[i];
  }
  void LeaveLists(Component* c) {
    for (int i = 0; i < Component::kListCount; ++i) LeaveList(c, i);
  }
  // Closes the gaps in order and rewrites each component's _slot. With slots A, null, C, C moves
  // from 2 to 1 and the list shrinks to two. It must not run during a walk of the same list, so
  // RunList calls it last.
  void Compact(int i) {
    if (tombstones[i] == 0) return;
    auto& list = lists[i];
    std::size_t w = 0;
    for (Component* c : list) {
      if (c == nullptr) continue;
      c->_slot[i] = static_cast<int>(w);
      list[w++] = c;
    }
    list.resize(w);
    tombstones[i] = 0;
  }
  void RunList(int i, void (Component::*hook)()) {
    // The length is fixed beforehand, so components that join during the pass wait for the next
    // one. Slots are read by index because a join may reallocate the vector.
    const std::size_t n = lists[i].size();
    for (std::size_t k = 0; k < n; ++k) {
      Component* c = lists[i][k];
      // A component enabled after this frame's RunStarts has had no Start yet and is passed over,
      // which keeps Start ahead of the first update.
      if (c == nullptr || !c->_started) continue;
      Guard(c, [&] { (c->*hook)(); });
    }
    Compact(i);
  }

  // ---- life cycle ----
  static bool InScene(const SceneObject* o) {
    while (o->_parent != nullptr) o = o->_parent;
    return o->_scene != nullptr;
  }

  // Joins the lists and queues Start before OnEnable runs, so an OnEnable that disables its own
  // component finds complete state to undo. _inLists keeps a repeated call from running OnEnable
  // twice, and _startQueued prevents a second queue entry when a component is toggled before its
  // first Start.
  void Enable(Component* c) {
    if (c->_inLists || c->IsDestroyed()) return;
    c->_inLists = true;
    JoinLists(c);
    if (!c->_started && !c->_startQueued) {
      c->_startQueued = true;
      pendingStart.push_back(std::static_pointer_cast<Component>(c->shared_from_this()));
    }
    Guard(c, [&] { c->OnEnable(); });
  }
  void Disable(Component* c) {
    if (!c->_inLists) return;
    c->_inLists = false;
    LeaveLists(c);
    Guard(c, [&] { c->OnDisable(); });
  }
  // Awake runs once in a component's life, even when the component is disabled, while OnEnable
  // needs _enabled as well.
  void Activate(Component* c) {
    if (!c->_awake) {
      c->_awake = true;
      Guard(c, [&] { c->Awake(); });
      // Awake is game code and may have destroyed the component or deactivated its object; going
      // on would enable something that should be off.
      if (c->IsDestroyed() || c->_owner == nullptr || !c->_owner->_activeInHierarchy) return;
    }
    if (c->_enabled) Enable(c);
  }

  // Brings the subtree's active-in-hierarchy flags up to date, running the
  // life cycle of components whose state flips.
  void UpdateActive(SceneObject* o, bool parentActive) {
    // The object's own flag and its parent's state must both be on. If the result is unchanged,
    // the subtree is already up to date and the walk stops.
    const bool now = o->_activeSelf && parentActive && !o->_dying;
    if (now == o->_activeInHierarchy) return;
    o->_activeInHierarchy = now;
    auto components = o->_components;  // snapshot: hooks may add or remove
    for (auto& c : components) {
      if (c->IsDestroyed() || c->_owner != o) continue;
      if (o->_activeInHierarchy != now) break;  // a hook flipped the object again
      if (now) {
        Activate(c.get());
      } else {
        Disable(c.get());
      }
    }
    auto children = o->_children;
    // Children that a hook moved elsewhere are skipped, and the flag is read again rather than
    // taken from now, since a hook may have changed it.
    for (auto& child : children)
      if (child->_parent == o) UpdateActive(child.get(), o->_activeInHierarchy);
  }
  void Refresh(SceneObject* o) {
    const bool parentActive = o->_parent != nullptr ? o->_parent->_activeInHierarchy : o->_scene != nullptr;
    UpdateActive(o, parentActive);
  }

  // ---- destruction ----
  std::vector<std::shared_ptr<Object>> graveyard;
  std::vector<PendingDestroy> pendingDestroy;

  // Only takes o out of the owning list; the caller must reset _parent and _scene. It must also
  // hold its own shared pointer, because the list may have had the last one.
  void RemoveFromContainer(SceneObject* o) {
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
  static void NotifyChildrenChanged(SceneObject* parent) {
    if (parent == nullptr || parent->_dying) return;
    auto components = parent->_components;
    for (auto& c : components)
      if (!c->IsDestroyed()) Guard(c.get(), [&] { c->OnTransformChildrenChanged(); });
  }

  // OnDestroy goes only to components that have had Awake, so setup and teardown match. Parents
  // come before their children, and the copies let a hook change the lists without breaking the
  // loops.
  void CallOnDestroy(SceneObject* o) {
    auto components = o->_components;
    for (auto& c : components) {
      if (c->IsDestroyed()) continue;
      if (c->_awake) Guard(c.get(), [&] { c->OnDestroy(); });
    }
    auto children = o->_children;
    for (auto& child : children) CallOnDestroy(child.get());
  }
  // Hands the whole subtree to graveyard, deepest objects first, and cuts the raw links. Code
  // higher up the call stack, such as a RunList pass whose hook called DestroyImmediate, still
  // holds plain pointers to these objects; they stay allocated until the graveyard is cleared.
  void Bury(SceneObject* o) {
    for (auto& child : o->_children) Bury(child.get());
    for (auto& c : o->_components) {
      LeaveLists(c.get());
      c->_inLists = false;
      c->_destroyed = true;
      c->_owner = nullptr;
      graveyard.push_back(c);
    }
    o->_destroyed = true;
    graveyard.push_back(o->shared_from_this());
    for (auto& child : o->_children) child->_parent = nullptr;
    o->_children.clear();
    o->_components.clear();
    o->_transform = nullptr;
  }

  // The order matters. Marking the subtree first makes UpdateActive treat it as inactive, and
  // repeated destroy calls from hooks return early. OnDisable and OnDestroy then run while parent,
  // children and components are still linked, so they can reach them. Only afterwards is the
  // object unlinked and buried, and the old parent hears of it last, when its child list is
  // already correct.
  void DestroyObject(SceneObject* o) {
    if (o->_destroyed || o->_dying) return;
    auto keep = o->shared_from_this();
    MarkDying(o);
    UpdateActive(o, false);  // OnDisable through the subtree
    CallOnDestroy(o);
    SceneObject* parent = o->_parent;
    RemoveFromContainer(o);
    o->_parent = nullptr;
    o->_scene = nullptr;
    Bury(o);
    NotifyChildrenChanged(parent);
  }
  static void MarkDying(SceneObject* o) {
    o->_dying = true;
    for (auto& child : o->_children) MarkDying(child.get());
  }

  void DestroyComponent(Component* c) {
    if (c->_destroyed || c->_dying) return;
    SceneObject* o = c->_owner;
    // Other code dereferences _transform without a check, so an object must keep its transform for
    // as long as it lives, and removing it alone is refused.
    if (o != nullptr && c == o->_transform) {
      Debug::LogError("Can't destroy Transform component of '" + o->name() +
                          "'. If you want to destroy the object, destroy the scene object instead.",
                      o);
      return;
    }
    auto keep = std::static_pointer_cast<Component>(c->shared_from_this());
    c->_dying = true;
    Disable(c);
    if (c->_awake) Guard(c, [&] { c->OnDestroy(); });
    LeaveLists(c);
    c->_destroyed = true;
    c->_owner = nullptr;
    if (o != nullptr) {
      auto& comps = o->_components;
      auto it = std::find(comps.begin(), comps.end(), keep);
      if (it != comps.end()) comps.erase(it);
    }
    graveyard.push_back(keep);
  }

  void DestroyNow(const Object* obj) {
    if (IsNull(obj)) return;
    if (auto* o = dynamic_cast<const SceneObject*>(obj)) {
      DestroyObject(const_cast<SceneObject*>(o));
    } else if (auto* c = dynamic_cast<const Component*>(obj)) {
      DestroyComponent(const_cast<Component*>(c));
    } else {
      const_cast<Object*>(obj)->_destroyed = true;  // an asset
    }
  }

  void DestroyScene(Scene* scene) {
    auto roots = scene->_roots;
    for (auto& r : roots) DestroyObject(r.get());
    scene->_roots.clear();
    scene->_loaded = false;
  }

  // Takes the queue over before walking it: hooks run by DestroyNow may call Destroy again, and
  // those requests land in the fresh queue for the next frame's pass. Requests not yet due are put
  // back.
  void ProcessDestroys() {
    if (!pendingDestroy.empty()) {
      auto pending = std::move(pendingDestroy);
      pendingDestroy.clear();
      const float now = static_cast<float>(time.time);
      for (auto& p : pending) {
        auto obj = p.obj.lock();
        if (!obj || obj->IsDestroyed()) continue;
        if (p.due <= now) {
          DestroyNow(obj.get());
        } else {
          pendingDestroy.push_back(p);
        }
      }
    }
    graveyard.clear();
  }

  // ---- time and hooks ----
  TimeState time;
  std::vector<std::shared_ptr<Hook>> hooks[3];
  std::vector<std::shared_ptr<Hook>> resetListeners;
  std::uint64_t nextHookId = 1;

  // Hooks added while the phase runs wait for the next frame; removed ones
  // are only marked, so the list is walked by index without a copy.
  void RunHooks(int phase) {
    auto& list = hooks[phase];
    if (list.empty()) return;
    const std::size_t n = list.size();
    bool anyDead = false;
    for (std::size_t i = 0; i < n; ++i) {
      const std::shared_ptr<Hook> h = list[i];  // the list may grow meanwhile
      if (!h->dead) Guard(nullptr, h->fn);
      // Read after the call, so a hook that removes itself is erased in this pass. One removed by
      // a later hook stays marked and goes on the next run.
      anyDead |= h->dead;
    }
    if (anyDead) std::erase_if(list, [](const auto& h) { return h->dead; });
  }

  // The queue is moved out first, so components enabled by a Start wait for the next frame's call.
  void RunStarts() {
    if (pendingStart.empty()) return;
    auto pending = std::move(pendingStart);
    pendingStart.clear();
    for (auto& w : pending) {
      auto c = w.lock();
      if (!c || c->IsDestroyed() || c->_started) continue;
      if (!c->isActiveAndEnabled()) {
        pendingStart.push_back(c);  // still waiting for its first enabled frame
        continue;
      }
      c->_started = true;
      c->_startQueued = false;
      Guard(c.get(), [&] { c->Start(); });
    }
  }

  // Advances one frame. Destruction comes last, so an object passed to Destroy during Update can
  // still take part in this frame's LateUpdate.
  void Step(float dt) {
    // Written as a negation so that NaN as well as negative input becomes 0.
    if (!(dt >= 0)) dt = 0;
    auto& t = time;
    ++t.frameCount;
    t.unscaledDeltaTime = dt;
    t.unscaledTime += dt;
    t.realtime += dt;
    // The cap comes before the scale: with dt 0.5, the cap at one third and scale 2, deltaTime is
    // about 0.667 while unscaledDeltaTime stays 0.5.
    t.deltaTime = std::min(dt, t.maximumDeltaTime) * t.timeScale;
    t.time += t.deltaTime;

    RunHooks(static_cast<int>(FramePhase::FrameStart));
    RunStarts();
    if (t.fixedDeltaTime > 0) {
      // With the default values this is ceil(0.333 / 0.02) + 1 = 17 + 1 = 18 steps at most per
      // frame, which bounds the work when fixed updates are slower than real time.
      const int maxSteps = static_cast<int>(std::ceil(t.maximumDeltaTime / t.fixedDeltaTime)) + 1;
      // The small tolerance lets a step run in the frame where accumulated rounding leaves time a
      // hair short of it. At time 0.05 with 0.02 steps, two steps run and fixedTime stops at 0.04.
      for (int s = 0; s < maxSteps && t.fixedTime + t.fixedDeltaTime <= t.time + 1e-6; ++s) {
        t.fixedTime += t.fixedDeltaTime;
        t.inFixed = true;
        RunList(Component::kFixed, &Component::FixedUpdate);
        t.inFixed = false;
      }
      if (t.fixedTime + t.fixedDeltaTime <= t.time) t.fixedTime = t.time;  // fell behind: drop steps
    }
    RunList(Component::kUpdate, &Component::Update);
    RunHooks(static_cast<int>(FramePhase::AfterUpdate));
    RunList(Component::kLate, &Component::LateUpdate);
    RunHooks(static_cast<int>(FramePhase::EndOfFrame));
    ProcessDestroys();
  }

  // Reset listeners run first, while the old scenes still exist. Clearing scenes and retired
  // invalidates the Scene pointers handed out, except keepScene, which is reused and marked loaded
  // again. Hooks, scene builders, scene listeners and id counters are kept, so setup code need not
  // register twice and new ids do not repeat old ones.
  void Reset() {
    auto listeners = resetListeners;
    for (auto& l : listeners)
      if (!l->dead) Guard(nullptr, l->fn);
    for (auto& s : scenes) DestroyScene(s.get());
    DestroyScene(keepScene.get());
    keepScene->_loaded = true;
    scenes.clear();
    retired.clear();
    active = nullptr;
    pendingDestroy.clear();
    graveyard.clear();
    pendingStart.clear();
    for (int i = 0; i < Component::kListCount; ++i) {
      lists[i].clear();
      tombstones[i] = 0;
    }
    time = TimeState{};
    NewDefaultScene();
    Application::ResetQuit();
  }

  // Every component of the loaded scenes (for the application notices).
  std::vector<std::shared_ptr<Component>> AllComponents() {
    std::vector<std::shared_ptr<Component>> out;
    std::function<void(SceneObject*)> walk = [&](SceneObject* o) {
      for (auto& c : o->_components) out.push_back(c);
      for (auto& child : o->_children) walk(child.get());
    };
    for (Scene* s : SceneManager::LoadedScenes())
      for (auto& r : s->_roots) walk(r.get());
    return out;
  }
  template <class F>
  void Notify(F&& f) {
    for (auto& c : AllComponents())
      if (!c->IsDestroyed()) Guard(c.get(), [&] { f(c.get()); });
  }
  static void CallQuit(Component* c) { c->OnApplicationQuit(); }
  static void CallPause(Component* c, bool v) { c->OnApplicationPause(v); }
  static void CallFocus(Component* c, bool v) { c->OnApplicationFocus(v); }

  // ---- hierarchy ----
  void SetParent(SceneObject* o, SceneObject* parent, bool worldPositionStays) {
    if (o->_destroyed || o->_dying) return;
    if (parent == o->_parent) return;
    // Walks up from the new parent; meeting o would close a cycle, and the recursive walks over
    // parents and children would never end.
    for (SceneObject* p = parent; p != nullptr; p = p->_parent) {
      if (p == o) {
        Debug::LogError("Cannot make '" + o->name() + "' a child of itself or of its own descendant.", o);
        return;
      }
    }
    if (parent != nullptr && (parent->_destroyed || parent->_dying)) return;
    Transform* tr = o->_transform;
    // World values are read before the unlink, since they go through the old parent, and so is the
    // scene, since a child finds it only through its root.
    const Vector3 pos = tr->position();
    const Quaternion rot = tr->rotation();
    const Vector3 scale = tr->lossyScale();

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
      // The local scale is the world scale divided by the parent's: 6 under a parent of 2 gives 3.
      // A parent scale of 0 cannot be undone, so the world value is used as it is.
      const Vector3 ps = parent != nullptr ? parent->_transform->lossyScale() : Vector3{1, 1, 1};
      const auto div = [](float a, float b) { return b == 0 ? a : a / b; };
      tr->SetLocalScale(Vector3{div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)});
    }
    NotifyParentChanged(o);
    NotifyChildrenChanged(oldParent);
    NotifyChildrenChanged(parent);
    Refresh(o);
  }
  static void NotifyParentChanged(SceneObject* o) {
    auto components = o->_components;
    for (auto& c : components)
      if (!c->IsDestroyed()) Guard(c.get(), [&] { c->OnTransformParentChanged(); });
    auto children = o->_children;
    for (auto& child : children) NotifyParentChanged(child.get());
  }

  void Attach(SceneObject* o, std::shared_ptr<Component> c) {
    if (o->_destroyed || o->_dying) throw std::logic_error("cannot add a component to a destroyed object");
    c->_owner = o;
    if (auto* t = dynamic_cast<Transform*>(c.get())) {
      // A transform of another kind replaces the current one. It takes the
      // old one's local values once it is in place, so that it can lay out
      // the children it now parents.
      auto old = o->_components.front();
      // The front slot is the transform's, and CloneTree casts it without a check, so a
      // replacement goes there and not at the end.
      o->_components.front() = c;
      o->_transform = t;
      t->CopyLocalFrom(static_cast<const Transform&>(*old));
      LeaveLists(old.get());
      old->_destroyed = true;
      old->_owner = nullptr;
      graveyard.push_back(old);
    } else {
      o->_components.push_back(c);
    }
    if (o->_activeInHierarchy) Activate(c.get());
  }

  // Expects a root, as only roots stand in a scene's list; DontDestroyOnLoad climbs there first.
  // The children move along, since they look up their scene through the root. No hook runs,
  // because the active state does not change.
  void KeepAcrossLoads(SceneObject* root) {
    if (root->_scene == keepScene.get() || root->_scene == nullptr) return;  // a detached template stays an asset
    auto self = std::static_pointer_cast<SceneObject>(root->shared_from_this());
    RemoveFromContainer(root);
    keepScene->_roots.push_back(self);
    root->_scene = keepScene.get();
  }

  std::size_t UpdatingCount() const { return lists[Component::kUpdate].size() - tombstones[Component::kUpdate]; }

  // ---- cloning ----
  std::shared_ptr<SceneObject> CloneTree(const SceneObject& src, std::unordered_map<const Object*, std::shared_ptr<Object>>& map,
                                         std::vector<Component*>& clones) {
    // Copies the subtree without placing it in a scene or waking anything. Every original is
    // entered in map beside its copy, and clones lists the new components, so that Instantiate can
    // redirect references once the whole tree exists. Component order is kept, which leaves the
    // transform at the front.
    auto o = std::make_shared<SceneObject>(SceneObject::Token{}, src.name());
    o->_activeSelf = src._activeSelf;
    o->_layer = src._layer;
    o->_tag = src._tag;
    map[&src] = o;
    for (const auto& c : src._components) {
      auto copy = c->CloneComponent();
      copy->_owner = o.get();
      map[c.get()] = copy;
      clones.push_back(copy.get());
      o->_components.push_back(copy);
    }
    o->_transform = static_cast<Transform*>(o->_components.front().get());
    for (const auto& child : src._children) {
      auto cc = CloneTree(*child, map, clones);
      cc->_parent = o.get();
      o->_children.push_back(cc);
    }
    return o;
  }

  // Clones first, then redirects references, places the root and only then activates it, so Awake
  // and OnEnable see finished references and the final position. position and rotation must be
  // given together, as both are dereferenced when position is set.
  std::shared_ptr<SceneObject> Instantiate(const SceneObject& original, Transform* parent, bool worldPositionStays,
                                           const Vector3* position, const Quaternion* rotation) {
    if (original._destroyed) throw std::invalid_argument("The Object you want to instantiate is null.");
    std::unordered_map<const Object*, std::shared_ptr<Object>> map;
    std::vector<Component*> clones;
    auto root = CloneTree(original, map, clones);
    root->SetName(original.name() + "(Clone)");

    class Remap final : public ReferenceVisitor {
     public:
      explicit Remap(std::unordered_map<const Object*, std::shared_ptr<Object>>& m) : _map(m) {}
      // A reference into the copied subtree becomes the matching copy, while one to an outside
      // object or asset stays shared. Running after the full clone lets a component refer to a
      // sibling copied later than itself.
      std::shared_ptr<Object> Map(const std::shared_ptr<Object>& ref) override {
        auto it = _map.find(ref.get());
        return it == _map.end() ? ref : it->second;
      }

     private:
      std::unordered_map<const Object*, std::shared_ptr<Object>>& _map;
    } remap(map);
    for (Component* c : clones) c->VisitReferences(remap);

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
      ActiveScene()->_roots.push_back(root);
      root->_scene = ActiveScene();
    }
    // The root is linked by now, so the setters convert through the new parent. Without an
    // explicit place and without worldPositionStays, the copied local values simply apply under
    // that parent; the local scale is left as copied in each case.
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
    Refresh(root.get());
    return root;
  }
};

// ---------------------------------------------------------------------------
// Object

Object::Object() : _instanceId(World::Get().nextInstanceId++) {}
Object::Object(std::string name) : _name(std::move(name)), _instanceId(World::Get().nextInstanceId++) {}
// A copy takes the name but a fresh id, and its shared_from_this base starts empty, because the
// copy will have an owner of its own. Members not named here, such as _destroyed, start from their
// defaults.
Object::Object(const Object& other)
    : std::enable_shared_from_this<Object>(), _name(other._name), _instanceId(World::Get().nextInstanceId++) {}

// Only queues; the object stays usable until ProcessDestroys at the end of the frame. Delay counts
// in scaled time: 2 at time 10 is due at 12, and the wait stands still while timeScale is 0.
// Without a positive delay, minus infinity is due whenever the pass runs. shared_from_this
// requires that the object is owned by a shared pointer.
void Object::Destroy(const Object* obj, float delay) {
  if (IsNull(obj)) return;
  auto& w = World::Get();
  const float due = delay > 0 ? static_cast<float>(w.time.time) + delay : -std::numeric_limits<float>::infinity();
  w.pendingDestroy.push_back({std::const_pointer_cast<Object>(obj->shared_from_this()), due});
}

void Object::DestroyImmediate(const Object* obj) { World::Get().DestroyNow(obj); }

// ---------------------------------------------------------------------------
// Component

Component::~Component() = default;

std::shared_ptr<SceneObject> Component::GetSceneObject() const { return Share(_owner); }
Transform* Component::transform() const { return _owner != nullptr ? _owner->transform() : nullptr; }
const std::string& Component::name() const { return _owner != nullptr ? _owner->name() : Object::name(); }
void Component::SetName(std::string name) {
  if (_owner != nullptr) {
    _owner->SetName(std::move(name));
  } else {
    Object::SetName(std::move(name));
  }
}

// The flag is stored even when the object is inactive; UpdateActive applies it later through
// Activate.
void Component::SetEnabled(bool value) {
  if (_enabled == value) return;
  _enabled = value;
  if (_owner == nullptr || !_owner->activeInHierarchy() || IsDestroyed()) return;
  auto& w = World::Get();
  if (value) {
    w.Activate(this);
  } else {
    w.Disable(this);
  }
}

bool Component::isActiveAndEnabled() const {
  return _enabled && !IsDestroyed() && _owner != nullptr && _owner->activeInHierarchy();
}

// The base hooks only take the component off their list, so a type without an override costs one
// call. Clearing the mask bit as well keeps JoinLists from adding it again when it is re-enabled.
// An override must not call the base version, or it stops being updated.
void Component::FixedUpdate() {
  _listMask &= ~(1 << kFixed);
  World::Get().LeaveList(this, kFixed);
}
void Component::Update() {
  _listMask &= ~(1 << kUpdate);
  World::Get().LeaveList(this, kUpdate);
}
void Component::LateUpdate() {
  _listMask &= ~(1 << kLate);
  World::Get().LeaveList(this, kLate);
}

// ---------------------------------------------------------------------------
// SceneObject

SceneObject::SceneObject(Token, std::string name) : Object(std::move(name)) {}
SceneObject::~SceneObject() = default;

// The transform is set up by hand rather than through Attach, which expects an existing transform
// to replace.
std::shared_ptr<SceneObject> SceneObject::CreateDetached(std::string name) {
  auto o = std::make_shared<SceneObject>(Token{}, std::move(name));
  auto t = std::make_shared<Transform>();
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
  if (!IsDestroyed()) World::Get().Refresh(this);
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
  World::Get().SetParent(this, parent, worldPositionStays);
}

void SceneObject::Attach(std::shared_ptr<Component> c) { World::Get().Attach(this, std::move(c)); }

// A plain name is searched depth first through the roots, skipping inactive subtrees. With a
// slash, the first part must name an active root and Transform::Find resolves the rest:
// Canvas/Panel/Button asks root Canvas for Panel/Button. A hit that is inactive is passed over and
// the next root is tried.
SceneObject* SceneObject::Find(std::string_view path) {
  if (path.empty()) return nullptr;
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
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
        if (t != nullptr && t->sceneObject()->activeInHierarchy()) return t->sceneObject();
      }
    }
  }
  return nullptr;
}

std::string SceneObject::GetPath() const {
  std::string path = name();
  for (const SceneObject* p = _parent; p != nullptr; p = p->_parent) path = p->name() + "/" + path;
  return path;
}

// ---------------------------------------------------------------------------
// Transform hierarchy

Transform* Transform::parent() const {
  SceneObject* o = sceneObject();
  return o != nullptr && o->parent() != nullptr ? o->parent()->transform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (SceneObject* o = sceneObject())
    World::Get().SetParent(o, parent != nullptr ? parent->sceneObject() : nullptr, worldPositionStays);
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (Transform* p = t->parent()) t = p;
  return const_cast<Transform*>(t);
}

int Transform::childCount() const {
  SceneObject* o = sceneObject();
  return o != nullptr ? static_cast<int>(o->children().size()) : 0;
}

Transform* Transform::GetChild(int index) const {
  SceneObject* o = sceneObject();
  if (o == nullptr || index < 0 || index >= static_cast<int>(o->children().size()))
    throw std::out_of_range("Transform child out of bounds");
  return o->children()[index]->transform();
}

// Descends one name per round. Inactive children are found as well, unlike with SceneObject::Find.
Transform* Transform::Find(std::string_view path) const {
  const SceneObject* o = sceneObject();
  while (o != nullptr) {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (const auto& child : o->children())
      if (child->name() == head) {
        next = child.get();
        break;
      }
    if (next == nullptr) return nullptr;
    if (slash == std::string_view::npos) return next->transform();
    o = next;
    path = path.substr(slash + 1);
  }
  return nullptr;
}

int Transform::GetSiblingIndex() const {
  SceneObject* o = sceneObject();
  if (o == nullptr) return 0;
  const auto& list = o->parent() != nullptr ? o->parent()->children()
                     : o->scene() != nullptr ? o->scene()->GetRootObjects()
                                             : std::vector<std::shared_ptr<SceneObject>>{};
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == o) return static_cast<int>(i);
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  SceneObject* o = sceneObject();
  if (o == nullptr) return;
  SceneObject* parent = o->parent();
  std::vector<std::shared_ptr<SceneObject>>* list = nullptr;
  if (parent != nullptr) {
    list = &parent->_children;
  } else if (o->_scene != nullptr) {
    list = &o->_scene->_roots;
  }
  if (list == nullptr) return;
  auto it = std::find_if(list->begin(), list->end(), [o](const auto& p) { return p.get() == o; });
  if (it == list->end()) return;
  auto self = *it;
  list->erase(it);
  // Clamping happens after the erase, so the largest int from SetAsLastSibling becomes the end of
  // the shortened list: with four siblings, three are left and the index becomes 3.
  index = std::clamp(index, 0, static_cast<int>(list->size()));
  list->insert(list->begin() + index, self);
  World::NotifyChildrenChanged(parent);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(std::numeric_limits<int>::max()); }

// Counts a transform as a child of itself, since the walk begins at this.
bool Transform::IsChildOf(const Transform* parent) const {
  for (const Transform* t = this; t != nullptr; t = t->parent())
    if (t == parent) return true;
  return false;
}

void Transform::DetachChildren() {
  SceneObject* o = sceneObject();
  if (o == nullptr) return;
  // A copy is needed because each SetParent call removes an entry from the owner's list.
  auto children = o->children();
  for (auto& c : children) c->SetParent(nullptr, true);
}

// ---------------------------------------------------------------------------
// Instantiate and keep-across-loads

std::shared_ptr<SceneObject> Instantiate(const SceneObject& original, Transform* parent, bool worldPositionStays) {
  return World::Get().Instantiate(original, parent, worldPositionStays, nullptr, nullptr);
}

std::shared_ptr<SceneObject> Instantiate(const SceneObject& original, const Vector3& position,
                                         const Quaternion& rotation, Transform* parent) {
  return World::Get().Instantiate(original, parent, false, &position, &rotation);
}

// Keeps the whole hierarchy that obj belongs to, not just obj itself. A component stands for its
// scene object, and an asset is ignored.
void DontDestroyOnLoad(const Object* obj) {
  if (IsNull(obj)) return;
  const SceneObject* o = dynamic_cast<const SceneObject*>(obj);
  if (o == nullptr) {
    if (auto* c = dynamic_cast<const Component*>(obj)) o = c->sceneObject();
  }
  if (o == nullptr) return;
  while (o->parent() != nullptr) o = o->parent();
  World::Get().KeepAcrossLoads(const_cast<SceneObject*>(o));
}

// ---------------------------------------------------------------------------
// Layers

namespace {
// Does no range check, so callers must pass 0 to 31. It returns a reference, through which
// SetLayerName writes.
std::string& LayerName(int layer) {
  static std::string names[32] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
  return names[layer];
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Table entries without an initializer are empty strings, so an empty name would otherwise match
  // an unnamed layer.
  if (name.empty()) return -1;
  for (int i = 0; i < 32; ++i)
    if (LayerName(i) == name) return i;
  return -1;
}
std::string LayerMask::LayerToName(int layer) { return layer < 0 || layer >= 32 ? "" : LayerName(layer); }
void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer >= 0 && layer < 32) LayerName(layer) = std::move(name);
}

// ---------------------------------------------------------------------------
// Scenes

void SceneManager::RegisterScene(const std::string& name, Builder builder) {
  World::Get().builders[name] = std::move(builder);
}
bool SceneManager::HasScene(const std::string& name) { return World::Get().builders.count(name) != 0; }

// A name without a registered builder still gives a new, empty scene.
Scene* SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  auto& w = World::Get();
  if (mode == LoadSceneMode::Single) {
    auto old = std::move(w.scenes);
    w.scenes.clear();
    w.active = nullptr;
    for (auto& s : old) {
      w.DestroyScene(s.get());
      // Listeners are called from a copy, as a handler may add or remove one.
      for (auto& h : std::vector(w.sceneUnloaded)) Guard(nullptr, [&] { h(s.get()); });
    }
    // Scene handles stay valid (unloaded) until the world is reset.
    for (auto& s : old) w.retired.push_back(std::move(s));
  }
  Scene* scene = w.NewScene(name);
  Scene* previous = w.active;
  // Active while the builder runs, because SceneObject::Create puts new roots in the active scene.
  // An additive load then gives the place back to the previous scene.
  w.active = scene;
  auto it = w.builders.find(name);
  if (it != w.builders.end()) Guard(nullptr, [&] { it->second(*scene); });
  if (mode == LoadSceneMode::Additive && previous != nullptr) w.active = previous;
  for (auto& h : std::vector(w.sceneLoaded)) Guard(nullptr, [&] { h(scene, mode); });
  return scene;
}

// Unloads the first scene of that name. Moving it to retired before the erase keeps the raw
// pointer valid for DestroyScene and the listeners. If the active scene goes, the first remaining
// one takes over; with none left, ActiveScene creates a default on demand.
bool SceneManager::UnloadScene(const std::string& name) {
  auto& w = World::Get();
  auto it = std::find_if(w.scenes.begin(), w.scenes.end(), [&](const auto& s) { return s->name() == name; });
  if (it == w.scenes.end()) return false;
  Scene* scene = it->get();
  w.retired.push_back(std::move(*it));
  w.scenes.erase(it);
  w.DestroyScene(scene);
  if (w.active == scene) w.active = w.scenes.empty() ? nullptr : w.scenes.front().get();
  for (auto& h : std::vector(w.sceneUnloaded)) Guard(nullptr, [&] { h(scene); });
  return true;
}

Scene* SceneManager::GetActiveScene() { return World::Get().ActiveScene(); }
bool SceneManager::SetActiveScene(Scene* scene) {
  auto& w = World::Get();
  for (auto& s : w.scenes)
    if (s.get() == scene) {
      w.active = scene;
      return true;
    }
  return false;
}
Scene* SceneManager::GetSceneByName(const std::string& name) {
  for (auto& s : World::Get().scenes)
    if (s->name() == name) return s.get();
  return nullptr;
}
std::vector<Scene*> SceneManager::LoadedScenes() {
  auto& w = World::Get();
  std::vector<Scene*> out;
  for (auto& s : w.scenes) out.push_back(s.get());
  out.push_back(w.keepScene.get());
  return out;
}
int SceneManager::sceneCount() { return static_cast<int>(World::Get().scenes.size()); }

void SceneManager::AddSceneLoaded(Delegate<void(Scene*, LoadSceneMode)> h) { World::Get().sceneLoaded.push_back(std::move(h)); }
void SceneManager::RemoveSceneLoaded(const Delegate<void(Scene*, LoadSceneMode)>& h) {
  auto& v = World::Get().sceneLoaded;
  // Searches from the back, so the latest of several equal handlers goes: A, B, A becomes A, B.
  // erase needs a forward iterator, and next(it).base() is the one for the element it refers to.
  for (auto it = v.rbegin(); it != v.rend(); ++it)
    if (*it == h) {
      v.erase(std::next(it).base());
      return;
    }
}
void SceneManager::AddSceneUnloaded(Delegate<void(Scene*)> h) { World::Get().sceneUnloaded.push_back(std::move(h)); }
void SceneManager::RemoveSceneUnloaded(const Delegate<void(Scene*)>& h) {
  auto& v = World::Get().sceneUnloaded;
  for (auto it = v.rbegin(); it != v.rend(); ++it)
    if (*it == h) {
      v.erase(std::next(it).base());
      return;
    }
}

// ---------------------------------------------------------------------------
// Time and frame driver

float Time::deltaTime() {
  // FixedUpdate code reads the fixed step here, so the same formula works in both kinds of update.
  const auto& t = World::Get().time;
  return t.inFixed ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() { return World::Get().time.unscaledDeltaTime; }
float Time::time() {
  const auto& t = World::Get().time;
  return static_cast<float>(t.inFixed ? t.fixedTime : t.time);
}
float Time::unscaledTime() { return static_cast<float>(World::Get().time.unscaledTime); }
double Time::timeAsDouble() { return World::Get().time.time; }
float Time::fixedDeltaTime() { return World::Get().time.fixedDeltaTime; }
void Time::SetFixedDeltaTime(float v) { World::Get().time.fixedDeltaTime = std::max(v, 0.0001f); }
float Time::fixedTime() { return static_cast<float>(World::Get().time.fixedTime); }
float Time::maximumDeltaTime() { return World::Get().time.maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float v) { World::Get().time.maximumDeltaTime = std::max(v, 0.0001f); }
float Time::timeScale() { return World::Get().time.timeScale; }
// Negative values and NaN fail the comparison and become 0, which freezes scaled time while Update
// still runs.
void Time::SetTimeScale(float v) { World::Get().time.timeScale = v > 0 ? v : 0; }
double Time::unscaledTimeAsDouble() { return World::Get().time.unscaledTime; }
// Sums the dt values given to Step and reads no clock itself.
float Time::realtimeSinceStartup() { return static_cast<float>(World::Get().time.realtime); }
double Time::realtimeSinceStartupAsDouble() { return World::Get().time.realtime; }
int Time::frameCount() { return World::Get().time.frameCount; }
bool Time::inFixedTimeStep() { return World::Get().time.inFixed; }

void FrameDriver::Step(float dt) { World::Get().Step(dt); }

// Runs until quit when maxFrames is 0 or less. Paced mode sleeps to one period after the last
// frame began and passes the measured time; unpaced mode does not sleep and passes exactly one
// period, 1/60 at 60 fps, so its steps do not depend on machine speed. The frame rate is read
// every round, so a change applies at the next frame.
void FrameDriver::Run(int maxFrames, bool paced) {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  for (int frame = 0; (maxFrames <= 0 || frame < maxFrames) && !Application::isQuitting(); ++frame) {
    const int fps = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60;
    const auto period = std::chrono::duration<double>(1.0 / fps);
    if (paced) std::this_thread::sleep_until(last + std::chrono::duration_cast<Clock::duration>(period));
    const auto now = Clock::now();
    const double dt = paced ? std::chrono::duration<double>(now - last).count() : period.count();
    last = now;
    Step(static_cast<float>(dt));
  }
}

FrameDriver::HookId FrameDriver::AddHook(FramePhase phase, std::function<void()> hook) {
  auto& w = World::Get();
  const auto id = w.nextHookId++;
  w.hooks[static_cast<int>(phase)].push_back(std::make_shared<Hook>(Hook{id, std::move(hook)}));
  return id;
}

void FrameDriver::RemoveHook(HookId id) {
  for (auto& list : World::Get().hooks)
    for (auto& h : list)
      if (h->id == id) h->dead = true;
}

void FrameDriver::Reset() { World::Get().Reset(); }

FrameDriver::HookId FrameDriver::AddResetListener(std::function<void()> listener) {
  auto& w = World::Get();
  const auto id = w.nextHookId++;
  w.resetListeners.push_back(std::make_shared<Hook>(Hook{id, std::move(listener)}));
  return id;
}

void FrameDriver::RemoveResetListener(HookId id) {
  auto& v = World::Get().resetListeners;
  // Can erase at once, unlike RemoveHook, because Reset walks a copy.
  std::erase_if(v, [id](const auto& h) { return h->id == id; });
}

std::size_t FrameDriver::UpdatingComponentCount() {
  return World::Get().UpdatingCount();
}

// ---------------------------------------------------------------------------
// Application

namespace {
struct AppState {
  bool playing = true;
  bool quitting = false;
  std::string dataPath;
  std::string persistentDataPath;
  int targetFrameRate = 60;
  bool runInBackground = false;
};
AppState& App() {
  static AppState s;
  return s;
}
}  // namespace

bool Application::isPlaying() { return App().playing; }
void Application::SetIsPlaying(bool v) { App().playing = v; }
bool Application::isQuitting() { return App().quitting; }

std::string Application::dataPath() {
  auto& a = App();
  // Resolved on first use and then cached; a later change of the environment has no effect unless
  // an empty path is set.
  if (a.dataPath.empty()) {
    const char* env = std::getenv("QX_CONTENT_DIR");
    a.dataPath = env != nullptr && *env != '\0' ? env : "content";
  }
  return a.dataPath;
}
void Application::SetDataPath(std::string p) { App().dataPath = std::move(p); }

std::string Application::persistentDataPath() {
  auto& a = App();
  // The first non-empty source wins: the explicit directory variable, used as it is, then the XDG
  // data directory, then its usual place under HOME, and last the temporary directory.
  if (a.persistentDataPath.empty()) {
    namespace fs = std::filesystem;
    fs::path p;
    if (const char* d = std::getenv("QX_DATA_DIR"); d != nullptr && *d != '\0') {
      p = d;
    } else if (const char* x = std::getenv("XDG_DATA_HOME"); x != nullptr && *x != '\0') {
      p = fs::path(x) / "qixian";
    } else if (const char* h = std::getenv("HOME"); h != nullptr && *h != '\0') {
      p = fs::path(h) / ".local" / "share" / "qixian";
    } else {
      p = fs::temp_directory_path() / "qixian";
    }
    a.persistentDataPath = p.string();
  }
  // Runs on each call, so a path set by SetPersistentDataPath is created too. Errors go to ec and
  // are dropped, so callers must expect that the directory may be missing.
  std::error_code ec;
  std::filesystem::create_directories(a.persistentDataPath, ec);
  return a.persistentDataPath;
}
void Application::SetPersistentDataPath(std::string p) { App().persistentDataPath = std::move(p); }

int Application::targetFrameRate() { return App().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { App().targetFrameRate = fps; }
bool Application::runInBackground() { return App().runInBackground; }
void Application::SetRunInBackground(bool v) { App().runInBackground = v; }
SystemLanguage Application::systemLanguage() { return SystemLanguage::ChineseSimplified; }
RuntimePlatform Application::platform() { return RuntimePlatform::LinuxPlayer; }
std::string Application::version() { return "1.0.0"; }
std::string Application::productName() { return "qixian"; }
std::string Application::identifier() { return "com.zel.qixian"; }

void Application::Quit() {
  if (App().quitting) return;
  // Set before the notice goes out, so an OnApplicationQuit hook that calls Quit returns at once.
  // Run finishes the current frame and then stops.
  App().quitting = true;
  World::Get().Notify(&World::CallQuit);
}
void Application::NotifyPause(bool paused) {
  World::Get().Notify([paused](Component* c) { World::CallPause(c, paused); });
}
void Application::NotifyFocus(bool focused) {
  World::Get().Notify([focused](Component* c) { World::CallFocus(c, focused); });
}
void Application::ResetQuit() { App().quitting = false; }

}  // namespace Engine
