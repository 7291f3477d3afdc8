/*
 * Splits one wide architecture interface into narrow bases that roles combine, so the compiler
 * refuses an operation a role was not given. The rules hold no state: a member asks the virtual
 * GetArchitecture for the owner at call time, checks it through RequireArchitecture and forwards.
 * A role must therefore be linked with SetArchitecture, or answer GetArchitecture itself, before
 * its first call. The extension classes add only static forwarding to the same members.
 */
#pragma once
// The rule interfaces: a role may call only the operations whose rule it
// carries. Each rule is a capability base that offers its operations as
// members (this->GetModel<M>()) and, for callers outside the class, through
// the extension class of the same name (CanGetModelExtension::GetModel<M>(x)).
// Every call goes through the role's own architecture.
#include <memory>
#include <stdexcept>

#include "framework/architecture/IArchitecture.h"

namespace ZEL::Architecture::Rule {

// Inherited virtually by the rules, so a role that combines several has a single base and one
// GetArchitecture override serves them all; plain inheritance would make that base ambiguous.
class IBelongToArchitecture {
 public:
  virtual ~IBelongToArchitecture() = default;
  virtual IArchitecture* GetArchitecture() const = 0;

 protected:
  // The architecture, or an invalid-operation error when there is none.
  IArchitecture& RequireArchitecture() const {
    IArchitecture* a = GetArchitecture();
    // Reached, for example, when a class derived from AbstractModel calls GetUtility in its
    // constructor: the stored pointer is null until registration links the model.
    if (a == nullptr) throw std::logic_error("The object belongs to no architecture.");
    return *a;
  }
};

class ICanSetArchitecture : public virtual IBelongToArchitecture {
 public:
  // Models and systems are linked at registration, commands and queries again at each send, so a
  // reused command follows whichever architecture sends it.
  virtual void SetArchitecture(IArchitecture* architecture) = 0;
};

class ICanGetModel : public virtual IBelongToArchitecture {
 public:
  template <class M>
  M* GetModel() const {
    // Null when nothing is registered under exactly M: an object registered as a derived type is
    // not found by asking for its base.
    return RequireArchitecture().template GetModel<M>();
  }
};

class ICanGetSystem : public virtual IBelongToArchitecture {
 public:
  template <class S>
  S* GetSystem() const {
    // During the first-access initialisation this can return a system whose own Init has not run
    // yet, since systems initialise in registration order.
    return RequireArchitecture().template GetSystem<S>();
  }
};

class ICanGetUtility : public virtual IBelongToArchitecture {
 public:
  template <class U>
  U* GetUtility() const {
    return RequireArchitecture().template GetUtility<U>();
  }
};

class ICanRegisterEvent : public virtual IBelongToArchitecture {
 public:
  template <class E>
  std::shared_ptr<Event::IUnregister> RegisterEvent(Event::TypeEventSystem::Handler<E> onEvent) const {
    return RequireArchitecture().template RegisterEvent<E>(std::move(onEvent));
  }
  template <class E>
  void UnregisterEvent(const Event::TypeEventSystem::Handler<E>& onEvent) const {
    RequireArchitecture().template UnregisterEvent<E>(onEvent);
  }
};

class ICanSendCommand : public virtual IBelongToArchitecture {
 public:
  template <class C>
  void SendCommand() const {
    // The command is default-constructed for this call and destroyed on return, so one that needs
    // arguments or is read afterwards goes through the overload below.
    RequireArchitecture().template SendCommand<C>();
  }
  void SendCommand(ICommand& command) const { RequireArchitecture().SendCommand(command); }
};

class ICanSendEvent : public virtual IBelongToArchitecture {
 public:
  template <class E>
  void SendEvent() const {
    RequireArchitecture().template SendEvent<E>();
  }
  template <class E>
  void SendEvent(const E& e) const {
    RequireArchitecture().template SendEvent<E>(e);
  }
};

class ICanSendQuery : public virtual IBelongToArchitecture {
 public:
  template <class R>
  R SendQuery(IQuery<R>& query) const {
    return RequireArchitecture().template SendQuery<R>(query);
  }
};

// The same operations as free-standing calls on a role object.
class CanGetModelExtension {
 public:
  template <class M>
  static M* GetModel(const ICanGetModel& self) {
    return self.template GetModel<M>();
  }
};
class CanGetSystemExtension {
 public:
  template <class S>
  static S* GetSystem(const ICanGetSystem& self) {
    return self.template GetSystem<S>();
  }
};
class CanGetUtilityExtension {
 public:
  template <class U>
  static U* GetUtility(const ICanGetUtility& self) {
    return self.template GetUtility<U>();
  }
};
class CanRegisterEventExtension {
 public:
  template <class E>
  static std::shared_ptr<Event::IUnregister> RegisterEvent(const ICanRegisterEvent& self,
                                                           Event::TypeEventSystem::Handler<E> onEvent) {
    return self.template RegisterEvent<E>(std::move(onEvent));
  }
  template <class E>
  static void UnregisterEvent(const ICanRegisterEvent& self, const Event::TypeEventSystem::Handler<E>& onEvent) {
    self.template UnregisterEvent<E>(onEvent);
  }
};
class CanSendCommandExtension {
 public:
  template <class C>
  static void SendCommand(const ICanSendCommand& self) {
    self.template SendCommand<C>();
  }
  static void SendCommand(const ICanSendCommand& self, ICommand& command) { self.SendCommand(command); }
};
class CanSendEventExtension {
 public:
  template <class E>
  static void SendEvent(const ICanSendEvent& self) {
    self.template SendEvent<E>();
  }
  template <class E>
  static void SendEvent(const ICanSendEvent& self, const E& e) {
    self.template SendEvent<E>(e);
  }
};
class CanSendQueryExtension {
 public:
  template <class R>
  static R SendQuery(const ICanSendQuery& self, IQuery<R>& query) {
    // The send links the query to self's architecture before running it, which is why the query is
    // taken non-const.
    return self.template SendQuery<R>(query);
  }
};

}  // namespace ZEL::Architecture::Rule
