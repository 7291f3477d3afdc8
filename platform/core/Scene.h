#pragma once
// Scenes and their loading. A scene is a named set of root objects. Loading
// a scene by name runs the builder registered for that name (the content
// layer registers builders for its scene files); a name with no builder loads
// an empty scene.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Delegate.h"

namespace Engine {

class SceneObject;

enum class LoadSceneMode { Single, Additive };

class Scene {
 public:
  explicit Scene(std::string name, int handle) : _name(std::move(name)), _handle(handle) {}
  const std::string& name() const { return _name; }
  int handle() const { return _handle; }
  bool isLoaded() const { return _loaded; }
  int rootCount() const { return static_cast<int>(_roots.size()); }
  const std::vector<std::shared_ptr<SceneObject>>& GetRootObjects() const { return _roots; }

 private:
  friend class World;
  friend class SceneManager;
  friend class SceneObject;
  friend class Transform;
  std::string _name;
  int _handle;
  bool _loaded = true;
  std::vector<std::shared_ptr<SceneObject>> _roots;
};

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  // Registers what loading `name` puts into the new scene.
  static void RegisterScene(const std::string& name, Builder builder);
  static bool HasScene(const std::string& name);

  // Single: every object not kept across loads is destroyed, then the scene
  // is built and becomes active. Additive: the scene is added beside the
  // others. Returns the new scene.
  static Scene* LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  // Destroys the scene's objects and removes it; false when no such scene.
  static bool UnloadScene(const std::string& name);

  static Scene* GetActiveScene();
  static bool SetActiveScene(Scene* scene);
  static Scene* GetSceneByName(const std::string& name);
  // Loaded scenes, the keep-across-loads scene last.
  static std::vector<Scene*> LoadedScenes();
  static int sceneCount();

  // Raised after a scene is loaded and built, and after one is unloaded.
  static void AddSceneLoaded(Delegate<void(Scene*, LoadSceneMode)> handler);
  static void RemoveSceneLoaded(const Delegate<void(Scene*, LoadSceneMode)>& handler);
  static void AddSceneUnloaded(Delegate<void(Scene*)> handler);
  static void RemoveSceneUnloaded(const Delegate<void(Scene*)>& handler);
};

}  // namespace Engine
