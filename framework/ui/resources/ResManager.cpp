/*
 * Shares one load per key among its callers and counts who still needs it. A request looks in the
 * loaded table, then the loading table, and starts a load only when both miss; the completion step
 * then moves the handle across, or drops it on failure. ReleaseKey is the way back: it lowers the
 * hold count and, at zero, takes the key out of the tables before tearing down what was built on
 * it. The first clone of a key takes a hold, which the trackers give back after the last one when
 * auto release is on. One State without locks backs it all, so calls must not overlap.
 */
#include "framework/ui/resources/ResManager.h"

#include <algorithm>

#include "framework/utils/MonoTracker.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"

namespace ZEL::Manager {

using namespace Engine;
using ZEL::Utils::Tracker::MonoTracker;

namespace {

// A key can be loaded without an entry in holders: a template requested only for cloning has none
// until its first clone is registered.
struct State {
  std::map<std::string, AsyncOperationHandle> loading;
  std::map<std::string, AsyncOperationHandle> loaded;
  std::map<std::string, std::vector<Engine::Ref<SceneObject>>> instances;
  std::map<std::string, int> holders;
  bool autoRelease = true;
  DelegateList<const std::string&, const AsyncOperationHandle&> onLoaded, onLoadFail;
  DelegateList<const std::string&> onUnloaded;
};

State& S() {
  // Built on first use, together with the hook below, so the tables exist whenever some other code
  // first asks for them.
  static State s;
  static const Engine::ResetHook reset([] { ResManager::Reset(); });
  return s;
}

std::string TypeName(std::type_index t) { return t.name(); }

// A missing key starts at 0, so the first hold makes it 1.
void Hold(const std::string& key) { ++S().holders[key]; }

}  // namespace

bool AssetReference::RuntimeKeyIsValid() const { return !_key.empty() && ContentLoader::FindEntry(_key) != nullptr; }

// ---- queries ----

HandleTable& ResManager::LoadedTable() { return S().loaded; }
HandleTable& ResManager::LoadingTable() { return S().loading; }
void ResManager::HoldKey(const std::string& key) { Hold(key); }
// Forgets every hold on the key at once, where ReleaseKey gives back a single one.
void ResManager::DropHolds(const std::string& key) { S().holders.erase(key); }

bool ResManager::IsLoaded(const std::string& key) { return S().loaded.count(key) != 0; }
bool ResManager::IsLoading(const std::string& key) { return S().loading.count(key) != 0; }
bool ResManager::IsInstantiated(const std::string& key) { return S().instances.count(key) != 0; }
int ResManager::InstantiatedCount(const std::string& key) {
  auto& i = S().instances;
  // Looks up with find, because operator[] would add an empty list and IsInstantiated would then
  // report the key.
  auto it = i.find(key);
  return it == i.end() ? 0 : static_cast<int>(it->second.size());
}
std::vector<std::shared_ptr<Object>> ResManager::LoadedAssets() {
  std::vector<std::shared_ptr<Object>> out;
  for (const auto& [k, h] : S().loaded) out.push_back(h.Result());
  return out;
}
int ResManager::LoadedAssetsCount() { return static_cast<int>(S().loaded.size()); }
int ResManager::LoadingAssetsCount() { return static_cast<int>(S().loading.size()); }
int ResManager::InstantiatedObjectsCount() {
  int n = 0;
  for (const auto& [k, list] : S().instances) n += static_cast<int>(list.size());
  return n;
}
bool ResManager::AutoReleaseInstantiatedAssets() { return S().autoRelease; }
void ResManager::SetAutoReleaseInstantiatedAssets(bool value) { S().autoRelease = value; }
int ResManager::HolderCount(const std::string& key) {
  auto& h = S().holders;
  auto it = h.find(key);
  return it == h.end() ? 0 : it->second;
}

DelegateList<const std::string&, const AsyncOperationHandle&>& ResManager::OnAssetLoaded() { return S().onLoaded; }
DelegateList<const std::string&, const AsyncOperationHandle&>& ResManager::OnAssetLoadFail() { return S().onLoadFail; }
DelegateList<const std::string&>& ResManager::OnAssetUnloaded() { return S().onUnloaded; }

// ---- loading ----

bool ResManager::TryLoadAssetAsync(std::type_index type, const std::string& key, AsyncOperationHandle& out, bool hold) {
  auto& s = S();
  if (auto it = s.loaded.find(key); it != s.loaded.end()) {
    if (it->second.IsValid()) {
      if (hold) Hold(key);
      if (it->second.ResultType() == type) {
        out = it->second;
      } else {
        // Asked as another type: the shared load stays as it is; this request
        // gets the stored asset viewed as its type (none when it is not one).
        out = ContentLoader::Completed(type, it->second.Result(), {});
      }
      return true;
    }
    // The stored handle is dead, so its holds go with it and the key is loaded afresh below. If 2
    // old holds stayed, this request would make 3 and its one Unload would leave 2, keeping the
    // new load alive with nobody using it.
    s.loaded.erase(it);
    s.holders.erase(key);
  }
  if (auto it = s.loading.find(key); it != s.loading.end()) {
    if (hold) Hold(key);
    if (it->second.ResultType() == type) {
      out = it->second;
    } else {
      // The conversion waits for the shared load to end; the handle in the table keeps the type it
      // was first requested with.
      out = ContentLoader::CreateChainOperation(type, it->second, [type](const AsyncOperationHandle& d) {
        return ContentLoader::Completed(type, d.Result(), {});
      });
    }
    return false;
  }
  AsyncOperationHandle h = ContentLoader::Load(key, type);
  // Stored before the completion step is attached, because that step ignores a load it cannot find
  // in this table.
  s.loading[key] = h;
  if (hold) Hold(key);
  // The manager's own step runs before any caller's callback.
  h.Completed([key](const AsyncOperationHandle& done) {
    auto& st = S();
    // Finding the key is not enough: if it was unloaded and requested again, the entry belongs to
    // the newer load, and the older one must not claim it.
    auto it = st.loading.find(key);
    if (it == st.loading.end() || !(it->second == done)) return;  // unloaded while loading
    st.loading.erase(it);
    if (done.Status() == AsyncOperationStatus::Succeeded) {
      st.loaded[key] = done;
      st.onLoaded.Invoke(key, done);
    } else {
      // A failed key keeps no holds, however many requests had joined the load, so a later request
      // starts counting from 1 again.
      st.holders.erase(key);
      const AsyncOperationHandle failed = done;
      st.onLoadFail.Invoke(key, failed);
      // Given back only after the listeners have run, so the handle they receive has not been
      // released yet.
      ContentLoader::Release(done);
    }
  });
  out = h;
  return false;
}

// The completion step releases a failed handle before an awaiting caller resumes, so an invalid
// handle counts as a failure too. A load that succeeded with another type does not throw here; the
// caller gets an empty pointer.
std::shared_ptr<Object> ResManager::ResultOrThrow(const AsyncOperationHandle& h, const std::string& key) {
  if (h.Status() == AsyncOperationStatus::Failed || !h.IsValid()) {
    throw AssetLoadError("failed to load '" + key + "': " + h.Error());
  }
  return h.Result();
}

// Each of the three paths takes exactly one hold on the key: two through Hold, the last through
// TryLoadAssetAsync.
bool ResManager::TryLoadComponentAsync(const std::pair<std::type_index, ComponentPicker>& type, const std::string& key,
                                       AsyncOperationHandle& out) {
  // Turns a finished load into the component. A failed load passes its error on as a completed
  // operation, while an asset that is no scene object, or lacks the component, throws.
  const auto convert = [type](const AsyncOperationHandle& h) {
    auto object = std::dynamic_pointer_cast<SceneObject>(h.Result());
    if (!object) {
      if (h.Status() == AsyncOperationStatus::Failed) return ContentLoader::Completed(type.first, nullptr, h.Error());
      throw std::runtime_error("the loaded asset cannot be converted to a scene object");
    }
    auto c = type.second(*object);
    if (!c) throw std::runtime_error("Cannot GetComponent of Type " + TypeName(type.first) + ".");
    return ContentLoader::Completed(type.first, c, {});
  };
  auto& s = S();
  if (auto it = s.loaded.find(key); it != s.loaded.end()) {
    Hold(key);
    out = convert(it->second);
    return true;
  }
  if (auto it = s.loading.find(key); it != s.loading.end()) {
    Hold(key);
    out = ContentLoader::CreateChainOperation(type.first, it->second, convert);
    return false;
  }
  AsyncOperationHandle load;
  // Neither table has the key at this point, so this call starts the load.
  TryLoadAssetAsync(typeid(SceneObject), key, load, true);
  out = ContentLoader::CreateChainOperation(type.first, load, [type](const AsyncOperationHandle& h) {
    auto object = std::dynamic_pointer_cast<SceneObject>(h.Result());
    // Unlike convert, a template without the component gives an empty result with no error text
    // here, and does not throw.
    return ContentLoader::Completed(type.first, object ? type.second(*object) : nullptr,
                                    h.Status() == AsyncOperationStatus::Failed ? h.Error() : std::string());
  });
  return false;
}

// ---- instances ----

std::shared_ptr<SceneObject> ResManager::InstantiateInternal(const std::string& key, const std::shared_ptr<Object>& asset,
                                                             Vector3 position, Quaternion rotation, Transform* parent) {
  auto original = std::dynamic_pointer_cast<SceneObject>(asset);
  if (IsNull(original)) throw std::runtime_error("Instantiated Object of type 'SceneObject' is null.");
  auto clone = Instantiate(*original, position, rotation, parent);
  if (IsNull(clone)) throw std::runtime_error("Instantiated Object of type 'SceneObject' is null.");
  clone->SetName(original->name() + "(Clone)");
  MonoTracker* tracker = clone->GetComponent<MonoTracker>();
  // A template may carry a tracker already; the clone then uses that one and gets no second.
  if (tracker == nullptr) tracker = clone->AddComponent<MonoTracker>();
  tracker->SetKey(key);
  tracker->OnDestroyed().Add(Delegate<void(MonoTracker*)>([key](MonoTracker* t) {
    auto& st = S();
    auto it = st.instances.find(key);
    if (it == st.instances.end()) return;
    SceneObject* gone = t->sceneObject();
    // Drops the dying clone and any reference that has already gone empty. The clone is compared
    // by address as well, because its reference may still resolve while it is being destroyed.
    std::erase_if(it->second, [gone](const Engine::Ref<SceneObject>& w) { return w.Get() == nullptr || w.Get() == gone; });
    // With 3 clones and no other holder, the first two destructions only shorten the list; the
    // third empties it, the count goes from 1 to 0 and the template is released. Unload comes last
    // because it can erase the entry `it` points to.
    if (st.autoRelease && it->second.empty()) Unload(key);
  }));
  auto& list = S().instances[key];
  // Tests for an empty list, not a new entry, since an entry can outlive its last clone. Later
  // clones find the list filled and add no hold.
  if (list.empty()) {
    list.reserve(8);
    Hold(key);  // live instances hold their key once
  }
  list.push_back(clone);
  return clone;
}

bool ResManager::TryInstantiateAsync(const std::string& key, Vector3 position, Quaternion rotation, Transform* parent,
                                     AsyncOperationHandle& out) {
  AsyncOperationHandle load;
  // The parent may be destroyed while the load runs, so the chain keeps a Ref and not the raw
  // pointer. hasParent tells "no parent wanted" from "parent gone"; without it the clone would end
  // up as a root of the scene.
  const Engine::Ref<Transform> parentRef = parent;
  const bool hasParent = parent != nullptr;
  // Asks for no hold, because the first clone takes it in InstantiateInternal.
  if (TryLoadAssetAsync(typeid(SceneObject), key, load, false)) {
    out = ContentLoader::Completed(typeid(SceneObject), InstantiateInternal(key, load.Result(), position, rotation, parent), {});
    return true;
  }
  if (load.IsValid()) {
    out = ContentLoader::CreateChainOperation(
        typeid(SceneObject), load, [key, position, rotation, parentRef, hasParent](const AsyncOperationHandle& d) {
          if (d.Status() != AsyncOperationStatus::Succeeded)
            return ContentLoader::Completed(typeid(SceneObject), nullptr, d.Error());
          Transform* p = parentRef.Get();
          if (hasParent && p == nullptr)
            return ContentLoader::Completed(typeid(SceneObject), nullptr, "the parent was destroyed during the load");
          return ContentLoader::Completed(typeid(SceneObject),
                                          InstantiateInternal(key, d.Result(), position, rotation, p), {});
        });
    return false;
  }
  // Callers still get a completed operation to await, with the message as its error.
  const std::string message = "Load Operation was invalid: " + load.ToString() + ".";
  Debug::LogError(message);
  out = ContentLoader::Completed(typeid(SceneObject), nullptr, message);
  return false;
}

// The key is taken by value because the coroutine still needs it after suspending, when the
// caller's string may be gone.
Task<std::shared_ptr<SceneObject>> ResManager::InstantiateAsync(std::string key, Vector3 position, Quaternion rotation,
                                                                Transform* parent) {
  AsyncOperationHandle h;
  TryInstantiateAsync(key, position, rotation, parent, h);
  co_await h;
  auto result = std::dynamic_pointer_cast<SceneObject>(h.Result());
  const bool failed = h.Status() == AsyncOperationStatus::Failed;
  const std::string error = h.Error();
  // Result, status and error are read before this release. The handle was made for this one
  // request, by Completed or as a chain, and is never the shared load in the tables.
  if (h.IsValid()) ContentLoader::Release(h);
  if (failed) throw AssetLoadError("failed to instantiate '" + key + "': " + error);
  co_return result;
}

Task<std::shared_ptr<SceneObject>> ResManager::InstantiateAsync(std::string key, Transform* parent) {
  return InstantiateAsync(std::move(key), Vector3::zero, Quaternion::identity, parent);
}

// Not a coroutine itself, so an invalid reference throws at the call and not at the await.
Task<std::shared_ptr<SceneObject>> ResManager::InstantiateAsync(AssetReference ref, Transform* parent) {
  CheckRuntimeKey(ref);
  return InstantiateAsync(ref.RuntimeKey(), parent);
}

void ResManager::InstantiateAsync(const std::string& key, Transform* parent,
                                  std::function<void(std::shared_ptr<SceneObject>)> callback) {
  InstantiateAsync(key, Vector3::zero, Quaternion::identity, parent, std::move(callback));
}

void ResManager::InstantiateAsync(const std::string& key, Vector3 position, Quaternion rotation, Transform* parent,
                                  std::function<void(std::shared_ptr<SceneObject>)> callback) {
  AsyncOperationHandle h;
  TryInstantiateAsync(key, position, rotation, parent, h);
  // A failed load reaches the callback as an empty pointer, without its error text.
  h.OnCompleted([callback](const AsyncOperationHandle& h) {
    auto result = std::dynamic_pointer_cast<SceneObject>(h.Result());
    if (h.IsValid()) ContentLoader::Release(h);
    if (callback) callback(result);
  });
}

// Destroys the clones, newest first, but leaves their hold for the caller to settle.
void ResManager::DestroyAllInstances(const std::string& key) {
  auto& s = S();
  auto it = s.instances.find(key);
  if (it == s.instances.end()) return;
  // The list is moved out and its entry erased before anything is destroyed. The trackers then
  // find no entry and return, so they neither change the list during the walk nor call Unload.
  auto list = std::move(it->second);
  s.instances.erase(it);
  for (auto i = list.rbegin(); i != list.rend(); ++i)
    if (SceneObject* o = i->Get()) Object::Destroy(o);
}

void ResManager::DestroyAllInstances(const AssetReference& ref) {
  CheckRuntimeKey(ref);
  if (S().instances.count(ref.RuntimeKey()) != 0) {
    // Read before the entry is erased. An entry may be left with an empty list, and then no hold
    // is given back here. Otherwise the clones' single hold is returned whatever the auto release
    // setting, since their trackers no longer do it.
    const bool hadInstances = InstantiatedCount(ref.RuntimeKey()) > 0;
    DestroyAllInstances(ref.RuntimeKey());
    if (hadInstances) ReleaseKey(ref.RuntimeKey());
  } else {
    Debug::LogWarning("AssetReference '" + ref.ToString() + "' has not been instantiated. 0 Instances destroyed.");
  }
}

// ---- release ----

void ResManager::Unload(const std::string& key) {
  auto& s = S();
  if (s.loading.count(key) == 0 && s.loaded.count(key) == 0) {
    Debug::LogWarning("Cannot Unload '" + key + "': It is not loading or loaded.");
    return;
  }
  ReleaseKey(key);
}

// Gives back one hold and tears the key down when none is left. With 2 holds the first call leaves
// 1 and returns, and the second goes on. A key without a holders entry is released at once.
void ResManager::ReleaseKey(const std::string& key) {
  auto& s = S();
  if (auto it = s.holders.find(key); it != s.holders.end() && --it->second > 0) return;
  s.holders.erase(key);
  // The handle is copied out and the key leaves its table first, so code called during the
  // teardown no longer finds it loading or loaded.
  AsyncOperationHandle h;
  if (auto it = s.loading.find(key); it != s.loading.end()) {
    h = it->second;
    s.loading.erase(it);
  } else if (auto it2 = s.loaded.find(key); it2 != s.loaded.end()) {
    h = it2->second;
    s.loaded.erase(it2);
  } else {
    return;
  }
  // Sprites and clones go before the asset they were made from is released.
  DestroyAllSprite(key);
  DestroyAllInstances(key);
  if (h.IsValid()) ContentLoader::Release(h);
  s.onUnloaded.Invoke(key);
  // Comes last, so a waiter that asks for the atlas again is not handed the load just released.
  EndAtlasWaits(key);
}

void ResManager::Unload(const AssetReference& ref) {
  CheckRuntimeKey(ref);
  Unload(ref.RuntimeKey());
}

void ResManager::CheckRuntimeKey(const AssetReference& ref) {
  if (!ref.RuntimeKeyIsValid())
    throw std::invalid_argument("ResManager Error: RuntimeKey is not valid for '" + ref.ToString() + "'.");
}

// ---- scenes ----

AsyncOperationHandle ResManager::LoadSceneAsync(const std::string& key, LoadSceneMode mode, bool /*activateOnLoad*/,
                                                int /*priority*/) {
  return ContentLoader::LoadSceneAsync(key, mode);
}

// Takes the scene's name, where LoadSceneAsync takes a content key.
bool ResManager::UnloadSceneAsync(const std::string& sceneName) { return SceneManager::UnloadScene(sceneName); }

// Only forgets: no clone is destroyed, no handle is passed to Release here, and no unload event is
// raised. A load or clone that ends later finds no entry, and its callback returns without
// touching the tables.
void ResManager::Reset() {
  auto& s = S();
  s.loading.clear();
  s.loaded.clear();
  s.instances.clear();
  s.holders.clear();
  s.autoRelease = true;
  s.onLoaded.Clear();
  s.onLoadFail.Clear();
  s.onUnloaded.Clear();
  ResetSprites();
  ResetContentUpdate();
}

}  // namespace ZEL::Manager
