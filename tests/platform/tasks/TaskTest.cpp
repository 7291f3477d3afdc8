#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/Engine.h"
#include "platform/tasks/Task.h"

using namespace Engine;
using namespace std::chrono_literals;

namespace {

std::vector<std::string> g_log;

// Writes the frame's component phases into the log, so task resumes can be
// placed between them.
class PhaseProbe : public ComponentOf<PhaseProbe> {
 protected:
  void Start() override { g_log.push_back("Start"); }
  void Update() override { g_log.push_back("Update"); }
  void LateUpdate() override { g_log.push_back("LateUpdate"); }
};

// Sets a flag when destroyed: shows that a dropped coroutine frame ran its
// locals' destructors.
struct Guard {
  bool* destroyed;
  explicit Guard(bool* d) : destroyed(d) {}
  Guard(const Guard&) = delete;
  ~Guard() { *destroyed = true; }
};

class TaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    g_log.clear();
  }
  void TearDown() override {
    FrameDriver::Reset();
    Time::SetTimeScale(1);
  }
  static void Step(int frames = 1, float dt = 0.1f) {
    for (int i = 0; i < frames; ++i) FrameDriver::Step(dt);
  }
  // Steps frames until the task has completed (worker jobs take real time).
  template <class T>
  static bool StepUntilDone(const Task<T>& t) {
    for (int i = 0; i < 20000 && !t.IsCompleted(); ++i) {
      FrameDriver::Step(0.01f);
      if (!t.IsCompleted()) std::this_thread::sleep_for(100us);
    }
    return t.IsCompleted();
  }
};

// Runs a capturing coroutine lambda; its closure lives in this frame until it
// ends (the closure of a lambda called in place would die at once).
template <class F>
auto Go(F f) -> decltype(f()) {
  if constexpr (std::is_void_v<typename decltype(f())::value_type>) co_await f();
  else co_return co_await f();
}

Task<void> AtNextFrame() {
  co_await Tasks::NextFrame();
  g_log.push_back("next frame");
}
Task<void> AtYield(std::string name) {
  co_await Tasks::Yield();
  g_log.push_back(name);
}
Task<void> AtEndOfFrame() {
  co_await Tasks::EndOfFrame();
  g_log.push_back("end of frame");
}
Task<void> AtDelay(float s) {
  co_await Tasks::Delay(s);
  g_log.push_back("delay");
}

TEST_F(TaskTest, EachResumePointLandsInItsPhase) {
  SceneObject::Create("probe")->AddComponent<PhaseProbe>();
  auto a = AtNextFrame();
  auto b = AtYield("yield");
  auto c = AtEndOfFrame();
  auto d = AtDelay(0.05f);
  Step();
  EXPECT_EQ(g_log, (std::vector<std::string>{"next frame", "Start", "Update", "yield", "delay", "LateUpdate",
                                             "end of frame"}));
  EXPECT_TRUE(a.IsSucceeded() && b.IsSucceeded() && c.IsSucceeded() && d.IsSucceeded());
}

TEST_F(TaskTest, AwaitsMadeDuringAPassWaitForTheNextFrame) {
  // Each task re-awaits the same point from inside that point's pass.
  auto twice = [](int kind) -> Task<void> {
    for (int i = 0; i < 2; ++i) {
      if (kind == 0) co_await Tasks::NextFrame();
      else if (kind == 1) co_await Tasks::Yield();
      else co_await Tasks::EndOfFrame();
      g_log.push_back(std::to_string(kind) + "@" + std::to_string(Time::frameCount()));
    }
  };
  auto a = twice(0);
  auto b = twice(1);
  auto c = twice(2);
  Step(2);
  EXPECT_EQ(g_log, (std::vector<std::string>{"0@1", "1@1", "2@1", "0@2", "1@2", "2@2"}));
}

TEST_F(TaskTest, YieldInsideAFrameResumesLaterInTheSameFrame) {
  auto* probe = SceneObject::Create("probe")->AddComponent<PhaseProbe>();
  (void)probe;
  // Started from a FrameStart hook, the yield lands in that frame's update point.
  Task<void> t;
  auto hook = FrameDriver::AddHook(FramePhase::FrameStart, [&] {
    if (!t.IsValid()) t = AtYield("yield@" + std::to_string(Time::frameCount()));
  });
  Step();
  FrameDriver::RemoveHook(hook);
  EXPECT_EQ(g_log, (std::vector<std::string>{"Start", "Update", "yield@1", "LateUpdate"}));
}

