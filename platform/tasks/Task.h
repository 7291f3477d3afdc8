#pragma once
// Awaitable tasks: C++20 coroutines that run on the main thread.
//
//   Task<int> LoadCount(Loader& loader) {
//     co_await Tasks::NextFrame();                  // start of the next frame
//     co_await Tasks::Delay(0.5f, TimeMode::Realtime);
//     int n = co_await Tasks::RunOnThreadPool([] { return Count(); });
//     co_return n;                                  // back on the main thread
//   }
//
// A task starts at once, when it is called, and runs up to its first wait;
// the frame driver resumes it later, always on the main thread. Create and
// await tasks on the main thread only.
//
// Results and errors: awaiting a task gives its value; an exception that
// escapes a task is rethrown in its awaiter. A task that is never awaited
// still runs to its end: call Forget() on it to say so, and an error that
// escapes it is logged. A failure is never lost: a task whose error nobody
// received logs it when the last reference to it goes.
//
// Resume points, by frame phase (FrameDriver.h):
//   NextFrame()            FrameStart of the next frame
//   Yield()                the next update point (AfterUpdate): later in this
//                          frame if it has not passed yet, else the next frame's
//   Delay(...)             the first update point at which the time has passed
//   WaitUntil / WaitWhile  update points, from the next one on, once per frame
//   EndOfFrame()           EndOfFrame of this frame (of the next one when
//                          awaited during the end-of-frame pass)
//   RunOnThreadPool(f)     FrameStart of a frame after the job has finished
//   awaiting a task or a completion source: at once, when it completes
//
// Ownership and cancellation: `co_await Tasks::OwnedBy(obj)` ties the rest of
// the task to an engine object (a component or scene object). From then on
// the task never resumes once the object is destroyed: at its next resume
// point, or at the next frame start, whichever comes first, its coroutine
// frame is destroyed without resuming (destructors of its locals run). An
// awaiter of a cancelled task receives TaskCanceledError (or is cancelled
// itself, when its own owner is gone). Ownership is not inherited: a task
// awaited by an owned task keeps running when its awaiter is cancelled (a
// save that a closing view awaited still completes). While a task waits for
// a worker job it is not destroyed; it is cancelled when the job comes back.
//
// FrameDriver::Reset destroys every pending task frame without resuming it.
//
// A trap of coroutine lambdas: their captures live in the lambda object, not
// in the coroutine frame. A capturing lambda called in place
// (`[&]() -> Task<void> { ... }()`) leaves its frame pointing at a dead
// closure after the first wait; pass what the coroutine needs as
// parameters instead, or keep the lambda alive as long as the task runs.
#include <atomic>
#include <chrono>
#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/tasks/TaskScheduler.h"
#include "platform/tasks/ThreadPool.h"

namespace Engine {

template <class T = void>
class Task;
template <class T = void>
class TaskCompletionSource;

// What an awaiter receives from a cancelled task.
class TaskCanceledError : public std::runtime_error {
 public:
  TaskCanceledError() : std::runtime_error("the task was cancelled") {}
};

enum class TaskStatus { Running, Succeeded, Faulted, Canceled };

// A handle another part completes (a loader's operation, say) can be awaited
// as it is: it needs IsDone() and OnCompleted(callback), which calls the
// callback once when the operation is done (at once when it already is; from
// any thread). Awaiting it gives its Result() when it has one. The handle is
// copied into the awaiting task.
template <class H>
concept CompletionHandle = requires(H& h, std::function<void()> f) {
  { h.IsDone() } -> std::convertible_to<bool>;
  h.OnCompleted(std::move(f));
};

namespace detail {

class TaskCore;

// A suspended coroutine waiting for something, with its task (none for other
// kinds of coroutine).
struct Continuation {
  std::coroutine_handle<> handle;
  TaskCore* core = nullptr;
  explicit operator bool() const { return static_cast<bool>(handle); }
};

struct CoreLink : WaitNode {
  TaskCore* core = nullptr;
};

// The shared state of a task: status, result, the coroutine frame while it
// lives, and who awaits it. Reference counted by the frame, the Task handles,
// awaiters and completion sources.
class TaskCore {
 public:
  TaskCore();
  TaskCore(const TaskCore&) = delete;
  TaskCore& operator=(const TaskCore&) = delete;
  virtual ~TaskCore();  // logs an error nobody received

