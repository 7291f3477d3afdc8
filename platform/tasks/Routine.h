#pragma once
// Frame-stepped routines, owned by a component or scene object.
//
//   Routine Blink(Image* image) {
//     for (int i = 0; i < 3; ++i) {
//       image->SetEnabled(false);
//       co_yield WaitForSeconds(0.2f);   // game time
//       image->SetEnabled(true);
//       co_yield nullptr;                // one frame
//     }
//   }
//   RoutineHandle h = StartRoutine(this, Blink(image));
//   StopRoutine(h);          // or StopAllRoutines(this)
//
// StartRoutine runs the first step at once, up to the first yield. Later
// steps run in the update point (after the frame's Update), and never in the
// frame in which the wait began, except for a wait for the end of the frame:
//   co_yield nullptr                     the next frame
//   co_yield WaitForSeconds(s)           s seconds of game time (stands
//                                        still at time scale 0)
//   co_yield WaitForSecondsRealtime(s)   s seconds of real time
//   co_yield WaitForEndOfFrame()         the end of this frame (EndOfFrame)
//   co_yield RoutineWaitUntil(cond)      the first frame in which cond() holds
//   co_yield RoutineWaitWhile(cond)      the first frame in which it fails
//   co_yield handle                      until another routine has ended
//
// A routine dies with its owner: it is stopped (its frame destroyed, locals'
// destructors run) when the owner is destroyed or its object becomes
// inactive, checked before every step. Starting one on an inactive or
// destroyed owner logs a warning and starts nothing. An error that escapes a
// routine is logged with its owner and ends it. Routines cannot co_await;
// tasks (Task.h) are the awaitable kind. FrameDriver::Reset stops every
// routine. Main thread only.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "platform/tasks/TaskScheduler.h"

namespace Engine {

struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
};
struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;
};
struct WaitForEndOfFrame {};
struct RoutineWaitUntil {
  explicit RoutineWaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
};
struct RoutineWaitWhile {
  explicit RoutineWaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
};

class RoutineHandle;

namespace detail {

struct RoutineEntry;

// What a routine waits for between two steps.
struct RoutineWait {
  enum class Kind { Frame, Seconds, EndOfFrame, Condition, Routine };
  Kind kind = Kind::Frame;
  TimeMode mode = TimeMode::Scaled;
  double seconds = 0;
  std::function<bool()> condition;
  bool until = true;
  std::weak_ptr<RoutineEntry> other;
};

}  // namespace detail

// The coroutine type of a routine: a function returning Routine that uses
// co_yield. Nothing runs until it is started.
class Routine {
 public:
  struct promise_type {
    detail::RoutineWait wait;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    std::suspend_always final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    std::suspend_always yield_value(std::nullptr_t) { return Set({}); }
    std::suspend_always yield_value(WaitForSeconds w) {
      return Set({detail::RoutineWait::Kind::Seconds, TimeMode::Scaled, w.seconds, {}, true, {}});
    }
    std::suspend_always yield_value(WaitForSecondsRealtime w) {
      return Set({detail::RoutineWait::Kind::Seconds, TimeMode::Realtime, w.seconds, {}, true, {}});
    }
    std::suspend_always yield_value(WaitForEndOfFrame) {
      return Set({detail::RoutineWait::Kind::EndOfFrame, TimeMode::Scaled, 0, {}, true, {}});
    }
    std::suspend_always yield_value(RoutineWaitUntil w) {
      return Set({detail::RoutineWait::Kind::Condition, TimeMode::Scaled, 0, std::move(w.condition), true, {}});
    }
    std::suspend_always yield_value(RoutineWaitWhile w) {
      return Set({detail::RoutineWait::Kind::Condition, TimeMode::Scaled, 0, std::move(w.condition), false, {}});
    }
    std::suspend_always yield_value(const RoutineHandle& other);

    // Routines step with co_yield; awaiting belongs to tasks.
    template <class A>
    void await_transform(A&&) = delete;

   private:
    std::suspend_always Set(detail::RoutineWait w) {
      wait = std::move(w);
      return {};
    }
  };

  Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (_h) _h.destroy();
      _h = std::exchange(o._h, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (_h) _h.destroy();
  }

 private:
  friend RoutineHandle StartRoutine(const Object* owner, Routine routine);
  explicit Routine(std::coroutine_handle<promise_type> h) : _h(h) {}
  std::coroutine_handle<promise_type> _h;
};

// Names a started routine; empty when nothing was started.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  // True until the routine has ended or was stopped.
  bool IsRunning() const;
  explicit operator bool() const { return IsRunning(); }

 private:
  friend RoutineHandle StartRoutine(const Object* owner, Routine routine);
  friend void StopRoutine(const RoutineHandle& handle);
  friend struct Routine::promise_type;
  std::weak_ptr<detail::RoutineEntry> _entry;
};

// Starts a routine owned by `owner` (a component or scene object; not none:
// std::invalid_argument) and runs its first step now.
RoutineHandle StartRoutine(const Object* owner, Routine routine);
// Stops the routine; nothing when it has ended or the handle is empty. A
// routine that stops itself ends when its current step yields.
void StopRoutine(const RoutineHandle& handle);
// Stops every routine of the owner.
void StopAllRoutines(const Object* owner);
// Number of running routines (for diagnostics and tests).
std::size_t RunningRoutineCount();

}  // namespace Engine
