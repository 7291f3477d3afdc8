#pragma once
// Creation of singletons: plain objects through their private parameterless
// constructor, component singletons on scene objects.
//
// A plain singleton type keeps its parameterless constructor private and
// lets the creator call it:
//   class PlotLockManager : public ZEL::Singleton::Singleton<PlotLockManager> {
//     friend class ZEL::Singleton::SingletonCreator;
//     PlotLockManager() = default;
//   };
// A component singleton may name where it lives with a static member
//   static MonoSingletonPathAttribute MonoSingletonPath() { return MonoSingletonPathAttribute("Managers/Audio"); }
// (inherited by derived types, like an attribute).
#include <concepts>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "framework/singleton/TypeName.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace ZEL::Singleton {

// Implemented by every singleton: start-up code, run once on a fresh instance.
class ISingleton {
 public:
  virtual ~ISingleton() = default;
  virtual void OnSingletonInit() = 0;
};

// Where in the hierarchy a component singleton is placed: scene-object names
// separated by "/".
struct MonoSingletonPathAttribute {
  explicit MonoSingletonPathAttribute(std::string pathInHierarchy) : PathInHierarchy(std::move(pathInHierarchy)) {}
  std::string PathInHierarchy;
};

template <class T>
concept HasMonoSingletonPath = requires {
  { T::MonoSingletonPath() } -> std::convertible_to<MonoSingletonPathAttribute>;
};

// True for a type that a plain singleton may be built from: it has no public
// parameterless constructor.
template <class T>
concept HasNoPublicParameterlessConstructor = !std::is_default_constructible_v<T>;

class SingletonCreator {
 public:
  // In unit-test mode objects are created outside play mode and are not kept
  // across scene loads.
  static bool IsUnitTestMode();
  static void SetIsUnitTestMode(bool value);

  // A component type goes to CreateMonoSingleton; any other type is built by
  // CreateNonPublicConstructorObject and then gets OnSingletonInit.
  template <class T>
  static std::shared_ptr<T> CreateSingleton() {
    if constexpr (std::is_base_of_v<Engine::Component, T>) {
      return Engine::Share(CreateMonoSingleton<T>());
    } else {
      auto obj = CreateNonPublicConstructorObject<T>();
      obj->OnSingletonInit();
      return obj;
    }
  }

  // Calls the type's non-public parameterless constructor (the type makes the
  // creator a friend). A type with a public one is refused with
  // "<type>中不存在私有的无参构造函数".
  template <class T>
  static std::shared_ptr<T> CreateNonPublicConstructorObject() {
    if constexpr (std::is_default_constructible_v<T>) {
      throw std::logic_error(NoPrivateConstructorMessage(TypeFullName<T>()));
    } else {
      static_assert(requires { new T(); },
                    "a singleton type needs a private parameterless constructor and "
                    "'friend class ZEL::Singleton::SingletonCreator;'");
      return std::shared_ptr<T>(new T());
    }
  }

  // Finds or creates the component singleton of type T; none outside play
  // mode (unless in unit-test mode) and when the component cannot be added.
  template <class T>
  static T* CreateMonoSingleton() {
    static_assert(std::is_base_of_v<Engine::Component, T>);
    if (!IsUnitTestMode() && !Engine::Application::isPlaying()) return nullptr;
    // An active component already in the loaded scenes is adopted where it is.
    if (T* found = Engine::FindObjectOfType<T>()) {
      found->OnSingletonInit();
      return found;
    }
    if constexpr (HasMonoSingletonPath<T>) {
      const MonoSingletonPathAttribute attribute = T::MonoSingletonPath();
      if (T* c = CreateComponentOnSceneObject<T>(attribute.PathInHierarchy, true)) {
        c->OnSingletonInit();
        return c;
      }
    }
    auto obj = Engine::SceneObject::Create(TypeShortName<T>());
    if (!IsUnitTestMode()) Engine::DontDestroyOnLoad(obj.get());
    T* c = TryAdd<T>(*obj);
    if (c == nullptr) {
      Engine::Object::DestroyImmediate(obj.get());
      return nullptr;
    }
    c->OnSingletonInit();
    return c;
  }

  // Adds a T to the object at `path` (found or built); with no such path, to
  // a new object "Singleton of <type>".
  template <class T>
  static T* CreateComponentOnSceneObject(std::string_view path, bool dontDestroy) {
    Engine::SceneObject* target = FindSceneObject(path, true, dontDestroy);
    if (target == nullptr) {
      auto obj = Engine::SceneObject::Create("Singleton of " + TypeShortName<T>());
      if (dontDestroy && !IsUnitTestMode()) Engine::DontDestroyOnLoad(obj.get());
      target = obj.get();
    }
    return TryAdd<T>(*target);
  }

  // The object at a "/"-separated path: the first name anywhere in the loaded
  // scenes, each further name a direct child. With `build`, missing objects
  // are created (the topmost one kept across loads when `dontDestroy`).
  // None for an empty path.
  static Engine::SceneObject* FindSceneObject(std::string_view path, bool build, bool dontDestroy);
  static Engine::SceneObject* FindSceneObject(Engine::SceneObject* root, const std::vector<std::string>& subPaths,
                                              std::size_t index, bool build, bool dontDestroy);

  static std::string NoPrivateConstructorMessage(const std::string& typeName);

 private:
  template <class T>
  static T* TryAdd(Engine::SceneObject& obj) {
    try {
      return obj.AddComponent<T>();
    } catch (const std::exception& e) {
      Engine::Debug::LogException(e, &obj);
      return nullptr;
    }
  }
};

}  // namespace ZEL::Singleton
