// Scenes: building by name, loading (single or additive), unloading, the
// active scene and the load and unload notices.
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/WorldState.h"

namespace Engine {

void SceneManager::RegisterScene(const std::string& name, Builder builder) {
  // Registering a name again replaces its builder; scenes already loaded from the old one stay as
  // they are.
  World::Get().builders[name] = std::move(builder);
}
bool SceneManager::HasScene(const std::string& name) { return World::Get().builders.count(name) != 0; }

Scene* SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  auto& w = World::Get();
  if (mode == LoadSceneMode::Single) {
    // The list is emptied before anything is destroyed, so hooks and unload handlers that ask for
    // the loaded scenes no longer find the old ones.
    auto old = std::move(w.scenes);
    w.scenes.clear();
    w.active = nullptr;
    for (auto& s : old) {
      w.DestroyScene(s.get());
      w.sceneUnloaded.Invoke(s.get());
    }
    // Scene handles stay valid (unloaded) until the world is reset.
    for (auto& s : old) w.retired.push_back(std::move(s));
  }
  Scene* scene = w.NewScene(name);
  Scene* previous = w.active;
  // The new scene is active while its builder runs, in additive mode too, so that objects created
  // in the active scene land in it.
  w.active = scene;
  auto it = w.builders.find(name);
  if (it != w.builders.end()) World::Guard(nullptr, [&] { it->second(*scene); });
  // With no scene active before, an additively loaded one stays active.
  if (mode == LoadSceneMode::Additive && previous != nullptr) w.active = previous;
  w.sceneLoaded.Invoke(scene, mode);
  return scene;
}

bool SceneManager::UnloadScene(const std::string& name) {
  auto& w = World::Get();
  // Several loaded scenes may share a name; one call unloads the first of them in the list.
  auto it = std::find_if(w.scenes.begin(), w.scenes.end(), [&](const auto& s) { return s->name() == name; });
  if (it == w.scenes.end()) return false;
  Scene* scene = it->get();
  // Ownership moves to the retired list before the erase, so the raw pointer stays valid for the
  // destruction, the handlers and callers that kept it.
  w.retired.push_back(std::move(*it));
  w.scenes.erase(it);
  w.DestroyScene(scene);
  // A replacement is chosen before the notice, so handlers already see the new active scene.
  if (w.active == scene) w.active = w.scenes.empty() ? nullptr : w.scenes.front().get();
  w.sceneUnloaded.Invoke(scene);
  return true;
}

Scene* SceneManager::GetActiveScene() { return World::Get().ActiveScene(); }
bool SceneManager::SetActiveScene(Scene* scene) {
  auto& w = World::Get();
  // Only a scene in the loaded list is accepted; null or an unloaded scene gives false and leaves
  // the active one alone.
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
// The keep-across-loads scene is not counted, so this is one less than the size of LoadedScenes().
int SceneManager::sceneCount() { return static_cast<int>(World::Get().scenes.size()); }

void SceneManager::AddSceneLoaded(Delegate<void(Scene*, LoadSceneMode)> h) { World::Get().sceneLoaded.Add(std::move(h)); }
void SceneManager::RemoveSceneLoaded(const Delegate<void(Scene*, LoadSceneMode)>& h) { World::Get().sceneLoaded.Remove(h); }
void SceneManager::AddSceneUnloaded(Delegate<void(Scene*)> h) { World::Get().sceneUnloaded.Add(std::move(h)); }
void SceneManager::RemoveSceneUnloaded(const Delegate<void(Scene*)>& h) { World::Get().sceneUnloaded.Remove(h); }

}  // namespace Engine
