#pragma once
// Component singletons: one manager component per type, created on the first
// Instance() on a scene object named after the type and kept across scene
// loads (or adopted from the scene when one is already there).
//
//   class UpdateManager : public ZEL::Singleton::MonoSingleton<UpdateManager> { ... };
//   UpdateManager::Instance()->AddUpdateListener(...);
//
// Instance() gives none once the manager's quit hook has run (the
// application is quitting) and outside play mode; callers that can run
// during shut-down test for none. Managers that override OnApplicationQuit,
// OnDestroy or OnSingletonInit call the base version first.
#include <memory>
#include <type_traits>
#include <vector>

#include "framework/singleton/SingletonCreator.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

namespace ZEL::Singleton {

template <class T>
class MonoSingleton : public Engine::Component, public ISingleton {
 public:
  // The manager; created when absent unless the application is quitting.
  static T* Instance() {
    HookReset();
    if (T* s = _instance.Get()) return s;
    // Asked again while the manager is being built (from its Awake or
    // OnSingletonInit): the component under construction, without a second
    // initialisation.
    if (_creating) return Engine::FindObjectOfType<T>();
    if (_isApplicationQuit) return nullptr;
    _creating = true;
    T* created = nullptr;
    try {
      created = SingletonCreator::CreateMonoSingleton<T>();
    } catch (...) {
      _creating = false;
      throw;
    }
    _creating = false;
    _instance = created;
    return created;
  }

  static bool IsApplicationQuit() { return _isApplicationQuit; }
  static void SetIsApplicationQuit(bool value) {
    HookReset();
    _isApplicationQuit = value;
  }

  void OnSingletonInit() override {}

  // Destroys the manager's scene object (at the end of the frame; at once,
  // with its ancestors, in unit-test mode).
  virtual void Dispose() {
    if (!SingletonCreator::IsUnitTestMode()) {
      Engine::Object::Destroy(sceneObject());
      return;
    }
    std::vector<std::shared_ptr<Engine::SceneObject>> chain;
    for (Engine::SceneObject* o = sceneObject(); o != nullptr; o = o->parent()) chain.push_back(Engine::Share(o));
    ForgetIfSelf();
    for (auto& o : chain) Engine::Object::DestroyImmediate(o.get());
  }

  std::shared_ptr<Engine::Component> CloneComponent() const override {
    if constexpr (std::is_copy_constructible_v<T>) {
      return std::make_shared<T>(static_cast<const T&>(*this));
    } else {
      throw std::logic_error("The singleton component " + TypeShortName<T>() + " cannot be cloned.");
    }
  }

 protected:
  MonoSingleton() = default;
  MonoSingleton(const MonoSingleton& other) : Engine::Component(other) {}

  // The application quits: no manager of this type from now on.
  void OnApplicationQuit() override {
    HookReset();
    _isApplicationQuit = true;
    if (T* s = _instance.Get()) Engine::Object::Destroy(s->sceneObject());
    _instance.Reset();
  }

  void OnDestroy() override { ForgetIfSelf(); }

 private:
  void ForgetIfSelf() {
    if (_instance == Engine::Ref<T>(static_cast<T*>(this))) _instance.Reset();
  }

  static void HookReset() {
    static const Engine::ResetHook reset([] {
      _instance.Reset();
      _isApplicationQuit = false;
      _creating = false;
    });
  }

  inline static Engine::Ref<T> _instance;
  inline static bool _isApplicationQuit = false;
  inline static bool _creating = false;
};

// Holds the instance of a component type that implements ISingleton itself
// instead of deriving from MonoSingleton<T>. No quit check.
template <class T>
class MonoSingletonProperty {
 public:
  static T* Instance() {
    HookReset();
    if (T* s = _instance.Get()) return s;
    T* created = SingletonCreator::CreateMonoSingleton<T>();
    _instance = created;
    return created;
  }
  // Destroys the instance's scene object (at once in unit-test mode, else at
  // the end of the frame) and forgets it.
  static void Dispose() {
    T* s = _instance.Get();
    _instance.Reset();
    if (s == nullptr) return;
    if (SingletonCreator::IsUnitTestMode()) {
      Engine::Object::DestroyImmediate(s->sceneObject());
    } else {
      Engine::Object::Destroy(s->sceneObject());
    }
  }

