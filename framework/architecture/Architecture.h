#pragma once
// The one architecture object of an application, created and initialised on
// the first Interface():
//   1. the object is made and stored (Interface() calls from the steps below
//      get this same object),
//   2. Init(): the concrete architecture registers its models, systems and
//      utilities (stored and queued, not initialised),
//   3. OnRegisterPatch, when set,
//   4. every queued model's Init, in registration order,
//   5. every queued system's Init, in registration order.
// Registrations after that initialise the object at once.
//
// When a model's or system's Init throws during the first access, the error
// reaches that caller and the architecture is marked broken: every later
// Interface() throws std::logic_error naming the first error, so a
// half-initialised architecture is never used unknowingly.
//
//   class QXArchitecture : public ZEL::Architecture::Architecture<QXArchitecture> {
//    protected:
//     void Init() override { RegisterModel(std::make_shared<PlayerModel>()); ... }
//   };
#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/architecture/IOCContainer.h"
#include "framework/architecture/Roles.h"
#include "framework/singleton/SingletonCreator.h"
#include "framework/singleton/TypeName.h"
#include "platform/core/FrameDriver.h"

namespace ZEL::Architecture {

template <class T>
class Architecture : public IArchitecture {
 public:
  static IArchitecture& Interface() {
    if (_architecture) {
      if (!_failure.empty()) throw std::logic_error(BrokenMessage());
      return *_architecture;
    }
    HookReset();
    _architecture = std::shared_ptr<T>(new T());
    Architecture& a = *_architecture;
    try {
      a.Init();
      if (_onRegisterPatch) _onRegisterPatch(*_architecture);
      a._walkingQueues = true;
      for (const auto& m : a._models) m->Init();
      for (const auto& s : a._systems) s->Init();
      a._walkingQueues = false;
      a._models.clear();
      a._systems.clear();
      a._hasInit = true;
    } catch (const std::exception& e) {
      a._walkingQueues = false;
      _failure = e.what();
      if (_failure.empty()) _failure = "unknown error";
      throw;
    } catch (...) {
      a._walkingQueues = false;
      _failure = "unknown error";
      throw;
    }
    return a;
  }

  // A hook run after the registrations and before any initialisation.
  static const std::function<void(T&)>& OnRegisterPatch() { return _onRegisterPatch; }
  static void SetOnRegisterPatch(std::function<void(T&)> patch) {
    HookReset();
    _onRegisterPatch = std::move(patch);
  }

  // True once the first-access initialisation has finished.
  bool HasInit() const { return _hasInit; }

  static std::string BrokenMessage() {
    return "The architecture " + Singleton::TypeShortName<T>() +
           " failed to initialise and cannot be used: " + _failure;
  }

 protected:
  Architecture() = default;

  // The concrete architecture's registrations.
  virtual void Init() = 0;

  void ExecuteCommand(ICommand& command) override {
    command.SetArchitecture(this);
    command.Execute();
  }

 private:
  void RegisterSystemAs(std::type_index key, std::shared_ptr<void> instance, std::shared_ptr<ISystem> system) override {
    RejectWhileWalking();
    system->SetArchitecture(this);
    _container.RegisterAs(key, std::move(instance));
    if (_hasInit) {
      system->Init();
    } else {
      Queue(_systems, std::move(system));
    }
  }
  void RegisterModelAs(std::type_index key, std::shared_ptr<void> instance, std::shared_ptr<IModel> model) override {
    RejectWhileWalking();
    model->SetArchitecture(this);
    _container.RegisterAs(key, std::move(instance));
    if (_hasInit) {
      model->Init();
    } else {
      Queue(_models, std::move(model));
    }
  }
  void RegisterUtilityAs(std::type_index key, std::shared_ptr<void> instance) override {
    _container.RegisterAs(key, std::move(instance));
  }
  void* GetAs(std::type_index key) override { return _container.GetAs(key); }
  Event::TypeEventSystem& EventSystem() override { return _eventSystem; }

  template <class R>
  static void Queue(std::vector<std::shared_ptr<R>>& queue, std::shared_ptr<R> item) {
    if (std::find(queue.begin(), queue.end(), item) == queue.end()) queue.push_back(std::move(item));
  }
  void RejectWhileWalking() const {
    if (_walkingQueues)
      throw std::logic_error("Models and systems are registered in the architecture's Init, not while they initialise.");
  }
  static void HookReset() {
    static const Engine::ResetHook reset([] {
      _architecture.reset();
      _failure.clear();
      _onRegisterPatch = nullptr;
    });
  }

  bool _hasInit = false;
  bool _walkingQueues = false;
  std::vector<std::shared_ptr<IModel>> _models;
  std::vector<std::shared_ptr<ISystem>> _systems;
  IOC::IOCContainer _container;
  Event::TypeEventSystem _eventSystem;

  inline static std::shared_ptr<T> _architecture;
  inline static std::string _failure;
  inline static std::function<void(T&)> _onRegisterPatch;
};

}  // namespace ZEL::Architecture
