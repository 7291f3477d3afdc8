/*
 * Keeps one shared entry per started routine and steps its coroutine from the scheduler's hooks.
 * Starting a routine runs its first step, and Step then stores the yielded wait in the entry. The
 * update pass asks Ready whether that wait is over, while the end-of-frame pass steps the entries
 * that wait for it. Both go through Pass, which ends routines whose owner is lost and drops
 * finished entries after its loop. Handles hold the entry weakly, so they never keep a routine
 * alive.
 */
#include "platform/tasks/Routine.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace Engine {
namespace detail {

struct RoutineEntry {
  OwnerRef owner;
  std::coroutine_handle<Routine::promise_type> h;
  bool running = false;
  bool finished = false;
  bool stopRequested = false;
  RoutineWait wait;
  int stamp = 0;
  double due = 0;
};

namespace {

struct Routines {
  std::vector<std::shared_ptr<RoutineEntry>> entries;
  bool installed = false;
  bool inPass = false;
};

Routines& R();

// A component without a scene object counts as inactive, and an object of another kind counts as
// active.
bool OwnerActive(const Object* o) {
  if (auto* c = dynamic_cast<const Component*>(o)) return c->sceneObject() != nullptr && c->sceneObject()->activeInHierarchy();
  if (auto* s = dynamic_cast<const SceneObject*>(o)) return s->activeInHierarchy();
  return true;
}

// The owner is gone or inactive: the routine may not run on.
bool OwnerLost(const RoutineEntry& e) { return e.owner.IsGone() || !OwnerActive(e.owner.Alive()); }

// Marked finished and emptied before the frame is destroyed, because destructors of the routine's
// locals may call back in here; a second call then returns at once.
void Finish(RoutineEntry& e) {
  if (e.finished) return;
  e.finished = true;
  e.wait = {};
  if (e.h) std::exchange(e.h, {}).destroy();
}

void Step(RoutineEntry& e) {
  e.running = true;
  e.h.resume();
  e.running = false;
  auto& p = e.h.promise();
  if (p.error) {
    auto error = std::exchange(p.error, nullptr);
    try {
      std::rethrow_exception(error);
    } catch (...) {
      LogCurrentException(e.owner.Alive());
    }
    Finish(e);
    return;
  }
  // A stop asked for during the step takes effect here, once the coroutine is suspended and can be
  // destroyed.
  if (e.h.done() || e.stopRequested) {
    Finish(e);
    return;
  }
  e.wait = std::move(p.wait);
  p.wait = {};
  e.stamp = Time::frameCount();
  // A negative or NaN length counts as 0. At clock 5.0 a wait of 0.2 gives due 5.2.
  if (e.wait.kind == RoutineWait::Kind::Seconds) e.due = Now(e.wait.mode) + (e.wait.seconds > 0 ? e.wait.seconds : 0);
}

// May the routine take its next step in this update point?
bool Ready(RoutineEntry& e) {
  using Kind = RoutineWait::Kind;
  // The stamp is the frame of the last step, so a routine that stepped in frame 10 is first ready
  // in frame 11.
  const bool nextFrame = e.stamp < Time::frameCount();
  switch (e.wait.kind) {
    case Kind::Frame: return nextFrame;
    case Kind::Seconds: return nextFrame && Now(e.wait.mode) + kTimeEpsilon >= e.due;
    case Kind::EndOfFrame: return false;
    case Kind::Condition: {
      if (!nextFrame) return false;
      return static_cast<bool>(e.wait.condition()) == e.wait.until;
    }
    case Kind::Routine: {
      auto other = e.wait.other.lock();
      // An expired or empty handle counts as ended. There is no frame test here: if the other
      // routine ends earlier in this pass, the waiting one steps in the same pass.
      return !other || other->finished;
    }
  }
  return true;
}

template <class Body>
void Pass(Body body) {
  auto& r = R();
  r.inPass = true;
  // The count is fixed up front: routines started during the pass are appended and have already
  // had their first step.
  const std::size_t n = r.entries.size();
  for (std::size_t i = 0; i < n; ++i) {
    // A copy of the pointer, since a step may start routines and reallocate the vector.
    auto e = r.entries[i];
    if (e->finished) continue;
    if (OwnerLost(*e)) {
      Finish(*e);
      continue;
    }
    body(*e);
  }
  r.inPass = false;
  std::erase_if(r.entries, [](const auto& e) { return e->finished; });
}

void AfterUpdate() {
  Pass([](RoutineEntry& e) {
    bool go;
    try {
      // The yielded condition runs in here; if it throws, the error is logged and the routine ends
      // without another step.
      go = Ready(e);
    } catch (...) {
      LogCurrentException(e.owner.Alive());
      Finish(e);
      return;
    }
    if (go) Step(e);
  });
}

void EndOfFrame() {
  Pass([](RoutineEntry& e) {
    if (e.wait.kind == RoutineWait::Kind::EndOfFrame) Step(e);
  });
}

void Reset() {
  // The list is moved out first, so destructors that start routines do not change the one being
  // walked.
  auto entries = std::move(R().entries);
  R().entries.clear();
  for (auto& e : entries) Finish(*e);
}

Routines& R() {
  static Routines r;
  if (!r.installed) {
    r.installed = true;
    InstallPart(SchedulerPart::Routines, PartHooks{nullptr, AfterUpdate, EndOfFrame, Reset});
  }
  return r;
}

void Stop(RoutineEntry& e) {
  // A coroutine cannot be destroyed while it executes, so a routine that stops itself is only
  // flagged, and Step ends it at its next yield.
  if (e.running) e.stopRequested = true;
  else Finish(e);
}

}  // namespace
}  // namespace detail