  void AddRef() { _refs.fetch_add(1, std::memory_order_relaxed); }
  void Release() {
    if (_refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }

  TaskStatus status = TaskStatus::Running;
  std::exception_ptr error;
  bool errorSeen = false;
  bool forgotten = false;
  std::coroutine_handle<> frame;  // the live coroutine frame, if any
  Continuation continuation;
  OwnerRef owner;
  bool inWorkerHop = false;
  bool doomed = false;  // dropped by a reset while in a worker hop
  CoreLink liveLink;
  CoreLink ownedLink;

 private:
  std::atomic<int> _refs{1};
};

template <class T>
class ValueCore : public TaskCore {
 public:
  std::optional<T> value;
};
template <>
class ValueCore<void> : public TaskCore {};

// Scheduler operations (Task.cpp). Main thread only unless said otherwise.
void EnsureTasksInstalled();
bool IsMainThread();
// Runs `fn` on the main thread at the next frame start (any thread).
void PostToMain(std::function<void()> fn);
void RegisterFrame(TaskCore* core, std::coroutine_handle<> frame);
void UnregisterFrame(TaskCore* core);
void SetOwner(TaskCore* core, const Object* owner);
// The frame reached its end: records the outcome, destroys the frame, and
// gives the awaiter to resume (or a no-op).
std::coroutine_handle<> FinishFrame(TaskCore* core, std::coroutine_handle<> frame) noexcept;
// Completes a task without a frame (completion sources) and resumes its awaiter.
void CompleteCore(TaskCore* core);
// Resumes a waiting coroutine, or cancels it when its owner is gone.
void Resume(const Continuation& c);
// Destroys the task's frame without resuming it and resumes its awaiter.
void Cancel(TaskCore* core);
// The outcome of a completed task for its awaiter: rethrows errors.
void ThrowIfFailed(TaskCore* core);
// Logs a fault now if nobody received it.
void ReportForgotten(TaskCore* core);
// A worker job came back: resumes the waiting task (or drops it).
void FinishWorkerHop(const Continuation& waiter);

template <class P>
TaskCore* CoreOf(std::coroutine_handle<P> h);

// A wait registered with the scheduler; lives inside the awaiting frame.
struct TaskWait : WaitNode {
  std::coroutine_handle<> handle;
  TaskCore* core = nullptr;
  int stamp = 0;
  std::exception_ptr error;
  bool (*ready)(TaskWait&) = nullptr;  // update-point waits: may resume now?

  void Prepare(std::coroutine_handle<> h, TaskCore* c);
  void await_resume() const {
    if (error) std::rethrow_exception(error);
  }
};
void EnqueueNextFrame(TaskWait& w);
void EnqueueUpdatePoint(TaskWait& w);
void EnqueueEndOfFrame(TaskWait& w);

struct NextFrameAwaiter : TaskWait {
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    Prepare(h, CoreOf(h));
    EnqueueNextFrame(*this);
  }
};

struct EndOfFrameAwaiter : TaskWait {
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    Prepare(h, CoreOf(h));
    EnqueueEndOfFrame(*this);
  }
};

struct YieldAwaiter : TaskWait {
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    Prepare(h, CoreOf(h));
    ready = [](TaskWait&) { return true; };
    EnqueueUpdatePoint(*this);
  }
};

struct DelayAwaiter : TaskWait {
  // A negative or NaN length waits for nothing (the next update point).
  DelayAwaiter(double s, TimeMode m) : seconds(s > 0 ? s : 0), mode(m) {}
  double seconds;
  TimeMode mode;
  double due = 0;
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    Prepare(h, CoreOf(h));
    due = Now(mode) + seconds;
    ready = [](TaskWait& w) {
      auto& d = static_cast<DelayAwaiter&>(w);
      return Now(d.mode) + kTimeEpsilon >= d.due;
    };
    EnqueueUpdatePoint(*this);
  }
};

