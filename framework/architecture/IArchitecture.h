#pragma once
// The architecture interface: models (state), systems (rules) and utilities
// (services) registered under a type, commands and queries run against them,
// and a private typed event bus.
#include <memory>
#include <type_traits>
#include <typeindex>

#include "framework/event/TypeEventSystem.h"

namespace ZEL::Architecture {

class IModel;
class ISystem;
class ICommand;
template <class R>
class IQuery;

class IArchitecture {
 public:
  virtual ~IArchitecture() = default;

  // Stores the object under S (or M) and links it to this architecture; it is
  // initialised at once when the architecture is already initialised,
  // otherwise during its first-access initialisation.
  template <class S>
  void RegisterSystem(std::shared_ptr<S> system) {
    static_assert(std::is_base_of_v<ISystem, S>, "a system derives from ISystem");
    std::shared_ptr<ISystem> role = system;
    RegisterSystemAs(std::type_index(typeid(S)), std::shared_ptr<void>(std::move(system)), std::move(role));
  }
  template <class M>
  void RegisterModel(std::shared_ptr<M> model) {
    static_assert(std::is_base_of_v<IModel, M>, "a model derives from IModel");
    std::shared_ptr<IModel> role = model;
    RegisterModelAs(std::type_index(typeid(M)), std::shared_ptr<void>(std::move(model)), std::move(role));
  }
  // Stores the object only: a utility is neither linked nor initialised.
  template <class U>
  void RegisterUtility(std::shared_ptr<U> utility) {
    RegisterUtilityAs(std::type_index(typeid(U)), std::shared_ptr<void>(std::move(utility)));
  }

  // The object registered under the type, or none. Models, systems and
  // utilities share one store.
  template <class S>
  S* GetSystem() {
    return static_cast<S*>(GetAs(std::type_index(typeid(S))));
  }
  template <class M>
  M* GetModel() {
    return static_cast<M*>(GetAs(std::type_index(typeid(M))));
  }
  template <class U>
  U* GetUtility() {
    return static_cast<U*>(GetAs(std::type_index(typeid(U))));
  }

  template <class C>
  void SendCommand() {
    C command{};
    ExecuteCommand(command);
  }
  void SendCommand(ICommand& command) { ExecuteCommand(command); }
  template <class R>
  R SendQuery(IQuery<R>& query) {
    query.SetArchitecture(this);
    return query.Execute();
  }

  // The private bus: handlers registered here never see events of
  // TypeEventSystem::Global(), and the reverse.
  template <class E>
  void SendEvent() {
    EventSystem().Send<E>();
  }
  template <class E>
  void SendEvent(const E& e) {
    EventSystem().Send<E>(e);
  }
  template <class E>
  std::shared_ptr<Event::IUnregister> RegisterEvent(Event::TypeEventSystem::Handler<E> onEvent) {
    return EventSystem().Register<E>(std::move(onEvent));
  }
  template <class E>
  void UnregisterEvent(const Event::TypeEventSystem::Handler<E>& onEvent) {
    EventSystem().Unregister<E>(onEvent);
  }

 protected:
  virtual void RegisterSystemAs(std::type_index key, std::shared_ptr<void> instance, std::shared_ptr<ISystem> system) = 0;
  virtual void RegisterModelAs(std::type_index key, std::shared_ptr<void> instance, std::shared_ptr<IModel> model) = 0;
  virtual void RegisterUtilityAs(std::type_index key, std::shared_ptr<void> instance) = 0;
  virtual void* GetAs(std::type_index key) = 0;
  virtual void ExecuteCommand(ICommand& command) = 0;
  virtual Event::TypeEventSystem& EventSystem() = 0;
};

}  // namespace ZEL::Architecture
