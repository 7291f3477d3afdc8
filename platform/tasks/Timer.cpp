/*
 * Keeps one list of delayed calls, shared by named invokes and timers, and runs those that are due
 * after the frame's Update. Schedule appends a record, and AfterUpdate first collects the due
 * records and then calls them, so a callback can schedule or cancel calls itself. Cancelling only
 * changes a record's state; the sweep at the end of the pass removes whatever is no longer
 * Pending. A Timer handle shares its record, so it can still tell how the call ended after the
 * list has dropped it.
 */
#include "platform/tasks/Timer.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace Engine {
namespace detail {

struct TimedCall {
  enum class State { Pending, Done, Cancelled };
  OwnerRef owner;
  std::string name;  // empty for timers
  // Tells invokes from timers, since an invoke may also have an empty name. CancelWhere and
  // AnyWhere skip records without it, so CancelInvoke leaves the owner's timers running.
  bool named = false;
  std::function<void()> fn;
  TimeMode mode = TimeMode::Scaled;
  double due = 0;
  double rate = 0;  // > 0: repeating
  int stamp = 0;
  State state = State::Pending;
};

namespace {

struct Calls {
  std::vector<std::shared_ptr<TimedCall>> pending;
  bool installed = false;
};

Calls& C();

void AfterUpdate() {
  auto& c = C();
  if (c.pending.empty()) return;
  const int frame = Time::frameCount();
  // Due calls in the order they were scheduled; calls added meanwhile wait
  // for the next frame (their stamp is this frame).
  std::vector<std::shared_ptr<TimedCall>> due;
  for (auto& call : c.pending) {
    if (call->state != TimedCall::State::Pending) continue;
    if (call->owner.IsGone()) {
      call->state = TimedCall::State::Cancelled;
      continue;
    }
    if (call->stamp < frame && Now(call->mode) + kTimeEpsilon >= call->due) due.push_back(call);
  }
  for (auto& call : due) {
    if (call->state != TimedCall::State::Pending) continue;  // cancelled by an earlier call
    if (call->owner.IsGone()) {
      call->state = TimedCall::State::Cancelled;
      continue;
    }
    // Moves on from the previous due time, not from now, so late frames cause no drift. With rate
    // 0.1, due 1.0 and the clock at 1.35, it runs once and is due again at 1.1, then catches up
    // one run per frame. A one-shot is already Done while its callback runs.
    if (call->rate > 0) call->due += call->rate;
    else call->state = TimedCall::State::Done;
    auto fn = call->fn;  // the call may cancel itself
    Guarded(call->owner, fn);
  }
  std::erase_if(c.pending, [](const auto& call) { return call->state != TimedCall::State::Pending; });
}

// Marking the records matters beyond the list: Timer handles then report cancelled, and a pass
// that is under way skips the calls it had already collected.
void Reset() {
  auto pending = std::move(C().pending);
  C().pending.clear();
  for (auto& call : pending) call->state = TimedCall::State::Cancelled;
}

Calls& C() {
  static Calls c;
  if (!c.installed) {
    c.installed = true;
    InstallPart(SchedulerPart::Timers, PartHooks{nullptr, AfterUpdate, nullptr, Reset});
  }
  return c;
}

std::shared_ptr<TimedCall> Schedule(const Object* owner, std::function<void()> fn, TimeMode mode, float delay,
                                    float rate) {
  auto call = std::make_shared<TimedCall>();
  call->owner = OwnerRef(owner);
  call->fn = std::move(fn);
  call->mode = mode;
  call->due = Now(mode) + (delay > 0 ? delay : 0.0f);  // NaN counts as 0
  call->rate = rate;
  call->stamp = Time::frameCount();
  C().pending.push_back(call);
  return call;
}

template <class Match>
void CancelWhere(Match match) {
  for (auto& call : C().pending)
    if (call->state == TimedCall::State::Pending && call->named && match(*call)) call->state = TimedCall::State::Cancelled;
}

// A record can stay Pending after its owner is gone until the next pass notices, hence the owner
// check.
template <class Match>
bool AnyWhere(Match match) {
  for (auto& call : C().pending)
    if (call->state == TimedCall::State::Pending && call->named && !call->owner.IsGone() && match(*call)) return true;
  return false;
}

}  // namespace
}  // namespace detail

void Invoke(const Object* owner, std::string name, Action method, float delay) {
  if (owner == nullptr) throw std::invalid_argument("an invoke needs an owner");
  auto call = detail::Schedule(owner, [m = std::move(method)] { if (m) m(); }, TimeMode::Scaled, delay, 0);
  call->name = std::move(name);
  call->named = true;
}

void InvokeRepeating(const Object* owner, std::string name, Action method, float delay, float repeatRate) {
  if (owner == nullptr) throw std::invalid_argument("an invoke needs an owner");
  // Negated so that NaN is refused too; a rate of 0 would make the record a one-shot.
  if (!(repeatRate > 0)) throw std::invalid_argument("repeatRate must be greater than 0");
  auto call = detail::Schedule(owner, [m = std::move(method)] { if (m) m(); }, TimeMode::Scaled, delay, repeatRate);
  call->name = std::move(name);
  call->named = true;
}

void CancelInvoke(const Object* owner, std::string_view name) {
  detail::CancelWhere([&](const detail::TimedCall& c) { return c.owner.Is(owner) && c.name == name; });
}

void CancelInvoke(const Object* owner) {
  detail::CancelWhere([&](const detail::TimedCall& c) { return c.owner.Is(owner); });
}

bool IsInvoking(const Object* owner, std::string_view name) {
  return detail::AnyWhere([&](const detail::TimedCall& c) { return c.owner.Is(owner) && c.name == name; });
}

bool IsInvoking(const Object* owner) {
  return detail::AnyWhere([&](const detail::TimedCall& c) { return c.owner.Is(owner); });
}

Timer Timer::Start(float seconds, std::function<void()> onComplete, const Object* owner, TimeMode mode) {
  Timer t;
  t._call = detail::Schedule(owner, std::move(onComplete), mode, seconds, 0);
  return t;
}

void Timer::Cancel() {
  if (_call && _call->state == detail::TimedCall::State::Pending) _call->state = detail::TimedCall::State::Cancelled;
}

bool Timer::IsPending() const {
  return _call && _call->state == detail::TimedCall::State::Pending && !_call->owner.IsGone();
}
bool Timer::IsDone() const { return _call && _call->state == detail::TimedCall::State::Done; }
// A destroyed owner counts as cancelled even before AfterUpdate has marked the record, so exactly
// one of the three queries is true for a handle that holds a call.
bool Timer::IsCancelled() const {
  return _call && (_call->state == detail::TimedCall::State::Cancelled ||
                   (_call->state == detail::TimedCall::State::Pending && _call->owner.IsGone()));
}
float Timer::Remaining() const {
  if (!IsPending()) return 0;
  return static_cast<float>(std::max(0.0, _call->due - detail::Now(_call->mode)));
}

}  // namespace Engine