struct DelayCase {
  TimeMode mode;
  bool runsAtTimeScaleZero;
};

TEST_F(TaskTest, DelaysCountTheirOwnClock) {
  for (auto c : {DelayCase{TimeMode::Scaled, false}, DelayCase{TimeMode::Unscaled, true},
                 DelayCase{TimeMode::Realtime, true}}) {
    FrameDriver::Reset();
    Time::SetTimeScale(0);
    auto t = [](TimeMode m) -> Task<void> { co_await Tasks::Delay(0.3f, m); }(c.mode);
    Step(2);
    EXPECT_FALSE(t.IsCompleted()) << static_cast<int>(c.mode);
    Step(1);
    EXPECT_EQ(t.IsCompleted(), c.runsAtTimeScaleZero) << static_cast<int>(c.mode);
    Time::SetTimeScale(1);
    Step(3);
    EXPECT_TRUE(t.IsCompleted()) << static_cast<int>(c.mode);
  }
}

TEST_F(TaskTest, MillisecondDelayAndScaledTime) {
  Time::SetTimeScale(2);
  auto game = []() -> Task<void> { co_await Tasks::Delay(1.0f); }();          // 0.2 s per frame
  auto real = []() -> Task<void> { co_await Tasks::Delay(500ms, TimeMode::Realtime); }();  // 0.1 s per frame
  Step(4);
  EXPECT_FALSE(game.IsCompleted());
  EXPECT_FALSE(real.IsCompleted());
  Step(1);
  EXPECT_TRUE(game.IsCompleted());
  EXPECT_TRUE(real.IsCompleted());
}

TEST_F(TaskTest, WaitUntilChecksOncePerFrameFromTheNextUpdatePoint) {
  int checks = 0;
  bool ready = true;  // already true: still waits for the update point
  auto t = Go([&]() -> Task<void> {
    co_await Tasks::WaitUntil([&] {
      ++checks;
      return ready;
    });
  });
  EXPECT_FALSE(t.IsCompleted());
  EXPECT_EQ(checks, 0);
  ready = false;
  Step(3);
  EXPECT_EQ(checks, 3);
  ready = true;
  Step();
  EXPECT_TRUE(t.IsCompleted());
  EXPECT_EQ(checks, 4);

  int n = 0;
  auto w = Go([&]() -> Task<void> { co_await Tasks::WaitWhile([&] { return ++n < 3; }); });
  Step(2);
  EXPECT_FALSE(w.IsCompleted());
  Step();
  EXPECT_TRUE(w.IsCompleted());
}

Task<int> Fails(bool afterAFrame) {
  if (afterAFrame) co_await Tasks::NextFrame();
  throw std::runtime_error("boom");
  co_return 0;
}

TEST_F(TaskTest, AnExceptionReachesTheAwaiter) {
  LogCapture log;
  for (bool afterAFrame : {false, true}) {
    std::string caught;
    auto outer = Go([&]() -> Task<int> {
      try {
        co_return co_await Fails(afterAFrame);
      } catch (const std::runtime_error& e) {
        caught = e.what();
      }
      co_return -1;
    });
    Step();
    EXPECT_EQ(caught, "boom");
    EXPECT_EQ(outer.Result(), -1);
  }
  // Uncaught, it passes on through every awaiter, and Result rethrows it.
  auto chain = []() -> Task<int> { co_return co_await Fails(true) + 1; }();
  Step();
  EXPECT_TRUE(chain.IsFaulted());
  EXPECT_THROW(chain.Result(), std::runtime_error);
  EXPECT_EQ(log.Count(LogType::Exception), 0u);  // every error was received
}

TEST_F(TaskTest, FireAndForgetLogsAnEscapedError) {
  LogCapture log;
  Fails(true).Forget();
  EXPECT_EQ(log.Count(LogType::Exception), 0u);
  Step();
  EXPECT_TRUE(log.Contains(LogType::Exception, "boom"));

  // A task whose handle was simply dropped is not lost either.
  log.Clear();
  { auto dropped = Fails(true); }
  Step();
  EXPECT_EQ(log.Count(LogType::Exception), 1u);

  // Nor one kept but never looked at: logged when the last handle goes.
  log.Clear();
  {
    auto kept = Fails(true);
    Step();
    EXPECT_EQ(log.Count(LogType::Exception), 0u);
  }
  EXPECT_EQ(log.Count(LogType::Exception), 1u);
}