std::suspend_always Routine::promise_type::yield_value(const RoutineHandle& other) {
  detail::RoutineWait w;
  w.kind = detail::RoutineWait::Kind::Routine;
  w.other = other._entry;
  return Set(std::move(w));
}

bool RoutineHandle::IsRunning() const {
  auto e = _entry.lock();
  return e && !e->finished;
}

RoutineHandle StartRoutine(const Object* owner, Routine routine) {
  if (owner == nullptr) throw std::invalid_argument("a routine needs an owner");
  if (!routine._h) throw std::invalid_argument("the routine was already started");
  if (IsNull(owner)) {
    Debug::LogWarning("cannot start a routine on a destroyed object");
    return {};
  }
  if (!detail::OwnerActive(owner)) {
    Debug::LogWarning("cannot start a routine: '" + owner->name() + "' is inactive", owner);
    return {};
  }
  auto& r = detail::R();
  auto e = std::make_shared<detail::RoutineEntry>();
  e->owner = detail::OwnerRef(owner);
  e->h = std::exchange(routine._h, {});
  // Listed before the first step, so that StopAllRoutines called from within that step finds it.
  // The step may also end the routine, and the returned handle then reports it as not running.
  r.entries.push_back(e);
  RoutineHandle handle;
  handle._entry = e;
  detail::Step(*e);
  return handle;
}

void StopRoutine(const RoutineHandle& handle) {
  if (auto e = handle._entry.lock()) detail::Stop(*e);
}

void StopAllRoutines(const Object* owner) {
  if (owner == nullptr) return;
  auto entries = detail::R().entries;  // a stopped routine's destructors may start others
  for (auto& e : entries)
    if (!e->finished && e->owner.Is(owner)) detail::Stop(*e);
}

std::size_t RunningRoutineCount() {
  const auto& entries = detail::R().entries;
  // Finished entries stay listed until a pass removes them, so they are left out of the count.
  return static_cast<std::size_t>(
      std::count_if(entries.begin(), entries.end(), [](const auto& e) { return !e->finished; }));
}

}  // namespace Engine