template <class F, bool kUntil>
struct ConditionAwaiter : TaskWait {
  explicit ConditionAwaiter(F f) : pred(std::move(f)) {}
  F pred;
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    Prepare(h, CoreOf(h));
    ready = [](TaskWait& w) { return static_cast<bool>(static_cast<ConditionAwaiter&>(w).pred()) == kUntil; };
    EnqueueUpdatePoint(*this);
  }
};

// Waits for another task.
template <class T, bool kMove>
class TaskAwaiter {
 public:
  explicit TaskAwaiter(ValueCore<T>* core) : _core(core) { _core->AddRef(); }
  TaskAwaiter(const TaskAwaiter&) = delete;
  TaskAwaiter& operator=(const TaskAwaiter&) = delete;
  ~TaskAwaiter() {
    if (_self && _core->continuation.handle == _self) _core->continuation = {};
    _core->Release();
  }
  bool await_ready() const noexcept { return _core->status != TaskStatus::Running; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    if (_core->continuation) throw std::logic_error("a task can be awaited by one awaiter at a time");
    _self = h;
    _core->continuation = {h, CoreOf(h)};
  }
  T await_resume() {
    _self = {};
    ThrowIfFailed(_core);
    if constexpr (!std::is_void_v<T>) {
      if constexpr (kMove) return std::move(*_core->value);
      else return *_core->value;
    }
  }

 private:
  ValueCore<T>* _core;
  std::coroutine_handle<> _self;
};

// Ties the awaiting task to an owner; cancels it at once when already gone.
struct OwnedByTag {
  const Object* owner;
};
struct OwnerCheckAwaiter {
  TaskCore* core;
  bool await_ready() const noexcept { return core == nullptr || !core->owner.IsGone(); }
  void await_suspend(std::coroutine_handle<>) { Cancel(core); }
  void await_resume() const noexcept {}
};

// Awaits an outside completion handle.
template <class H>
class HandleAwaiter {
 public:
  explicit HandleAwaiter(H h) : _handle(std::move(h)) {}
  HandleAwaiter(const HandleAwaiter&) = delete;
  HandleAwaiter& operator=(const HandleAwaiter&) = delete;
  ~HandleAwaiter() {
    if (_token) _token->armed.store(false);
  }
  bool await_ready() { return static_cast<bool>(_handle.IsDone()); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    _token = std::make_shared<Token>();
    _token->waiter = {h, CoreOf(h)};
    auto token = _token;
    // Nothing may touch this awaiter after OnCompleted: the callback may
    // already have resumed (and ended) the task.
    _handle.OnCompleted([token] {
      auto run = [token] {
        if (token->armed.exchange(false)) Resume(token->waiter);
      };
      if (IsMainThread()) run();
      else PostToMain(run);
    });
  }
  auto await_resume() {
    _token.reset();
    if constexpr (requires { _handle.Result(); }) return _handle.Result();
  }

 private:
  struct Token {
    Continuation waiter;
    std::atomic<bool> armed{true};
  };
  H _handle;
  std::shared_ptr<Token> _token;
};

// Runs a function on the thread pool and resumes on the main thread.
template <class F>
class ThreadPoolAwaiter {
 public:
  using R = std::invoke_result_t<F&>;
  explicit ThreadPoolAwaiter(F f) : _job(std::make_shared<Job>(std::move(f))) {}
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    _job->waiter = {h, CoreOf(h)};
    if (_job->waiter.core != nullptr) _job->waiter.core->inWorkerHop = true;
    EnsureTasksInstalled();
    auto job = _job;
    ThreadPool::Shared().Post([job] {
      try {
        if constexpr (std::is_void_v<R>) job->fn();
        else job->result.emplace(job->fn());
      } catch (...) {
        job->error = std::current_exception();
      }
      PostToMain([job] { FinishWorkerHop(job->waiter); });
    });
  }
  R await_resume() {
    if (_job->error) std::rethrow_exception(_job->error);
    if constexpr (!std::is_void_v<R>) return std::move(*_job->result);
  }

 private:
  struct Job {
    explicit Job(F f) : fn(std::move(f)) {}
    F fn;
    std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> result{};
    std::exception_ptr error;
    Continuation waiter;
  };
  std::shared_ptr<Job> _job;
};