TEST_F(TaskTest, AWorkerHopComesBackOnTheMainThread) {
  const auto mainThread = std::this_thread::get_id();
  std::thread::id workerThread, resumedOn;
  auto t = Go([&]() -> Task<int> {
    int v = co_await Tasks::RunOnThreadPool([&] {
      workerThread = std::this_thread::get_id();
      return 41;
    });
    resumedOn = std::this_thread::get_id();
    co_return v + 1;
  });
  ASSERT_TRUE(StepUntilDone(t));
  EXPECT_EQ(t.Result(), 42);
  EXPECT_NE(workerThread, mainThread);
  EXPECT_EQ(resumedOn, mainThread);

  // An error on the worker reaches the awaiter on the main thread.
  auto f = []() -> Task<void> { co_await Tasks::RunOnThreadPool([] { throw std::runtime_error("disk full"); }); }();
  ASSERT_TRUE(StepUntilDone(f));
  EXPECT_THROW(f.Result(), std::runtime_error);
}

TEST_F(TaskTest, ATaskOwnedByADestroyedObjectNeverResumes) {
  // Destroyed at the end of the next frame, or at once; the task waits for
  // frames, a long delay or a condition that reads its owner.
  for (int wait = 0; wait < 3; ++wait) {
    for (bool immediate : {false, true}) {
      FrameDriver::Reset();
      auto obj = SceneObject::Create("view");
      auto* owner = obj->AddComponent<PhaseProbe>();
      bool resumed = false, destroyed = false, conditionAfterDeath = false;
      auto t = Go([&]() -> Task<void> {
        co_await Tasks::OwnedBy(owner);
        Guard guard(&destroyed);
        if (wait == 0) {
          co_await Tasks::NextFrame();  // the owner still lives in frame 1
          co_await Tasks::NextFrame();
        } else if (wait == 1) co_await Tasks::Delay(100.0f);
        else {
          co_await Tasks::WaitUntil([&] {
            conditionAfterDeath = conditionAfterDeath || IsNull(owner);
            return false;
          });
        }
        resumed = true;
      });
      // An unowned awaiter learns of the cancellation.
      bool awaiterCancelled = false;
      auto awaiter = Go([&]() -> Task<void> {
        try {
          co_await t;
        } catch (const TaskCanceledError&) {
          awaiterCancelled = true;
        }
      });
      if (immediate) Object::DestroyImmediate(obj.get());
      else Object::Destroy(obj.get());
      obj.reset();
      Step(3);
      EXPECT_FALSE(resumed) << wait << immediate;
      EXPECT_TRUE(destroyed) << wait << immediate;
      EXPECT_FALSE(conditionAfterDeath) << wait << immediate;
      EXPECT_TRUE(t.IsCanceled()) << wait << immediate;
      EXPECT_TRUE(awaiterCancelled) << wait << immediate;
      EXPECT_TRUE(awaiter.IsSucceeded()) << wait << immediate;
    }
  }
}

Task<void> HopsWhileOwned(const Object* owner, std::atomic<bool>* release, bool* resumed, bool* destroyed) {
  co_await Tasks::OwnedBy(owner);
  Guard g(destroyed);
  co_await Tasks::RunOnThreadPool([release] {
    while (!release->load()) std::this_thread::sleep_for(50us);
  });
  *resumed = true;
}

TEST_F(TaskTest, AFrameInAWorkerHopOutlivesItsOwnerUntilTheJobIsBack) {
  for (bool reset : {false, true}) {
    auto obj = SceneObject::Create("view");
    auto* owner = obj->AddComponent<PhaseProbe>();
    std::atomic<bool> release{false};
    bool resumed = false, destroyed = false;
    auto t = HopsWhileOwned(owner, &release, &resumed, &destroyed);
    if (reset) FrameDriver::Reset();  // destroys the owner too
    else Object::DestroyImmediate(obj.get());
    Step(3);
    EXPECT_FALSE(destroyed) << reset;  // the job may still use the frame
    release = true;
    for (int i = 0; i < 20000 && !destroyed; ++i) {
      Step(1, 0.01f);
      std::this_thread::sleep_for(50us);
    }
    EXPECT_TRUE(destroyed) << reset;
    EXPECT_FALSE(resumed) << reset;
    EXPECT_TRUE(t.IsCanceled()) << reset;
  }
}

