// Routines, delayed invokes by name and one-shot timers.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/tasks/Routine.h"
#include "platform/tasks/Timer.h"

using namespace Engine;

namespace {

// Shared by the probe's callbacks and the Steps routine, so its order shows how they interleave.
// Tests clear it before each stretch they compare.
std::vector<std::string> g_log;

// Serves as the owner for routines, invokes and timers. Its counters are raised by delayed calls
// alone, while the frame callbacks write to the shared log.
class Probe : public ComponentOf<Probe> {
 public:
  int longPresses = 0;
  int statusUpdates = 0;
  void OnLongPress() { ++longPresses; }
  void UpdateStatus() { ++statusUpdates; }

 protected:
  void Update() override { g_log.push_back("Update"); }
  void LateUpdate() override { g_log.push_back("LateUpdate"); }
};

// Lives inside a routine's frame and sets the flag when that frame is destroyed, which shows that
// a stopped routine was really freed. Copying is deleted, since a copy's destructor would set the
// flag too early. The flag must outlive the routine.
struct Guard {
  bool* destroyed;
  explicit Guard(bool* d) : destroyed(d) {}
  Guard(const Guard&) = delete;
  ~Guard() { *destroyed = true; }
};

class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    g_log.clear();
    obj = SceneObject::Create("owner");
    probe = obj->AddComponent<Probe>();
    // This frame also logs the probe's callbacks, hence the second clear below.
    FrameDriver::Step(0.1f);  // past Start
    g_log.clear();
  }
  void TearDown() override {
    FrameDriver::Reset();
    // Several tests set the scale to 0, so it is put back for whatever runs next.
    Time::SetTimeScale(1);
  }
  static void Step(int frames = 1, float dt = 0.1f) {
    for (int i = 0; i < frames; ++i) FrameDriver::Step(dt);
  }
  std::shared_ptr<SceneObject> obj;
  // Borrowed from obj; usable while that object holds the component.
  Probe* probe = nullptr;
};

// Covers both kinds of wait. A null yield resumes in the next frame between Update and LateUpdate,
// while the end-of-frame wait resumes after LateUpdate of the same frame.
Routine Steps() {
  g_log.push_back("step 0");
  co_yield nullptr;
  g_log.push_back("step 1");
  co_yield WaitForEndOfFrame();
  g_log.push_back("step 2");
  co_yield nullptr;
  g_log.push_back("step 3");
}

TEST_F(RoutineTest, FirstStepRunsAtOnceThenOnePerFrame) {
  auto h = StartRoutine(probe, Steps());
  EXPECT_EQ(g_log, (std::vector<std::string>{"step 0"}));
  EXPECT_TRUE(h.IsRunning());
  g_log.clear();
  Step();
  EXPECT_EQ(g_log, (std::vector<std::string>{"Update", "step 1", "LateUpdate", "step 2"}));
  g_log.clear();
  // Step 2 ran at the end of the previous frame, so its null yield brings step 3 into this one and
  // the routine finishes.
  Step();
  EXPECT_EQ(g_log, (std::vector<std::string>{"Update", "step 3", "LateUpdate"}));
  EXPECT_FALSE(h.IsRunning());
}

Routine Waits(float seconds, bool realtime, bool* done) {
  if (realtime) co_yield WaitForSecondsRealtime(seconds);
  else co_yield WaitForSeconds(seconds);
  *done = true;
}

TEST_F(RoutineTest, GameSecondsStandStillAtTimeScaleZeroRealSecondsDoNot) {
  Time::SetTimeScale(0);
  bool game = false, real = false;
  StartRoutine(probe, Waits(0.3f, false, &game));
  StartRoutine(probe, Waits(0.3f, true, &real));
  // Two frames make 0.2 s of the 0.3 s wait; the third completes it for the real-time routine
  // only.
  Step(2);
  EXPECT_FALSE(real);
  Step();
  EXPECT_TRUE(real);
  EXPECT_FALSE(game);
  Time::SetTimeScale(1);
  // The game wait needs its full three frames now, as nothing was counted while the scale was 0.
  Step(3);
  EXPECT_TRUE(game);

  // A zero wait still takes a frame.
  bool zero = false;
  StartRoutine(probe, Waits(0, false, &zero));
  EXPECT_FALSE(zero);
  Step();
  EXPECT_TRUE(zero);
}

// Counts once when started and once per frame after that. It has no end of its own, so the guard's
// flag can only be set by the routine being destroyed from outside.
Routine Counts(int* n, bool* destroyed) {
  Guard g(destroyed);
  for (;;) {
    ++*n;
    co_yield nullptr;
  }
}

