#pragma once
// Relays the per-frame, late and fixed-step callbacks of the engine to plain
// callbacks that any object can add and remove.
//
// Each list runs in the order callbacks were added (one added n times runs n
// times); removal takes out the most recent equal registration (same method
// on the same object). A list runs over a snapshot: callbacks added or
// removed while it runs take effect from the next run. A callback that
// throws is logged and the rest of the list still runs.
#include "framework/singleton/MonoSingleton.h"
#include "platform/core/Delegate.h"
#include "platform/core/Event.h"

namespace ZEL::Manager {

class UpdateManager : public Singleton::MonoSingleton<UpdateManager> {
 public:
  UpdateManager() = default;
  UpdateManager(const UpdateManager&) = delete;

  void AddUpdateListener(Engine::Action callback) { _updateList.Add(std::move(callback)); }
  void RemoveUpdateListener(const Engine::Action& callback) { _updateList.Remove(callback); }
  void AddLateUpdateListener(Engine::Action callback) { _lateUpdateList.Add(std::move(callback)); }
  void RemoveLateUpdateListener(const Engine::Action& callback) { _lateUpdateList.Remove(callback); }
  void AddFixedUpdateListener(Engine::Action callback) { _fixedUpdateList.Add(std::move(callback)); }
  void RemoveFixedUpdateListener(const Engine::Action& callback) { _fixedUpdateList.Remove(callback); }

  std::size_t UpdateListenerCount() const { return _updateList.Count(); }
  std::size_t LateUpdateListenerCount() const { return _lateUpdateList.Count(); }
  std::size_t FixedUpdateListenerCount() const { return _fixedUpdateList.Count(); }

 protected:
  void Update() override { _updateList.Invoke(); }
  void LateUpdate() override { _lateUpdateList.Invoke(); }
  void FixedUpdate() override { _fixedUpdateList.Invoke(); }

 private:
  Engine::DelegateList<> _updateList;
  Engine::DelegateList<> _lateUpdateList;
  Engine::DelegateList<> _fixedUpdateList;
};

// The update relay's operations for any object (the object itself is not
// used). They create the relay on first use and do nothing while the
// application quits.
class MonoUpdateProviderExtension {
 public:
  static void AddUpdateListener(const void* self, Engine::Action callback);
  static void RemoveUpdateListener(const void* self, const Engine::Action& callback);
  static void AddLateUpdateListener(const void* self, Engine::Action callback);
  static void RemoveLateUpdateListener(const void* self, const Engine::Action& callback);
  static void AddFixedUpdateListener(const void* self, Engine::Action callback);
  static void RemoveFixedUpdateListener(const void* self, const Engine::Action& callback);
};

}  // namespace ZEL::Manager