// What every task promise shares: its core, and the special awaitables.
struct TaskPromiseBase {
  TaskCore* core = nullptr;

  std::suspend_never initial_suspend() const noexcept { return {}; }
  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
      return FinishFrame(h.promise().core, h);
    }
    void await_resume() const noexcept {}
  };
  FinalAwaiter final_suspend() const noexcept { return {}; }
  void unhandled_exception() noexcept { core->error = std::current_exception(); }

  OwnerCheckAwaiter await_transform(OwnedByTag tag) {
    SetOwner(core, tag.owner);
    return {core};
  }
  template <class H>
    requires CompletionHandle<std::remove_cvref_t<H>>
  HandleAwaiter<std::remove_cvref_t<H>> await_transform(H&& h) {
    return HandleAwaiter<std::remove_cvref_t<H>>(std::forward<H>(h));
  }
  template <class A>
    requires(!CompletionHandle<std::remove_cvref_t<A>>)
  A&& await_transform(A&& a) noexcept {
    return std::forward<A>(a);
  }
};

template <class P>
TaskCore* CoreOf(std::coroutine_handle<P> h) {
  if constexpr (std::is_base_of_v<TaskPromiseBase, P>) return h.promise().core;
  else return nullptr;
}

template <class T>
struct TaskPromise;

template <class T>
struct TaskPromiseOf : TaskPromiseBase {
  TaskPromiseOf() { core = new ValueCore<T>(); }  // the frame's reference
  ~TaskPromiseOf() {
    UnregisterFrame(core);
    core->Release();
  }
  TaskPromiseOf(const TaskPromiseOf&) = delete;
  TaskPromiseOf& operator=(const TaskPromiseOf&) = delete;
  Task<T> get_return_object();
  ValueCore<T>* typedCore() { return static_cast<ValueCore<T>*>(core); }
};

template <class T>
struct TaskPromise : TaskPromiseOf<T> {
  template <class U = T>
  void return_value(U&& v) {
    this->typedCore()->value.emplace(std::forward<U>(v));
  }
};
template <>
struct TaskPromise<void> : TaskPromiseOf<void> {
  void return_void() noexcept {}
};

}  // namespace detail

// A handle to a running or completed task. Copies share the task; the task
// runs on whether or not a handle is kept.
template <class T>
class Task {
 public:
  using promise_type = detail::TaskPromise<T>;
  using value_type = T;

  Task() = default;  // no task
  Task(const Task& o) : _core(o._core) {
    if (_core) _core->AddRef();
  }
  Task(Task&& o) noexcept : _core(std::exchange(o._core, nullptr)) {}
  Task& operator=(Task o) noexcept {
    std::swap(_core, o._core);
    return *this;
  }
  ~Task() {
    if (_core) _core->Release();
  }

  bool IsValid() const { return _core != nullptr; }
  // An empty handle counts as cancelled.
  TaskStatus Status() const { return _core ? _core->status : TaskStatus::Canceled; }
  bool IsCompleted() const { return Status() != TaskStatus::Running; }
  bool IsSucceeded() const { return Status() == TaskStatus::Succeeded; }
  bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
  bool IsCanceled() const { return Status() == TaskStatus::Canceled; }

  // The outcome of a completed task: its value, its error rethrown, or
  // TaskCanceledError. std::logic_error while it runs.
  T Result() const {
    if (!_core) throw std::logic_error("no task");
    if (_core->status == TaskStatus::Running) throw std::logic_error("the task has not completed");
    detail::ThrowIfFailed(_core);
    if constexpr (!std::is_void_v<T>) return *_core->value;
  }

