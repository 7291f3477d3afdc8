#pragma once
// Plumbing shared by tasks, routines, timers and tweens: the clocks they wait
// on, an intrusive wait list, and one set of frame hooks that runs them in a
// fixed order.
//
// Per frame (see FrameDriver.h for the whole step):
//   FrameStart   tasks: owned tasks of destroyed owners are cancelled,
//                worker completions come back, "next frame" waits resume
//   AfterUpdate  tasks (yield, delays, wait-until), then routines, then
//                delayed invokes and timers, then tweens
//   EndOfFrame   tasks waiting for the end of the frame, then routines
// FrameDriver::Reset drops all pending work of every part (tasks, routines,
// invokes, timers, tweens); nothing of it resumes or fires afterwards.
#include <functional>
#include <memory>

#include "platform/core/FrameDriver.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace Engine {

// Which clock a wait, timer or tween counts.
//   Scaled    game time: stands still at time scale 0
//   Unscaled  frame time independent of the time scale
//   Realtime  time since start-up, also independent of the time scale
enum class TimeMode { Scaled, Unscaled, Realtime };

namespace detail {

// Seconds on the given clock (double precision).
double Now(TimeMode mode);

// Tolerance for "the time has passed": frame times are sums of floats.
inline constexpr double kTimeEpsilon = 1e-6;

// A node of an intrusive, circular, doubly linked list. A node unlinks itself
// when destroyed, so a waiter that lives in a coroutine frame leaves its list
// when the frame is destroyed. A move makes a fresh, unlinked node (awaiters
// are moved into coroutine frames before they are linked).
struct WaitNode {
  WaitNode* prev = nullptr;
  WaitNode* next = nullptr;

  WaitNode() = default;
  WaitNode(WaitNode&&) noexcept {}
  WaitNode(const WaitNode&) = delete;
  WaitNode& operator=(const WaitNode&) = delete;
  ~WaitNode() { Unlink(); }

  bool IsLinked() const { return next != nullptr; }
  void Unlink() {
    if (next == nullptr) return;
    prev->next = next;
    next->prev = prev;
    prev = next = nullptr;
  }
};

// A list of WaitNodes in insertion order.
class WaitList {
 public:
  WaitList() { _head.prev = _head.next = &_head; }
  WaitList(const WaitList&) = delete;
  WaitList& operator=(const WaitList&) = delete;
  ~WaitList() { Clear(); }

  bool Empty() const { return _head.next == &_head; }
  void PushBack(WaitNode* n) {
    n->Unlink();
    n->prev = _head.prev;
    n->next = &_head;
    _head.prev->next = n;
    _head.prev = n;
  }
  // The first node, unlinked; none when empty.
  WaitNode* PopFront() {
    if (Empty()) return nullptr;
    WaitNode* n = _head.next;
    n->Unlink();
    return n;
  }
  // Moves every node of `other` to the end of this list.
  void AppendAll(WaitList& other) {
    if (other.Empty()) return;
    WaitNode* first = other._head.next;
    WaitNode* last = other._head.prev;
    other._head.prev = other._head.next = &other._head;
    first->prev = _head.prev;
    last->next = &_head;
    _head.prev->next = first;
    _head.prev = last;
  }
  // Moves every node of `other` to the front of this list.
  void PrependAll(WaitList& other) {
    if (other.Empty()) return;
    WaitNode* first = other._head.next;
    WaitNode* last = other._head.prev;
    other._head.prev = other._head.next = &other._head;
    last->next = _head.next;
    first->prev = &_head;
    _head.next->prev = last;
    _head.next = first;
  }
  // Unlinks every node (the nodes themselves stay where they live).
  void Clear() {
    while (PopFront() != nullptr) {
    }
  }
  // Calls f(node) for each node; f must not unlink nodes other than the
  // current one.
  template <class F>
  void ForEach(F&& f) {
    for (WaitNode* n = _head.next; n != &_head;) {
      WaitNode* next = n->next;
      f(n);
      n = next;
    }
  }

 private:
  WaitNode _head;
};

// An owner an object's pending work dies with: none, or an engine object
// that may be destroyed. Cheap to test on the main thread.
class OwnerRef {
 public:
  OwnerRef() = default;
  explicit OwnerRef(const Object* o) : _owner(o), _owned(o != nullptr) {}
  bool IsOwned() const { return _owned; }
  // True when owned and the owner was destroyed (or never was a shared object).
  bool IsGone() const { return _owned && !_owner; }
  // The owner while alive, else none (for log context).
  const Object* Alive() const { return _owner.Get(); }
  // True when this is the owner `o` (none: no owner), also once it is gone.
  bool Is(const Object* o) const { return _owned ? o != nullptr && _owner == Ref<const Object>(o) : o == nullptr; }

 private:
  Ref<const Object> _owner;
  bool _owned = false;
};

// The parts of the scheduler, called in this order within each phase.
enum class SchedulerPart { Tasks = 0, Routines, Timers, Tweens, kCount };

struct PartHooks {
  std::function<void()> frameStart;
  std::function<void()> afterUpdate;
  std::function<void()> endOfFrame;
  std::function<void()> reset;
};

// Installs a part's hooks (once per part; the first call also installs the
// frame hooks and the reset listener).
void InstallPart(SchedulerPart part, PartHooks hooks);

// Runs `f`, logging what it throws (with the owner as context when alive).
template <class F>
void Guarded(const OwnerRef& owner, F&& f);
void LogCurrentException(const Object* context);

template <class F>
void Guarded(const OwnerRef& owner, F&& f) {
  try {
    f();
  } catch (...) {
    LogCurrentException(owner.Alive());
  }
}

}  // namespace detail
}  // namespace Engine
