/*
 * Keeps each part's callbacks in a table indexed by SchedulerPart, which four frame-driver hooks
 * walk, so parts run in enum order whatever order they were installed in. The clock lookup and the
 * logger behind guarded calls sit beside it.
 */
#include "platform/tasks/TaskScheduler.h"

#include <array>
#include <exception>
#include <string>

#include "platform/core/Log.h"

namespace Engine::detail {

namespace {

struct Scheduler {
  std::array<PartHooks, static_cast<std::size_t>(SchedulerPart::kCount)> parts;
  bool installed = false;

  // Each part runs guarded, so one that throws does not starve the others.
  template <class Member>
  void Run(Member member) {
    for (auto& p : parts) {
      // A part not installed, or with nothing for this phase, holds an empty function; calling
      // that would throw.
      if (!(p.*member)) continue;
      try {
        (p.*member)();
      } catch (...) {
        LogCurrentException(nullptr);
      }
    }
  }
};

Scheduler& Get() {
  static Scheduler s;
  return s;
}

}  // namespace

double Now(TimeMode mode) {
  switch (mode) {
    case TimeMode::Scaled: return Time::timeAsDouble();
    case TimeMode::Unscaled: return Time::unscaledTimeAsDouble();
    case TimeMode::Realtime: return Time::realtimeSinceStartupAsDouble();
  }
  return Time::timeAsDouble();
}

void InstallPart(SchedulerPart part, PartHooks hooks) {
  auto& s = Get();
  s.parts[static_cast<std::size_t>(part)] = std::move(hooks);
  // Later calls only fill their slot; hooking the driver again would run every part twice per
  // phase.
  if (s.installed) return;
  s.installed = true;
  FrameDriver::AddHook(FramePhase::FrameStart, [] { Get().Run(&PartHooks::frameStart); });
  FrameDriver::AddHook(FramePhase::AfterUpdate, [] { Get().Run(&PartHooks::afterUpdate); });
  FrameDriver::AddHook(FramePhase::EndOfFrame, [] { Get().Run(&PartHooks::endOfFrame); });
  FrameDriver::AddResetListener([] { Get().Run(&PartHooks::reset); });
}

void LogCurrentException(const Object* context) {
  try {
    // Rethrows the exception being handled, so call this only inside a catch block; elsewhere it
    // terminates the program.
    throw;
  } catch (const std::exception& e) {
    Debug::LogException(e, context);
  } catch (...) {
    Debug::LogError("unknown exception", context);
  }
}

}  // namespace Engine::detail