  // Lets the task run on unobserved; an error that escapes it is logged.
  void Forget() {
    if (!_core) return;
    _core->forgotten = true;
    if (_core->status == TaskStatus::Faulted) detail::ReportForgotten(_core);
    _core->Release();
    _core = nullptr;
  }

  // `co_await task` gives the value (copied; moved from a temporary task).
  auto operator co_await() const& { return detail::TaskAwaiter<T, false>(Checked()); }
  auto operator co_await() && { return detail::TaskAwaiter<T, true>(Checked()); }

  // Internal: adopts a core reference.
  explicit Task(detail::ValueCore<T>* core) : _core(core) {}
  detail::ValueCore<T>* core() const { return _core; }

 private:
  detail::ValueCore<T>* Checked() const {
    if (!_core) throw std::logic_error("no task");
    return _core;
  }
  detail::ValueCore<T>* _core = nullptr;
};

template <class T>
Task<T> detail::TaskPromiseOf<T>::get_return_object() {
  RegisterFrame(core, std::coroutine_handle<TaskPromise<T>>::from_promise(static_cast<TaskPromise<T>&>(*this)));
  core->AddRef();
  return Task<T>(typedCore());
}

// A task that another part completes: a server reply, a dialog's answer.
// Completing it resumes the awaiter at once when called on the main thread;
// from another thread the completion is carried to the main thread (the
// next frame start). The first completion wins; later ones return false. A
// source dropped without being completed cancels its task, so an awaiter
// never hangs on a promise nobody can keep.
template <class T>
class TaskCompletionSource {
 public:
  TaskCompletionSource() : _source(std::make_shared<Source>()) { detail::EnsureTasksInstalled(); }

  Task<T> GetTask() const {
    _source->core->AddRef();
    return Task<T>(_source->core);
  }
  template <class U = T>
    requires(!std::is_void_v<T>)
  bool TrySetResult(U&& value) {
    return Claim([v = T(std::forward<U>(value))](detail::ValueCore<T>* c) mutable {
      c->value.emplace(std::move(v));
      c->status = TaskStatus::Succeeded;
    });
  }
  bool TrySetResult()
    requires std::is_void_v<T>
  {
    return Claim([](detail::ValueCore<T>* c) { c->status = TaskStatus::Succeeded; });
  }
  bool TrySetException(std::exception_ptr e) {
    return Claim([e](detail::ValueCore<T>* c) {
      c->error = e;
      c->status = TaskStatus::Faulted;
    });
  }
  bool TrySetCanceled() {
    return Claim([](detail::ValueCore<T>* c) { c->status = TaskStatus::Canceled; });
  }
  // As the Try forms; std::logic_error when already completed.
  template <class... U>
  void SetResult(U&&... v) {
    if (!TrySetResult(std::forward<U>(v)...)) throw std::logic_error("the task is already completed");
  }
  void SetException(std::exception_ptr e) {
    if (!TrySetException(std::move(e))) throw std::logic_error("the task is already completed");
  }
  void SetCanceled() {
    if (!TrySetCanceled()) throw std::logic_error("the task is already completed");
  }
  bool IsCompleted() const { return _source->claimed.load(); }

 private:
  struct Source {
    Source() : core(new detail::ValueCore<T>()) {}
    ~Source() {
      if (!claimed.exchange(true)) Settle(core, [](detail::ValueCore<T>* c) { c->status = TaskStatus::Canceled; });
      core->Release();
    }
    detail::ValueCore<T>* core;
    std::atomic<bool> claimed{false};
  };

  template <class F>
  static void Settle(detail::ValueCore<T>* core, F set) {
    if (detail::IsMainThread()) {
      set(core);
      detail::CompleteCore(core);
      return;
    }
    core->AddRef();
    detail::PostToMain([core, set = std::move(set)]() mutable {
      set(core);
      detail::CompleteCore(core);
      core->Release();
    });
  }
  template <class F>
  bool Claim(F set) {
    if (_source->claimed.exchange(true)) return false;
    Settle(_source->core, std::move(set));
    return true;
  }

  std::shared_ptr<Source> _source;
};