// A program that ends resets the world and steps no more frames: what a
// worker job still holds goes once the job is back, without a frame.
TEST_F(TaskTest, SettlingAfterAResetDropsTheFramesOfRunningJobs) {
  std::atomic<bool> release{false};
  bool resumed = false, destroyed = false;
  auto t = HopsWhileOwned(nullptr, &release, &resumed, &destroyed);
  FrameDriver::Reset();
  EXPECT_FALSE(Tasks::SettleWorkerHops(std::chrono::milliseconds(20)));  // the job still runs
  EXPECT_FALSE(destroyed);
  std::thread releaser([&] {
    std::this_thread::sleep_for(30ms);
    release = true;
  });
  EXPECT_TRUE(Tasks::SettleWorkerHops(std::chrono::seconds(60)));
  releaser.join();
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(resumed);
  EXPECT_TRUE(t.IsCanceled());
}

TEST_F(TaskTest, OwnershipIsNotInherited) {
  auto obj = SceneObject::Create("view");
  auto* owner = obj->AddComponent<PhaseProbe>();
  auto keep = Share(owner);  // destroyed, but still referenced
  bool saved = false, viewResumed = false;
  auto save = Go([&]() -> Task<void> {
    co_await Tasks::Delay(0.2f);
    saved = true;
  });
  auto view = Go([&]() -> Task<void> {
    co_await Tasks::OwnedBy(owner);
    co_await save;
    viewResumed = true;
  });
  Object::Destroy(obj.get());
  Step(3);
  EXPECT_TRUE(saved);  // the save the closing view awaited still completes
  EXPECT_FALSE(viewResumed);
  EXPECT_TRUE(view.IsCanceled());

  // Owned by an object that is already gone: cancelled on the spot.
  bool ran = false;
  auto late = Go([&]() -> Task<void> {
    co_await Tasks::OwnedBy(owner);
    ran = true;
  });
  EXPECT_FALSE(ran);
  EXPECT_TRUE(late.IsCanceled());
}

TEST_F(TaskTest, ACompletionSourceResumesItsAwaiter) {
  TaskCompletionSource<std::string> reply;
  std::string got;
  auto t = Go([&]() -> Task<void> { got = co_await reply.GetTask(); });
  EXPECT_FALSE(t.IsCompleted());
  EXPECT_TRUE(reply.TrySetResult("ok"));
  EXPECT_EQ(got, "ok");  // on the main thread: at once
  EXPECT_FALSE(reply.TrySetResult("again"));
  EXPECT_THROW(reply.SetResult("again"), std::logic_error);

  // Completed from another thread: carried to the main thread.
  TaskCompletionSource<int> fromWorker;
  std::thread::id resumedOn;
  int value = 0;
  auto w = Go([&]() -> Task<void> {
    value = co_await fromWorker.GetTask();
    resumedOn = std::this_thread::get_id();
  });
  std::thread([&] { fromWorker.SetResult(7); }).join();
  EXPECT_EQ(value, 0);
  Step();
  EXPECT_EQ(value, 7);
  EXPECT_EQ(resumedOn, std::this_thread::get_id());

  // Faulted, and dropped without completion: the awaiter is not left hanging.
  TaskCompletionSource<void> failing;
  auto f = failing.GetTask();
  failing.SetException(std::make_exception_ptr(std::runtime_error("no network")));
  EXPECT_THROW(f.Result(), std::runtime_error);
  Task<void> orphan;
  {
    TaskCompletionSource<void> dropped;
    orphan = dropped.GetTask();
  }
  EXPECT_TRUE(orphan.IsCanceled());
}

// A loader-style handle: done later, with a result.
struct FakeLoad {
  struct State {
    bool done = false;
    int result = 0;
    std::vector<std::function<void()>> callbacks;
  };
  std::shared_ptr<State> state = std::make_shared<State>();
  bool IsDone() const { return state->done; }
  void OnCompleted(std::function<void()> f) {
    if (state->done) f();
    else state->callbacks.push_back(std::move(f));
  }
  int Result() const { return state->result; }
  void Finish(int v) {
    state->done = true;
    state->result = v;
    for (auto& f : state->callbacks) f();
  }
};

