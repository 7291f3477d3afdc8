/*
 * Maps string ids to handles of routines running on this manager, so callers can replace or stop
 * one without keeping its handle.
 */
#include "framework/manager/RoutineManager.h"

#include "platform/core/Log.h"

namespace ZEL::Manager {

Engine::RoutineHandle RoutineManager::StartRoutineById(Engine::Routine routine, const std::string& id) {
  Engine::RoutineHandle handle = Engine::StartRoutine(this, std::move(routine));
  auto it = _routines.find(id);
  if (it != _routines.end()) {
    // Stops the previous routine before its handle is overwritten, the map's only record of it.
    Engine::StopRoutine(it->second);
    it->second = handle;
  } else {
    _routines.emplace(id, handle);
  }
  return handle;
}

void RoutineManager::StopRoutineById(const std::string& id) {
  auto it = _routines.find(id);
  if (it == _routines.end()) {
    Engine::Debug::LogWarning("未找到协程: '" + id + "'");
    return;
  }
  // Copied first, because erasing invalidates the iterator.
  Engine::RoutineHandle handle = it->second;
  _routines.erase(it);
  Engine::StopRoutine(handle);
}

}  // namespace ZEL::Manager