 private:
  static void HookReset() {
    static const Engine::ResetHook reset([] { _instance.Reset(); });
  }
  inline static Engine::Ref<T> _instance;
};

namespace detail {
template <class T>
std::vector<T*> ActiveComponentsInLoadedScenes() {
  std::vector<T*> out;
  for (Engine::Scene* scene : Engine::SceneManager::LoadedScenes())
    for (const auto& root : scene->GetRootObjects())
      for (T* t : root->template GetComponentsInChildren<T>())
        if (t->isActiveAndEnabled()) out.push_back(t);
  return out;
}
}  // namespace detail

// The first component of the type becomes the instance and is kept across
// scene loads; any later one destroys its own scene object.
template <class T>
class PersistentMonoSingleton : public Engine::Component {
 public:
  static T* Instance() {
    HookReset();
    if (T* s = _instance.Get()) return s;
    T* found = Engine::FindObjectOfType<T>();
    if (found == nullptr) found = Engine::SceneObject::Create()->template AddComponent<T>();
    _instance = found;
    return found;
  }
  bool isEnabled() const { return _isEnabled; }

  std::shared_ptr<Engine::Component> CloneComponent() const override {
    if constexpr (std::is_copy_constructible_v<T>) {
      return std::make_shared<T>(static_cast<const T&>(*this));
    } else {
      throw std::logic_error("The singleton component " + TypeShortName<T>() + " cannot be cloned.");
    }
  }

 protected:
  PersistentMonoSingleton() = default;
  PersistentMonoSingleton(const PersistentMonoSingleton& other) : Engine::Component(other) {}

  void Awake() override {
    if (!Engine::Application::isPlaying()) return;
    HookReset();
    T* self = static_cast<T*>(this);
    T* current = _instance.Get();
    if (current == nullptr) {
      _instance = self;
      Engine::DontDestroyOnLoad(sceneObject());
      _isEnabled = true;
    } else if (current != self) {
      Engine::Object::Destroy(sceneObject());
    }
  }

 private:
  static void HookReset() {
    static const Engine::ResetHook reset([] { _instance.Reset(); });
  }
  inline static Engine::Ref<T> _instance;
  bool _isEnabled = false;
};

// The newest component of the type wins: it destroys the scene objects of
// older ones, and Instance() finds it once they are gone.
template <class T>
class ReplaceableMonoSingleton : public Engine::Component {
 public:
  static T* Instance() {
    HookReset();
    if (T* s = _instance.Get()) return s;
    T* found = Engine::FindObjectOfType<T>();
    if (found == nullptr) found = Engine::SceneObject::Create()->template AddComponent<T>();
    _instance = found;
    return found;
  }
  float InitializationTime() const { return _initializationTime; }

  std::shared_ptr<Engine::Component> CloneComponent() const override {
    if constexpr (std::is_copy_constructible_v<T>) {
      return std::make_shared<T>(static_cast<const T&>(*this));
    } else {
      throw std::logic_error("The singleton component " + TypeShortName<T>() + " cannot be cloned.");
    }
  }

 protected:
  ReplaceableMonoSingleton() = default;
  ReplaceableMonoSingleton(const ReplaceableMonoSingleton& other) : Engine::Component(other) {}

  void Awake() override {
    if (!Engine::Application::isPlaying()) return;
    HookReset();
    _initializationTime = Engine::Time::time();
    Engine::DontDestroyOnLoad(sceneObject());
    T* self = static_cast<T*>(this);
    for (T* other : detail::ActiveComponentsInLoadedScenes<T>())
      if (other != self && other->_initializationTime < _initializationTime) Engine::Object::Destroy(other->sceneObject());
    if (!_instance) _instance = self;
  }

 private:
  static void HookReset() {
    static const Engine::ResetHook reset([] { _instance.Reset(); });
  }
  inline static Engine::Ref<T> _instance;
  float _initializationTime = 0;
};

}  // namespace ZEL::Singleton
