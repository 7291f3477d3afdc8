#pragma once
// Time and the frame driver.
//
// One frame, in order (Step):
//   1. clocks advance (unscaled by dt, scaled by min(dt, maximumDeltaTime) * timeScale)
//   2. FrameStart hooks (awaiters of "next frame" resume here)
//   3. Start of components enabled before this frame
//   4. fixed steps: FixedUpdate as often as the scaled time allows
//   5. Update
//   6. AfterUpdate hooks (frame-stepped routines resume here)
//   7. LateUpdate
//   8. EndOfFrame hooks
//   9. deferred and due delayed destructions; the frame's destroyed objects are released
// A hook or component that throws is logged; the rest of the frame goes on.
// Tests call Step with a fixed dt; the program's main loop calls Run.
#include <chrono>
#include <cstdint>
#include <functional>

namespace Engine {

// When paced frames are due: on an absolute schedule, frame k at
// start + k periods, so a frame that wakes late does not move the frames
// after it and the mean period is the target's. A loop that falls a whole
// period or more behind (a long stall) drops the frames it missed and goes on
// from the latest due moment, instead of running them back to back.
class FrameSchedule {
 public:
  using Clock = std::chrono::steady_clock;
  FrameSchedule(Clock::time_point start, Clock::duration period) : _due(start + period), _period(period) {}

  Clock::time_point Due() const { return _due; }
  Clock::duration Period() const { return _period; }
  // The frame that was due has run; `now` is when it finished.
  void Advance(Clock::time_point now);
  // A new period (the target frame rate changed) from the frame now due.
  void SetPeriod(Clock::duration period);

 private:
  Clock::time_point _due;
  Clock::duration _period;
};

class Time {
 public:
  static float deltaTime();  // scaled; the fixed delta inside FixedUpdate
  static float unscaledDeltaTime();
  static float time();  // scaled seconds since start
  static float unscaledTime();
  static double unscaledTimeAsDouble();
  static double timeAsDouble();
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float value);
  static float fixedTime();
  static float maximumDeltaTime();
  static void SetMaximumDeltaTime(float value);
  static float timeScale();
  static void SetTimeScale(float value);  // negative values are taken as 0
  static float realtimeSinceStartup();
  static double realtimeSinceStartupAsDouble();
  static int frameCount();
  static bool inFixedTimeStep();
};

enum class FramePhase { FrameStart, AfterUpdate, EndOfFrame };

class FrameDriver {
 public:
  using HookId = std::uint64_t;

  // Runs one frame of `dt` seconds.
  static void Step(float dt);
  // Runs frames until Application::Quit or `maxFrames` (0 = no limit), paced
  // to the target frame rate on a FrameSchedule when `paced` is true (each
  // frame's dt the real time since the last); unpaced, frames run back to
  // back with a dt of the target period.
  static void Run(int maxFrames, bool paced);

  // Hooks run in their phase every frame, in the order added.
  static HookId AddHook(FramePhase phase, std::function<void()> hook);
  static void RemoveHook(HookId id);

  // Destroys every scene and object and resets the clocks and frame count: a
  // fresh world, for tests. Reset listeners run first (owners of hooks and
  // static state clear theirs there); hooks stay.
  static void Reset();
  static HookId AddResetListener(std::function<void()> listener);
  static void RemoveResetListener(HookId id);

  // Number of components currently in the update list (for diagnostics).
  static std::size_t UpdatingComponentCount();
};

// Registers a reset listener once, on first use. Declared as a function-local
// static where the state it clears is first touched:
//   static const Engine::ResetHook reset([] { _instance.reset(); });
class ResetHook {
 public:
  explicit ResetHook(std::function<void()> listener) : _id(FrameDriver::AddResetListener(std::move(listener))) {}
  ResetHook(const ResetHook&) = delete;
  ResetHook& operator=(const ResetHook&) = delete;
  FrameDriver::HookId id() const { return _id; }

 private:
  FrameDriver::HookId _id;
};

}  // namespace Engine
