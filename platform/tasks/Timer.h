#pragma once
// Delayed calls filed under a name, and one-shot timers.
//
//   Invoke(this, "OnLongPress", &ButtonLongPress::OnLongPress, holdTime);
//   CancelInvoke(this, "OnLongPress");
//   InvokeRepeating(this, "UpdateStatus", &CountDownTimeAdComp::UpdateStatus, 1.0f, 1.0f);
//
//   Timer t = Timer::Start(0.3f, [view] { view->FinishClose(); }, controller);
//   t.Cancel();
//
// Invokes count game time (they stand still at time scale 0); timers count
// real time unless told otherwise. Both fire in the update point (after the
// frame's Update), never in the frame in which they were scheduled, in the
// order they were scheduled. Each dies with its owner: once the owner is
// destroyed it never fires. What a call throws is logged with its owner.
// FrameDriver::Reset drops them all. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/Delegate.h"
#include "platform/tasks/TaskScheduler.h"

namespace Engine {

namespace detail {
struct TimedCall;
}

// Calls `method` once, `delay` seconds of game time from now, filed under
// `name` for CancelInvoke and IsInvoking. Each call schedules one more run,
// also under a name already pending.
void Invoke(const Object* owner, std::string name, Action method, float delay);
template <class T, class M>
  requires std::is_member_function_pointer_v<M>
void Invoke(T* owner, std::string name, M method, float delay) {
  Invoke(owner, std::move(name), Action(owner, method), delay);
}

// Calls `method` after `delay` seconds of game time and then every
// `repeatRate` seconds (at most once per frame) until cancelled.
// std::invalid_argument when repeatRate is not greater than 0.
void InvokeRepeating(const Object* owner, std::string name, Action method, float delay, float repeatRate);
template <class T, class M>
  requires std::is_member_function_pointer_v<M>
void InvokeRepeating(T* owner, std::string name, M method, float delay, float repeatRate) {
  InvokeRepeating(owner, std::move(name), Action(owner, method), delay, repeatRate);
}

// Cancels every pending run of the owner filed under `name` / of any name.
void CancelInvoke(const Object* owner, std::string_view name);
void CancelInvoke(const Object* owner);
bool IsInvoking(const Object* owner, std::string_view name);
bool IsInvoking(const Object* owner);

// A one-shot timer: runs its callback once `seconds` have passed on its
// clock. The handle is empty when default-made.
class Timer {
 public:
  // With an owner, the timer dies with it.
  static Timer Start(float seconds, std::function<void()> onComplete, const Object* owner = nullptr,
                     TimeMode mode = TimeMode::Realtime);

  Timer() = default;
  // Stops a pending timer; nothing otherwise.
  void Cancel();
  bool IsPending() const;
  bool IsDone() const;       // fired
  bool IsCancelled() const;  // cancelled, or its owner was destroyed first
  // Seconds left on its clock (0 once it is no longer pending).
  float Remaining() const;

 private:
  std::shared_ptr<detail::TimedCall> _call;
};

}  // namespace Engine
