#pragma once
// Plain singletons: one object per type, built on the first Instance()
// through the type's private parameterless constructor.
//
//   class PlotLockManager : public ZEL::Singleton::Singleton<PlotLockManager> {
//     friend class ZEL::Singleton::SingletonCreator;
//     PlotLockManager() = default;
//    public:
//     void OnSingletonInit() override;
//   };
//
// A type with a public parameterless constructor is refused at compile time.
// Creation is guarded by one lock per type; OnSingletonInit runs inside it
// (a nested Instance() from there returns the object being initialised).
#include <memory>
#include <mutex>
#include <vector>

#include "framework/singleton/SingletonCreator.h"
#include "platform/core/FrameDriver.h"

namespace ZEL::Singleton {

namespace detail {
// The stored instance of a plain singleton type, shared by Singleton<T> and
// SingletonProperty<T>.
template <class T>
class PlainInstance {
 public:
  static T& Get() {
    static_assert(HasNoPublicParameterlessConstructor<T>,
                  "中不存在私有的无参构造函数: a singleton type needs a private parameterless constructor");
    std::lock_guard<std::recursive_mutex> lock(_lock);
    HookReset();
    if (!_instance) {
      auto created = SingletonCreator::CreateNonPublicConstructorObject<T>();
      _instance = created;
      created->OnSingletonInit();
    }
    return *_instance;
  }
  // Forgets the instance; the next Get() builds a new one. The old object
  // stays alive (callers may still hold references to it).
  static void Forget() {
    std::lock_guard<std::recursive_mutex> lock(_lock);
    if (_instance) _retired.push_back(std::move(_instance));
    _instance.reset();
  }

 private:
  static void HookReset() {
    static const Engine::ResetHook reset([] {
      std::lock_guard<std::recursive_mutex> lock(_lock);
      _instance.reset();
      _retired.clear();
    });
  }
  inline static std::recursive_mutex _lock;
  inline static std::shared_ptr<T> _instance;
  inline static std::vector<std::shared_ptr<T>> _retired;
};
}  // namespace detail

template <class T>
class Singleton : public ISingleton {
 public:
  static T& Instance() { return detail::PlainInstance<T>::Get(); }

  // Forgets the stored instance; the next Instance() creates a new one.
  virtual void Dispose() { detail::PlainInstance<T>::Forget(); }
  void OnSingletonInit() override {}

 protected:
  Singleton() = default;
  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;
};

// Holds the instance of a plain type that implements ISingleton itself
// instead of deriving from Singleton<T>.
template <class T>
class SingletonProperty {
 public:
  static T& Instance() { return detail::PlainInstance<T>::Get(); }
  static void Dispose() { detail::PlainInstance<T>::Forget(); }
};

}  // namespace ZEL::Singleton
