#pragma once
// The roles of an architecture and the rules each one carries:
//   model      set architecture, get utility, send event; Init
//   system     set architecture, get model, get system, get utility,
//              register event, send event; Init
//   command    set architecture, get model, get system, get utility,
//              send event, send command, send query; Execute
//   query      set architecture, get model, get system, send query; Execute
//   controller get model, get system, send command, register event,
//              send query (it answers GetArchitecture itself)
//   utility    none
#include "framework/architecture/Rule.h"

namespace ZEL::Architecture {

class IModel : public virtual Rule::ICanSetArchitecture,
               public virtual Rule::ICanGetUtility,
               public virtual Rule::ICanSendEvent {
 public:
  virtual void Init() = 0;
};

class ISystem : public virtual Rule::ICanSetArchitecture,
                public virtual Rule::ICanGetModel,
                public virtual Rule::ICanGetUtility,
                public virtual Rule::ICanRegisterEvent,
                public virtual Rule::ICanSendEvent,
                public virtual Rule::ICanGetSystem {
 public:
  virtual void Init() = 0;
};

class ICommand : public virtual Rule::ICanSetArchitecture,
                 public virtual Rule::ICanGetSystem,
                 public virtual Rule::ICanGetModel,
                 public virtual Rule::ICanGetUtility,
                 public virtual Rule::ICanSendEvent,
                 public virtual Rule::ICanSendCommand,
                 public virtual Rule::ICanSendQuery {
 public:
  virtual void Execute() = 0;
};

template <class R>
class IQuery : public virtual Rule::ICanSetArchitecture,
               public virtual Rule::ICanGetModel,
               public virtual Rule::ICanGetSystem,
               public virtual Rule::ICanSendQuery {
 public:
  virtual R Execute() = 0;
};

class IController : public virtual Rule::ICanGetSystem,
                    public virtual Rule::ICanGetModel,
                    public virtual Rule::ICanSendCommand,
                    public virtual Rule::ICanRegisterEvent,
                    public virtual Rule::ICanSendQuery {};

class IUtility {
 public:
  virtual ~IUtility() = default;
};

// Bases of the roles. The interface operations (Init or Execute,
// SetArchitecture, GetArchitecture) are reached through the interfaces; a
// derived class writes OnInit or OnExecute.
class AbstractModel : public IModel {
 protected:
  virtual void OnInit() = 0;

 private:
  void Init() override { OnInit(); }
  void SetArchitecture(IArchitecture* architecture) override { _architecture = architecture; }
  IArchitecture* GetArchitecture() const override { return _architecture; }
  IArchitecture* _architecture = nullptr;
};

class AbstractSystem : public ISystem {
 protected:
  virtual void OnInit() = 0;

 private:
  void Init() override { OnInit(); }
  void SetArchitecture(IArchitecture* architecture) override { _architecture = architecture; }
  IArchitecture* GetArchitecture() const override { return _architecture; }
  IArchitecture* _architecture = nullptr;
};

class AbstractCommand : public ICommand {
 protected:
  virtual void OnExecute() = 0;

 private:
  void Execute() override { OnExecute(); }
  void SetArchitecture(IArchitecture* architecture) override { _architecture = architecture; }
  IArchitecture* GetArchitecture() const override { return _architecture; }
  IArchitecture* _architecture = nullptr;
};

template <class R>
class AbstractQuery : public IQuery<R> {
 protected:
  virtual R OnExecute() = 0;

 private:
  R Execute() override { return OnExecute(); }
  void SetArchitecture(IArchitecture* architecture) override { _architecture = architecture; }
  IArchitecture* GetArchitecture() const override { return _architecture; }
  IArchitecture* _architecture = nullptr;
};

}  // namespace ZEL::Architecture