TEST_F(RoutineTest, StopAndStopAll) {
  int a = 0, b = 0;
  bool aGone = false, bGone = false;
  auto ha = StartRoutine(probe, Counts(&a, &aGone));
  StartRoutine(probe, Counts(&b, &bGone));
  Step(2);
  // One count at the start and one for each of two frames.
  EXPECT_EQ(a, 3);
  // Stopping destroys the routine's frame at once, so the flag is set without another step.
  StopRoutine(ha);
  EXPECT_TRUE(aGone);
  EXPECT_FALSE(ha.IsRunning());
  Step();
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 4);
  StopAllRoutines(probe);
  EXPECT_TRUE(bGone);
  // Stopping twice, or stopping an empty handle, has no effect.
  StopRoutine(ha);  // harmless
  StopRoutine(RoutineHandle{});
  EXPECT_EQ(RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, ARoutineDiesWithItsObject) {
  for (int how = 0; how < 3; ++how) {  // destroyed at the end of the frame, at once, deactivated
    int n = 0;
    bool gone = false;
    auto o = SceneObject::Create("o");
    auto* p = o->AddComponent<Probe>();
    auto h = StartRoutine(p, Counts(&n, &gone));
    if (how == 0) Object::Destroy(o.get());
    else if (how == 1) Object::DestroyImmediate(o.get());
    else o->SetActive(false);
    Step(3);
    EXPECT_EQ(n, how == 0 ? 2 : 1) << how;  // a deferred destroy lets this frame's step run
    EXPECT_TRUE(gone) << how;
    EXPECT_FALSE(h.IsRunning()) << how;
  }
  // Starting on an inactive object starts nothing.
  LogCapture log;
  obj->SetActive(false);
  int n = 0;
  bool gone = false;
  // The body is not entered at all, which is why even the count made at the start is missing.
  EXPECT_FALSE(StartRoutine(probe, Counts(&n, &gone)).IsRunning());
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(log.Contains(LogType::Warning, "inactive"));
  EXPECT_THROW(StartRoutine(nullptr, Counts(&n, &gone)), std::invalid_argument);
}

// The yield comes first, so the exception surfaces inside a frame step and not in the StartRoutine
// call.
Routine Throws() {
  co_yield nullptr;
  throw std::runtime_error("bad step");
}

Routine Child(bool* done) {
  co_yield nullptr;
  co_yield nullptr;
  *done = true;
}
// Yielding a handle suspends the parent until the child has ended, so the flag it copies must
// already be true.
Routine Parent(Probe* owner, bool* childDone, bool* parentSawChild) {
  co_yield StartRoutine(owner, Child(childDone));
  *parentSawChild = *childDone;
}

TEST_F(RoutineTest, ErrorsAreLoggedAndNestedRoutinesAreAwaited) {
  LogCapture log;
  auto h = StartRoutine(probe, Throws());
  Step();
  EXPECT_FALSE(h.IsRunning());
  ASSERT_EQ(log.Count(LogType::Exception), 1u);
  // The log entry names the scene object that owns the routine.
  EXPECT_EQ(log.Entries()[0].contextName, "owner");

  bool childDone = false, parentSaw = false;
  auto p = StartRoutine(probe, Parent(probe, &childDone, &parentSaw));
  // The child needs two frames for its two yields; the third leaves room for the parent to resume.
  Step(3);
  EXPECT_TRUE(parentSaw);
  EXPECT_FALSE(p.IsRunning());

  // A condition is checked once per frame, from the next frame on.
  int checks = 0;
  // The counter is passed as a parameter because parameters are kept in the coroutine's frame,
  // whereas a capture would live in the lambda object.
  auto until = [](int* c) -> Routine { co_yield RoutineWaitUntil([c] { return ++*c >= 2; }); };
  auto u = StartRoutine(probe, until(&checks));
  Step();
  EXPECT_TRUE(u.IsRunning());
  Step();
  EXPECT_FALSE(u.IsRunning());
  // Two frames and two checks: starting the routine did not evaluate the condition.
  EXPECT_EQ(checks, 2);
}

TEST_F(RoutineTest, ResetStopsEveryRoutine) {
  int n = 0;
  bool gone = false;
  StartRoutine(probe, Counts(&n, &gone));
  FrameDriver::Reset();
  EXPECT_TRUE(gone);
  EXPECT_EQ(RunningRoutineCount(), 0u);
}

// ---- invokes by name ----

TEST_F(RoutineTest, InvokeByNameFiresAfterGameTimeAndCancelsByName) {
  // A press held past 0.6 s: the long press fires once.
  Invoke(probe, "OnLongPress", &Probe::OnLongPress, 0.6f);
  EXPECT_TRUE(IsInvoking(probe, "OnLongPress"));
  // Five frames reach 0.5 s, still short of 0.6 s; the next one fires the call.
  Step(5);
  EXPECT_EQ(probe->longPresses, 0);
  Step();
  EXPECT_EQ(probe->longPresses, 1);
  EXPECT_FALSE(IsInvoking(probe, "OnLongPress"));

  // Two presses pending, then a release: one cancel removes both.
  Invoke(probe, "OnLongPress", &Probe::OnLongPress, 0.6f);
  Step(2);
  Invoke(probe, "OnLongPress", &Probe::OnLongPress, 0.6f);
  CancelInvoke(probe, "OnLongPress");
  // Ten frames run past both due times, so a call that survived the cancel would be counted.
  Step(10);
  EXPECT_EQ(probe->longPresses, 1);

  // Game time: nothing fires at time scale 0.
  Time::SetTimeScale(0);
  Invoke(probe, "OnLongPress", &Probe::OnLongPress, 0.1f);
  Step(5);
  EXPECT_EQ(probe->longPresses, 1);
  Time::SetTimeScale(1);
  // The call was held through the five frames at scale 0 and fires once game time moves.
  Step(2);
  EXPECT_EQ(probe->longPresses, 2);
}

