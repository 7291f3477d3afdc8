/*
 * Drives coroutine tasks on the main thread through the scheduler's hooks. A suspended task sits
 * in one of three wait lists, hangs as the continuation of another task, or waits for a callback
 * posted from a worker. Frame start cancels tasks whose owner is gone, runs posted jobs, then
 * resumes next-frame waits; the update and end-of-frame hooks serve the other two lists. A task
 * leaves through FinishFrame, Cancel or a reset, and the first two pass control on to its awaiter.
 * Code that destroys a frame holds an extra reference to the core meanwhile, because the frame's
 * promise releases its own.
 */
#include "platform/tasks/Task.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "platform/core/Log.h"
#include "platform/tasks/ThreadPool.h"

namespace Engine {
namespace detail {

namespace {

struct TaskScheduler {
  WaitList nextFrame;    // TaskWait
  WaitList updatePoint;  // TaskWait with a ready test
  WaitList endOfFrame;   // TaskWait
  WaitList live;         // CoreLink of every task with a live frame
  WaitList owned;        // CoreLink of the owned ones among them
  std::size_t liveCount = 0;

  std::mutex postMutex;
  // Guarded by postMutex, as worker threads add to it; the wait lists have no lock and belong to
  // the main thread.
  std::vector<std::function<void()>> posted;
  std::vector<std::function<void()>> draining;

