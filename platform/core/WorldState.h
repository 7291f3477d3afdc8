#pragma once
// The world's state: scenes, the update lists, the pending starts and
// destructions, the clocks and the frame hooks. Shared by the sources of the
// core classes (Object, Component, SceneObject, Transform, LayerMask,
// SceneManager, Time, FrameDriver, Application); internal to platform/core,
// nothing outside it includes this header.
//
// The world is the owning side of every object: its queues of pending starts
// and destructions keep plain weak pointers (lighter than a Ref, and they are
// always tested for destruction anyway).
//
// Where each part of the world lives:
//   Component.cpp    life cycle: enable, disable, activate; the update lists
//   SceneObject.cpp  active flags through a subtree, attaching components,
//                    parenting, keep-across-loads, cloning
//   Object.cpp       destruction, deferred and immediate
//   FrameDriver.cpp  one frame: hooks, starts, fixed steps, updates; reset
//   Application.cpp  the notices that reach every component
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace Engine {

class World {
 public:
  static World& Get() {
    static World world;
    return world;
  }

  World() { NewDefaultScene(); }

  // Runs f, logging what it throws (with the object it concerns).
  template <class F>
  static void Guard(const Object* context, F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      Debug::LogException(e, context);
    } catch (...) {
      Debug::LogError("unknown exception", context);
    }
  }

  // ---- ids ----
  int nextInstanceId = 1;

  // ---- scenes ----
  std::vector<std::unique_ptr<Scene>> scenes;
  std::vector<std::unique_ptr<Scene>> retired;  // unloaded scenes
  std::unique_ptr<Scene> keepScene = std::make_unique<Scene>("DontDestroyOnLoad", -1);
  Scene* active = nullptr;
  int nextHandle = 1;
  std::unordered_map<std::string, SceneManager::Builder> builders;
  DelegateList<Scene*, LoadSceneMode> sceneLoaded;
  DelegateList<Scene*> sceneUnloaded;

  Scene* NewScene(const std::string& name) {
    scenes.push_back(std::make_unique<Scene>(name, nextHandle++));
    return scenes.back().get();
  }
  void NewDefaultScene() { active = NewScene("Untitled"); }
  Scene* ActiveScene() {
    if (active == nullptr) NewDefaultScene();
    return active;
  }

  // ---- update lists (Component.cpp, FrameDriver.cpp) ----
  std::vector<Component*> lists[Component::kListCount];
  std::size_t tombstones[Component::kListCount] = {};
  std::vector<std::weak_ptr<Component>> pendingStart;
  std::vector<std::weak_ptr<Component>> startingNow;  // RunStarts' pass (kept, so a frame allocates nothing)

  void JoinLists(Component* c) {
    for (int i = 0; i < Component::kListCount; ++i) {
      if ((c->_listMask & (1 << i)) == 0 || c->_slot[i] >= 0) continue;
      c->_slot[i] = static_cast<int>(lists[i].size());
      lists[i].push_back(c);
    }
  }
  void LeaveList(Component* c, int i) {
    if (c->_slot[i] < 0) return;
    lists[i][c->_slot[i]] = nullptr;
    c->_slot[i] = -1;
    ++tombstones[i];
  }
  void LeaveLists(Component* c) {
    for (int i = 0; i < Component::kListCount; ++i) LeaveList(c, i);
  }
  void Compact(int i);
  void RunList(int i, void (Component::*hook)());
  std::size_t UpdatingCount() const { return lists[Component::kUpdate].size() - tombstones[Component::kUpdate]; }

  // ---- life cycle (Component.cpp) ----
  void Enable(Component* c);
  void Disable(Component* c);
  void Activate(Component* c);

  // ---- the hierarchy (SceneObject.cpp) ----
  // Brings the subtree's active-in-hierarchy flags up to date, running the
  // life cycle of components whose state flips.
  void UpdateActive(SceneObject* o, bool parentActive);
  void Refresh(SceneObject* o);
  void RemoveFromContainer(SceneObject* o);
  static void NotifyChildrenChanged(SceneObject* parent);
  static void NotifyParentChanged(SceneObject* o);
  void SetParent(SceneObject* o, SceneObject* parent, bool worldPositionStays);
  void Attach(SceneObject* o, std::shared_ptr<Component> c);
  void KeepAcrossLoads(SceneObject* root);
  std::shared_ptr<SceneObject> CloneTree(const SceneObject& src,
                                         std::unordered_map<const Object*, std::shared_ptr<Object>>& map,
                                         std::vector<Component*>& clones);
  std::shared_ptr<SceneObject> Instantiate(const SceneObject& original, Transform* parent, bool worldPositionStays,
                                           const Vector3* position, const Quaternion* rotation);

  // ---- destruction (Object.cpp) ----
  struct PendingDestroy {
    std::weak_ptr<Object> obj;
    float due;  // scaled time; -inf = end of this frame
  };
  std::vector<std::shared_ptr<Object>> graveyard;
  std::vector<PendingDestroy> pendingDestroy;

  void CallOnDestroy(SceneObject* o);
  void Bury(SceneObject* o);
  void DestroyObject(SceneObject* o);
  static void MarkDying(SceneObject* o);
  void DestroyComponent(Component* c);
  void DestroyNow(const Object* obj);
  void DestroyScene(Scene* scene);
  void ProcessDestroys();

  // ---- time and hooks (FrameDriver.cpp) ----
  struct TimeState {
    float deltaTime = 0, unscaledDeltaTime = 0;
    double time = 0, unscaledTime = 0, fixedTime = 0, realtime = 0;
    float fixedDeltaTime = 0.02f, maximumDeltaTime = 1.0f / 3.0f, timeScale = 1.0f;
    int frameCount = 0;
    bool inFixed = false;
  };
  struct Hook {
    std::uint64_t id;
    std::function<void()> fn;
    bool dead = false;
  };
  TimeState time;
  std::vector<std::shared_ptr<Hook>> hooks[3];
  std::vector<std::shared_ptr<Hook>> resetListeners;
  std::uint64_t nextHookId = 1;

  void RunHooks(int phase);
  void RunStarts();
  void Step(float dt);
  void Reset();

  // ---- application notices (Application.cpp) ----
  // Every component of the loaded scenes.
  std::vector<std::shared_ptr<Component>> AllComponents();
  template <class F>
  void Notify(F&& f) {
    for (auto& c : AllComponents())
      if (!c->IsDestroyed()) Guard(c.get(), [&] { f(c.get()); });
  }
  static void CallQuit(Component* c) { c->OnApplicationQuit(); }
  static void CallPause(Component* c, bool v) { c->OnApplicationPause(v); }
  static void CallFocus(Component* c, bool v) { c->OnApplicationFocus(v); }
};

}  // namespace Engine