TEST_F(RoutineTest, InvokeRepeatingRunsEveryIntervalUntilCancelled) {
  InvokeRepeating(probe, "UpdateStatus", &Probe::UpdateStatus, 1.0f, 1.0f);
  // The first argument is the delay and the second the interval, so calls fall on frames 10 and
  // 20; nine frames are just too few.
  Step(9);
  EXPECT_EQ(probe->statusUpdates, 0);
  Step(1);
  EXPECT_EQ(probe->statusUpdates, 1);
  Step(10);
  EXPECT_EQ(probe->statusUpdates, 2);
  // Without a name the cancel covers all of the owner's invokes.
  CancelInvoke(probe);
  EXPECT_FALSE(IsInvoking(probe));
  Step(20);
  EXPECT_EQ(probe->statusUpdates, 2);
  // An interval of zero is refused with an exception.
  EXPECT_THROW(InvokeRepeating(probe, "UpdateStatus", &Probe::UpdateStatus, 1.0f, 0.0f), std::invalid_argument);
}

TEST_F(RoutineTest, InvokesDieWithTheirOwner) {
  auto o = SceneObject::Create("o");
  auto* p = o->AddComponent<Probe>();
  // Holds the component's memory, so its counter can still be read after the object is destroyed.
  auto keep = Share(p);
  InvokeRepeating(p, "UpdateStatus", &Probe::UpdateStatus, 0.1f, 0.1f);
  Step(2);
  const int before = p->statusUpdates;
  EXPECT_GT(before, 0);
  Object::DestroyImmediate(o.get());
  EXPECT_FALSE(IsInvoking(p));
  Step(5);
  EXPECT_EQ(p->statusUpdates, before);
}

// ---- one-shot timers ----

TEST_F(RoutineTest, ARealTimeTimerFiresOnceAtTimeScaleZero) {
  Time::SetTimeScale(0);
  int fired = 0;
  // With no mode given the timer runs on real time, so it advances although the scale is 0.
  auto t = Timer::Start(0.3f, [&] { ++fired; }, probe);
  EXPECT_TRUE(t.IsPending());
  EXPECT_NEAR(t.Remaining(), 0.3f, 1e-6f);
  Step(2);
  EXPECT_EQ(fired, 0);
  Step();
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(t.IsDone());
  Step(5);
  EXPECT_EQ(fired, 1);

  // A game-time timer waits for the clock to run.
  int game = 0;
  // A null owner ties the timer to no object.
  auto g = Timer::Start(0.1f, [&] { ++game; }, nullptr, TimeMode::Scaled);
  Step(3);
  EXPECT_EQ(game, 0);
  Time::SetTimeScale(1);
  Step(1);
  EXPECT_EQ(game, 1);
}

TEST_F(RoutineTest, TimersCancelAndDieWithTheirOwner) {
  int fired = 0;
  auto t = Timer::Start(0.2f, [&] { ++fired; }, probe);
  Step();
  t.Cancel();
  EXPECT_TRUE(t.IsCancelled());
  Step(5);
  EXPECT_EQ(fired, 0);

  // A close-animation timer dies with the view's object.
  auto o = SceneObject::Create("view");
  auto* p = o->AddComponent<Probe>();
  auto owned = Timer::Start(0.2f, [&] { ++fired; }, p);
  // This destroy is deferred, but the object is gone before the 0.2 s are up, and the timer ends
  // as cancelled instead of firing.
  Object::Destroy(o.get());
  Step(5);
  EXPECT_EQ(fired, 0);
  EXPECT_TRUE(owned.IsCancelled());
  EXPECT_FALSE(owned.IsPending());

  // A timer restarted (cancelled and started again) fires once, late.
  Timer close = Timer::Start(0.2f, [&] { ++fired; }, probe);
  Step();
  close.Cancel();
  close = Timer::Start(0.2f, [&] { ++fired; }, probe);
  // The first timer would have been due on this frame, so a count of 0 shows the cancel held. The
  // replacement has run for only 0.1 s of its 0.2 s and fires on the next frame.
  Step();
  EXPECT_EQ(fired, 0);
  Step();
  EXPECT_EQ(fired, 1);
  Timer().Cancel();  // an empty handle is harmless
}

TEST_F(RoutineTest, ACallThatThrowsIsLoggedAndOthersStillRun) {
  LogCapture log;
  int ran = 0;
  // Both timers fall due in the same frame, and the failing one is started first, so its exception
  // must be caught per call for the second to run.
  Timer::Start(0.1f, [] { throw std::runtime_error("timer failed"); }, probe);
  Timer::Start(0.1f, [&] { ++ran; });
  Step();
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(log.Contains(LogType::Exception, "timer failed"));
}

}  // namespace