  std::atomic<std::thread::id> mainThread{};
  bool installed = false;
};

TaskScheduler& S() {
  static TaskScheduler s;
  return s;
}

// Makes the same choice as Resume but returns the handle, so FinishFrame can transfer to the
// awaiter without nesting a resume call for each task in a chain.
std::coroutine_handle<> Target(const Continuation& c) {
  if (!c) return std::noop_coroutine();
  if (c.core != nullptr && c.core->owner.IsGone()) {
    Cancel(c.core);
    return std::noop_coroutine();
  }
  return c.handle;
}

// Destroys a frame that a reset dropped while it waited for a worker.
void DropDoomed(TaskCore* core) {
  auto h = core->frame;
  core->frame = {};
  core->status = TaskStatus::Canceled;
  core->error = nullptr;
  // The awaiter is forgotten, not resumed: a reset ends tasks silently.
  core->continuation = {};
  core->AddRef();
  if (h) h.destroy();
  core->Release();
}

void SweepOwned() {
  auto& s = S();
  if (s.owned.Empty()) return;
  // Collected first, each with a reference, because Cancel unlinks from this list and resumes
  // awaiters that may change it or release other tasks.
  std::vector<TaskCore*> gone;
  s.owned.ForEach([&](WaitNode* n) {
    TaskCore* c = static_cast<CoreLink*>(n)->core;
    if (!c->inWorkerHop && c->owner.IsGone()) {
      c->AddRef();
      gone.push_back(c);
    }
  });
  for (TaskCore* c : gone) {
    Cancel(c);
    c->Release();
  }
}

void DrainPosted() {
  auto& s = S();
  {
    std::lock_guard lock(s.postMutex);
    if (s.posted.empty()) return;
    // Jobs run outside the lock, so they may post more; those wait for the next drain.
    s.draining.swap(s.posted);
  }
  auto jobs = std::move(s.draining);
  s.draining.clear();
  for (auto& job : jobs) Guarded(OwnerRef{}, job);
}

void RunNextFrame() {
  auto& s = S();
  if (s.nextFrame.Empty()) return;
  const int frame = Time::frameCount();
  WaitList local, keep;
  // Waits are moved to a local list, so those that resumed tasks add land in the shared one and
  // are not visited in this pass.
  local.AppendAll(s.nextFrame);
  while (WaitNode* n = local.PopFront()) {
    auto& w = static_cast<TaskWait&>(*n);
    // A wait begun in frame 10 has stamp 10: it is kept in frame 10 and resumed in frame 11.
    if (w.stamp >= frame) {  // awaited earlier in this frame's start phase
      keep.PushBack(n);
      continue;
    }
    Resume({w.handle, w.core});
  }
  s.nextFrame.PrependAll(keep);
}

void RunUpdatePoint() {
  auto& s = S();
  if (s.updatePoint.Empty()) return;
  WaitList local, keep;
  local.AppendAll(s.updatePoint);
  while (WaitNode* n = local.PopFront()) {
    auto& w = static_cast<TaskWait&>(*n);
    if (w.core != nullptr && w.core->owner.IsGone()) {  // before a condition reads the owner
      Cancel(w.core);
      continue;
    }
    bool go;
    try {
      go = w.ready(w);
    } catch (...) {
      // The error is stored in the wait, and await_resume rethrows it inside the task, which can
      // catch it there.
      w.error = std::current_exception();
      go = true;
    }
    if (!go) {
      keep.PushBack(n);
      continue;
    }
    w.handle.resume();
  }
  s.updatePoint.PrependAll(keep);
}

void RunEndOfFrame() {
  auto& s = S();
  if (s.endOfFrame.Empty()) return;
  WaitList local;
  // Waits added while this pass runs go to the emptied shared list and so last until the next
  // frame's end.
  local.AppendAll(s.endOfFrame);
  while (WaitNode* n = local.PopFront()) {
    auto& w = static_cast<TaskWait&>(*n);
    Resume({w.handle, w.core});
  }
}

void ResetTasks() {
  auto& s = S();
  while (WaitNode* n = s.live.PopFront()) {
    TaskCore* c = static_cast<CoreLink*>(n)->core;
    // PopFront has already unlinked the core, so the UnregisterFrame call from the promise's
    // destructor will not count it a second time.
    --s.liveCount;
    c->ownedLink.Unlink();
    if (c->inWorkerHop) {  // its job may use the frame: destroyed when it is back
      c->doomed = true;
      continue;
    }
    auto h = c->frame;
    c->frame = {};
    c->status = TaskStatus::Canceled;
    c->error = nullptr;
    c->continuation = {};
    c->AddRef();
    h.destroy();
    c->Release();
  }
  s.nextFrame.Clear();
  s.updatePoint.Clear();
  s.endOfFrame.Clear();
}

}  // namespace

TaskCore::TaskCore() {
  liveLink.core = this;
  ownedLink.core = this;
}

TaskCore::~TaskCore() {
  if (status == TaskStatus::Faulted && !errorSeen) {
    try {
      // Reporting may throw, and an exception must not leave a destructor.
      ReportForgotten(this);
    } catch (...) {
    }
  }
}

void EnsureTasksInstalled() {
  auto& s = S();
  if (s.installed) return;
  // The calling thread counts as the main thread until a frame start records its own, so the first
  // call belongs on the main thread.
  s.installed = true;
  s.mainThread = std::this_thread::get_id();
  InstallPart(SchedulerPart::Tasks, PartHooks{
                                        [] {
                                          S().mainThread = std::this_thread::get_id();
                                          SweepOwned();
                                          DrainPosted();
                                          RunNextFrame();
                                        },
                                        [] { RunUpdatePoint(); },
                                        [] { RunEndOfFrame(); },
                                        [] { ResetTasks(); },
                                    });
}

bool IsMainThread() {
  EnsureTasksInstalled();
  return std::this_thread::get_id() == S().mainThread.load();
}

void PostToMain(std::function<void()> fn) {
  auto& s = S();
  std::lock_guard lock(s.postMutex);
  s.posted.push_back(std::move(fn));
}

void RegisterFrame(TaskCore* core, std::coroutine_handle<> frame) {
  EnsureTasksInstalled();
  auto& s = S();
  core->frame = frame;
  s.live.PushBack(&core->liveLink);
  ++s.liveCount;
}

void UnregisterFrame(TaskCore* core) {
  // Runs twice for a task that ends normally or is cancelled, the second time from the promise's
  // destructor; the link test keeps liveCount right.
  if (core->liveLink.IsLinked()) {
    core->liveLink.Unlink();
    --S().liveCount;
  }
  core->ownedLink.Unlink();
  if (!core->doomed) core->frame = {};
}

void SetOwner(TaskCore* core, const Object* owner) {
  core->owner = OwnerRef(owner);
  if (owner != nullptr && core->liveLink.IsLinked()) S().owned.PushBack(&core->ownedLink);
  else core->ownedLink.Unlink();
}

std::coroutine_handle<> FinishFrame(TaskCore* core, std::coroutine_handle<> frame) noexcept {
  core->AddRef();
  UnregisterFrame(core);
  core->frame = {};
  if (core->error) {
    try {
      // An uncaught TaskCanceledError makes this task cancelled rather than faulted, which is how
      // cancellation travels up a chain of awaiters.
      std::rethrow_exception(core->error);
    } catch (const TaskCanceledError&) {
      core->status = TaskStatus::Canceled;
      core->error = nullptr;
    } catch (...) {
      core->status = TaskStatus::Faulted;
    }
  } else {
    core->status = TaskStatus::Succeeded;
  }
  // Status and continuation are settled before the frame goes. Its locals are therefore destroyed
  // before the awaiter continues.
  Continuation c = std::exchange(core->continuation, {});
  frame.destroy();
  if (core->forgotten && !c) ReportForgotten(core);
  auto next = Target(c);
  core->Release();
  return next;
}

// The caller must have set the status and hold a reference, since the resumed awaiter reads the
// outcome and may drop its own.
void CompleteCore(TaskCore* core) {
  Continuation c = std::exchange(core->continuation, {});
  if (core->forgotten && !c) ReportForgotten(core);
  Resume(c);
}

void Resume(const Continuation& c) {
  if (!c) return;
  if (c.core != nullptr && c.core->owner.IsGone()) {
    Cancel(c.core);
    return;
  }
  c.handle.resume();
}

void Cancel(TaskCore* core) {
  // Nothing happens for a task that has ended, one without a frame, or one whose worker job may
  // still use the frame.
  if (!core->frame || core->inWorkerHop) return;
  core->AddRef();
  auto h = core->frame;
  UnregisterFrame(core);
  core->frame = {};
  core->status = TaskStatus::Canceled;
  core->error = nullptr;
  Continuation c = std::exchange(core->continuation, {});
  h.destroy();
  // The awaiter receives TaskCanceledError, or is cancelled in turn when its own owner is gone, so
  // this can climb a whole chain.
  Resume(c);
  core->Release();
}

void ThrowIfFailed(TaskCore* core) {
  switch (core->status) {
    case TaskStatus::Faulted:
      // Marks the error as received, so the core's destructor does not log it.
      core->errorSeen = true;
      std::rethrow_exception(core->error);
    case TaskStatus::Canceled: throw TaskCanceledError();
    default: return;
  }
}

void ReportForgotten(TaskCore* core) {
  if (core->status != TaskStatus::Faulted || core->errorSeen) return;
  // Set before logging, so an error is reported once even if the core is destroyed later.
  core->errorSeen = true;
  const Object* context = core->owner.Alive();
  try {
    std::rethrow_exception(core->error);
  } catch (const std::exception& e) {
    Debug::Write(LogType::Exception, std::string("unobserved task error: ") + e.what(), context);
  } catch (...) {
    Debug::Write(LogType::Exception, "unobserved task error: unknown exception", context);
  }
}

void FinishWorkerHop(const Continuation& waiter) {
  if (TaskCore* core = waiter.core) {
    // Cleared first, because Cancel refuses a task in a worker hop and Resume may need to cancel
    // it now.
    core->inWorkerHop = false;
    if (core->doomed) {
      DropDoomed(core);
      return;
    }
  }
  Resume(waiter);
}

void TaskWait::Prepare(std::coroutine_handle<> h, TaskCore* c) {
  handle = h;
  core = c;
  stamp = Time::frameCount();
}

// The lists link the wait itself, which lives in the suspended frame; nothing is copied.
void EnqueueNextFrame(TaskWait& w) {
  EnsureTasksInstalled();
  S().nextFrame.PushBack(&w);
}
void EnqueueUpdatePoint(TaskWait& w) {
  EnsureTasksInstalled();
  S().updatePoint.PushBack(&w);
}
void EnqueueEndOfFrame(TaskWait& w) {
  EnsureTasksInstalled();
  S().endOfFrame.PushBack(&w);
}

}  // namespace detail

namespace Tasks {

Task<void> WhenAll(std::vector<Task<void>> tasks) {
  std::exception_ptr first;
  bool canceled = false;
  // The tasks are already running, so awaiting them in turn takes as long as the slowest. The
  // error kept is the first by position: if task 1 fails before task 0 does, task 0's error is
  // still the one rethrown.
  for (auto& t : tasks) {
    try {
      co_await t;
    } catch (const TaskCanceledError&) {
      canceled = true;
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
  if (canceled) throw TaskCanceledError();
}

std::size_t LiveCount() { return detail::S().liveCount; }

bool SettleWorkerHops(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    detail::DrainPosted();  // the jobs that are back: their frames resume or go
    const auto now = std::chrono::steady_clock::now();
    if (ThreadPool::JobsInFlight() <= 0) {
      // A job may have posted its return between the drain above and the count, so the queue is
      // emptied once more.
      detail::DrainPosted();
      return true;
    }
    // Tested after a drain and a count, so a limit of zero still makes one full attempt.
    if (now >= deadline) return false;
    ThreadPool::WaitForAnyJob(std::chrono::duration_cast<std::chrono::microseconds>(deadline - now));
  }
}

}  // namespace Tasks
}  // namespace Engine