TEST_F(TaskTest, AnOutsideHandleCanBeAwaited) {
  FakeLoad load;
  int got = 0;
  auto t = Go([&]() -> Task<void> { got = co_await load; });
  EXPECT_FALSE(t.IsCompleted());
  load.Finish(5);
  EXPECT_EQ(got, 5);
  auto again = Go([&]() -> Task<int> { co_return co_await load; });  // already done: no suspension
  EXPECT_EQ(again.Result(), 5);

  // The awaiter is gone before the handle completes: the callback does nothing.
  FakeLoad slow;
  auto obj = SceneObject::Create("view");
  auto* owner = obj->AddComponent<PhaseProbe>();
  bool resumed = false;
  auto owned = Go([&]() -> Task<void> {
    co_await Tasks::OwnedBy(owner);
    co_await slow;
    resumed = true;
  });
  Object::Destroy(obj.get());
  Step(2);
  slow.Finish(1);
  EXPECT_FALSE(resumed);
  EXPECT_TRUE(owned.IsCanceled());
}

TEST_F(TaskTest, AContentLoadCanBeAwaited) {
  ContentEntry click;
  click.key = "Click";
  click.kind = "audio";
  click.data = {{"key", "Click"}, {"kind", "audio"}, {"length", 0.5}};
  ContentLoader::AddEntry(click);
  std::shared_ptr<Object> clip;
  AsyncOperationHandle handle;
  auto t = Go([&]() -> Task<void> {
    handle = ContentLoader::LoadAssetAsync<AudioClip>("Click");
    clip = co_await handle;
  });
  EXPECT_FALSE(t.IsCompleted());
  Step();
  ASSERT_TRUE(t.IsSucceeded());
  ASSERT_NE(std::dynamic_pointer_cast<AudioClip>(clip), nullptr);
  EXPECT_FLOAT_EQ(std::dynamic_pointer_cast<AudioClip>(clip)->length(), 0.5f);
  ContentLoader::Release(handle);
  ContentLoader::Reset();
}

TEST_F(TaskTest, WhenAllWaitsForEveryTask) {
  auto after = [](int frames, int v) -> Task<int> {
    for (int i = 0; i < frames; ++i) co_await Tasks::NextFrame();
    co_return v;
  };
  auto all = Tasks::WhenAll(std::vector<Task<int>>{after(2, 1), after(0, 2), after(1, 3)});
  Step();
  EXPECT_FALSE(all.IsCompleted());
  Step();
  EXPECT_EQ(all.Result(), (std::vector<int>{1, 2, 3}));

  // The first error comes only once all have completed.
  auto slow = after(3, 0);
  auto mixed = Tasks::WhenAll(Fails(true), slow, Fails(false));
  Step(2);
  EXPECT_FALSE(mixed.IsCompleted());
  Step();
  EXPECT_TRUE(slow.IsSucceeded());
  EXPECT_THROW(mixed.Result(), std::runtime_error);
}

Task<void> WaitsAFrame(bool* resumed, bool* destroyed) {
  Guard g(destroyed);
  co_await Tasks::NextFrame();
  *resumed = true;
}
Task<void> WaitsFor(Task<void> other, bool* resumed) {
  co_await other;
  *resumed = true;
}

TEST_F(TaskTest, ResetDropsPendingWork) {
  bool resumed = false, destroyed = false;
  TaskCompletionSource<void> never;
  auto a = WaitsAFrame(&resumed, &destroyed);
  auto b = WaitsFor(never.GetTask(), &resumed);
  EXPECT_EQ(Tasks::LiveCount(), 2u);
  FrameDriver::Reset();
  EXPECT_EQ(Tasks::LiveCount(), 0u);
  EXPECT_TRUE(destroyed);
  EXPECT_TRUE(a.IsCanceled() && b.IsCanceled());
  never.SetResult();
  Step(2);
  EXPECT_FALSE(resumed);
}

TEST_F(TaskTest, MisuseIsReported) {
  TaskCompletionSource<void> s;
  auto shared = s.GetTask();
  auto first = Go([&]() -> Task<void> { co_await shared; });
  auto second = Go([&]() -> Task<void> { co_await shared; });  // one awaiter at a time
  EXPECT_THROW(second.Result(), std::logic_error);
  EXPECT_THROW(shared.Result(), std::logic_error);  // not completed yet
  EXPECT_THROW(Task<void>().Result(), std::logic_error);
  s.SetResult();
  EXPECT_TRUE(first.IsSucceeded());
}

}  // namespace