namespace detail {
template <class T>
Task<void> Discard(Task<T> t) {
  co_await t;
}
}  // namespace detail

namespace Tasks {

// Resumes at the start of the next frame.
inline detail::NextFrameAwaiter NextFrame() { return {}; }
// Resumes at the next update point (after the frame's Update).
inline detail::YieldAwaiter Yield() { return {}; }
// Resumes at the end of this frame.
inline detail::EndOfFrameAwaiter EndOfFrame() { return {}; }
// Resumes once `seconds` have passed on the clock (game time by default).
inline detail::DelayAwaiter Delay(float seconds, TimeMode mode = TimeMode::Scaled) {
  return {static_cast<double>(seconds), mode};
}
inline detail::DelayAwaiter Delay(std::chrono::milliseconds ms, TimeMode mode = TimeMode::Scaled) {
  return {static_cast<double>(ms.count()) / 1000.0, mode};
}
// Resumes at the first update point (from the next one on) at which the
// condition holds; checked once per frame. A condition that throws ends the
// wait with its error.
template <class F>
detail::ConditionAwaiter<std::decay_t<F>, true> WaitUntil(F&& condition) {
  return detail::ConditionAwaiter<std::decay_t<F>, true>(std::forward<F>(condition));
}
template <class F>
detail::ConditionAwaiter<std::decay_t<F>, false> WaitWhile(F&& condition) {
  return detail::ConditionAwaiter<std::decay_t<F>, false>(std::forward<F>(condition));
}
// Runs `f` on a worker of the shared thread pool; the awaiting task resumes
// on the main thread with its result or its error. `f` must not touch engine
// objects; it may use the awaiting task's locals, which live until it ends.
template <class F>
detail::ThreadPoolAwaiter<std::decay_t<F>> RunOnThreadPool(F&& f) {
  return detail::ThreadPoolAwaiter<std::decay_t<F>>(std::forward<F>(f));
}
// `co_await Tasks::OwnedBy(this)`: the rest of the task dies with `owner`.
inline detail::OwnedByTag OwnedBy(const Object* owner) { return {owner}; }

// Completed tasks.
inline Task<void> Completed() {
  TaskCompletionSource<void> s;
  s.SetResult();
  return s.GetTask();
}
template <class T>
Task<std::decay_t<T>> FromResult(T&& value) {
  TaskCompletionSource<std::decay_t<T>> s;
  s.SetResult(std::forward<T>(value));
  return s.GetTask();
}
template <class T = void>
Task<T> FromException(std::exception_ptr e) {
  TaskCompletionSource<T> s;
  s.SetException(std::move(e));
  return s.GetTask();
}

// Completes when every task has completed. The first error (in the order
// given) is rethrown after all have completed; a cancelled task cancels the
// whole when no task failed.
template <class T>
Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
  std::exception_ptr first;
  bool canceled = false;
  std::vector<T> values;
  values.reserve(tasks.size());
  for (auto& t : tasks) {
    try {
      values.push_back(co_await t);
    } catch (const TaskCanceledError&) {
      canceled = true;
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
  if (canceled) throw TaskCanceledError();
  co_return values;
}
Task<void> WhenAll(std::vector<Task<void>> tasks);

template <class... T>
  requires(sizeof...(T) > 0)
Task<void> WhenAll(Task<T>... tasks) {
  std::vector<Task<void>> all;
  all.reserve(sizeof...(T));
  (all.push_back(detail::Discard(std::move(tasks))), ...);
  return WhenAll(std::move(all));
}

// Number of task frames alive (for diagnostics and tests).
std::size_t LiveCount();

// For the end of a program, after FrameDriver::Reset: a reset cannot drop a
// frame whose worker job still runs, so it goes when the job is back, which
// needs a frame that an ending program never steps. This waits for the
// pool's jobs (at most `limit`) and runs what they hand back, so no frame is
// left behind. False when a job was still running at the limit.
bool SettleWorkerHops(std::chrono::milliseconds limit);

}  // namespace Tasks

}  // namespace Engine
