#pragma once
// Starts and stops frame-stepped routines by a string id. The routines run on
// the manager (kept across scene loads), so they outlive the scene that
// started them.
#include <string>
#include <unordered_map>

#include "framework/singleton/MonoSingleton.h"
#include "platform/tasks/Routine.h"

namespace ZEL::Manager {

class RoutineManager : public Singleton::MonoSingleton<RoutineManager> {
 public:
  RoutineManager() = default;
  RoutineManager(const RoutineManager&) = delete;

  // Starts the routine on the manager; a routine already stored under the id
  // is stopped and replaced. A finished routine stays stored until it is
  // replaced or stopped by id.
  Engine::RoutineHandle StartRoutineById(Engine::Routine routine, const std::string& id);
  // Stops the id's routine and forgets the id; an unknown id logs the
  // warning "未找到协程: '<id>'".
  void StopRoutineById(const std::string& id);

 private:
  std::unordered_map<std::string, Engine::RoutineHandle> _routines;
};

}  // namespace ZEL::Manager
