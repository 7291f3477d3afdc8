/*
 * Drives a countdown component by stepping frames by hand and records when its callbacks run. The
 * tests cover the once-a-second form, the per-frame form, scaled against real time, a start
 * without any time left, and Dispose both during completion and in mid-count. Time is reset around
 * each test, so recorded times count from zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/ui/widgets/TimeCountDownComponent.h"
#include "platform/Engine.h"

using namespace Engine;

using namespace ZEL::Core::UI::Widgets;

namespace {

class TimeCountDownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    Time::SetTimeScale(1.0f);
    object = SceneObject::Create("Temp Timer-test");
    timer = object->AddComponent<TimeCountDownComponent>();
  }
  void TearDown() override {
    Time::SetTimeScale(1.0f);
    FrameDriver::Reset();
  }
  // Puts event and time into one string, so a single comparison checks order and moment together.
  // The text must match exactly, which works because sums of 0.25 are exact in binary.
  void Note(const std::string& what) { log.push_back(what + "@" + std::to_string(Time::unscaledTime())); }
  static std::string At(const std::string& what, float t) { return what + "@" + std::to_string(t); }
  static void Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) FrameDriver::Step(dt);
  }

  std::shared_ptr<SceneObject> object;
  TimeCountDownComponent* timer = nullptr;
  std::vector<std::string> log;
};

TEST_F(TimeCountDownTest, ThreeSecondsTickEachSecondThenCompleteOnce) {
  SceneObject* completedWith = nullptr;
  timer->Init(3.0f, false, [&] { Note("done"); }, [&](float left) { Note("tick " + std::to_string(std::lround(left))); });
  // The lambda is wrapped explicitly to select the overload whose completion receives the
  // SceneObject.
  timer->Init(3.0f, false, std::function<void(SceneObject*)>([&](SceneObject* o) {
                completedWith = o;
                Note("go");
              }),
              [&](float left) { Note("tick " + std::to_string(std::lround(left))); });
  // Both completion callbacks are kept; each Init reported the start at once.
  Frames(20, 0.25f);
  // Completion callbacks run in the order they were added and before the final tick 0. The two
  // Inits do not double the later ticks. The 20 frames last 5 s, so a second completion would show
  // up too.
  EXPECT_EQ(log, (std::vector<std::string>{At("tick 3", 0), At("tick 3", 0), At("tick 2", 1), At("tick 1", 2),
                                           At("done", 3), At("go", 3), At("tick 0", 3)}));
  EXPECT_EQ(completedWith, object.get());
  EXPECT_LE(timer->timeCount, 0.0f);
  EXPECT_TRUE(object->activeSelf());  // it leaves its object alone
}

TEST_F(TimeCountDownTest, TicksStayOnWholeSecondsWithUnevenFrames) {
  std::vector<float> tickTimes;
  timer->Init(10.0f, true, [] {}, [&](float) { tickTimes.push_back(Time::unscaledTime()); });
  // Init reports the starting value at once; that entry is dropped so that index 0 is the tick for
  // the first second.
  tickTimes.clear();
  // A frame length that does not divide a second. Ticks are due at 1.125, 2.25 and 3.0; waiting a
  // full second after each previous tick would put the third at 3.375, outside its allowed range.
  const float dt = 0.375f;
  Frames(40, dt);
  ASSERT_EQ(tickTimes.size(), 10u);  // nine whole seconds, then the final report
  for (std::size_t k = 0; k < tickTimes.size(); ++k) {
    const float second = static_cast<float>(k + 1);
    EXPECT_GE(tickTimes[k], second) << "tick " << k;
    EXPECT_LT(tickTimes[k], second + dt) << "tick " << k;
  }
}

TEST_F(TimeCountDownTest, NoTimeReportsOnceAndNeverCompletes) {
  for (float start : {0.0f, -2.0f}) {
    int ticks = 0, done = 0;
    timer->Init(start, false, [&] { ++done; }, [&](float left) {
      ++ticks;
      // A negative start is reported as given, not raised to zero.
      EXPECT_EQ(left, start);
    });
    Frames(10, 0.25f);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(done, 0);
  }
}

TEST_F(TimeCountDownTest, GameTimeStopsAtTimeScaleZeroRealTimeGoesOn) {
  for (bool unscaled : {false, true}) {
    timer->Init(2.0f, unscaled, [] {}, nullptr);
    Time::SetTimeScale(0.0f);
    Frames(4, 0.25f);
    // Four frames make one real second: the unscaled timer falls from 2 to 1, while the scaled one
    // keeps its 2.
    EXPECT_FLOAT_EQ(timer->timeCount, unscaled ? 1.0f : 2.0f) << unscaled;
    Time::SetTimeScale(1.0f);
  }
}

TEST_F(TimeCountDownTest, PerFrameFormAndDisposeFromTheCompletion) {
  std::vector<float> frames;
  int done = 0;
  timer->InitSecondsOnFrameCallBack(1.0f, false,
                                    [&](SceneObject*) {
                                      ++done;
                                      timer->Dispose();  // clears the callback that is running
                                    },
                                    [&](float left) { frames.push_back(left); });
  Frames(8, 0.25f);
  // The first entry comes from Init and the next four from frames. The remaining four frames add
  // nothing.
  EXPECT_EQ(frames, (std::vector<float>{1.0f, 0.75f, 0.5f, 0.25f, 0.0f}));
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(timer->OnTimeCountDownGoCompelete);
  EXPECT_TRUE(timer->OnActionOnFramePass);  // Dispose keeps the reporting callbacks

  // Disposed while counting: stops without calling anything.
  timer->InitSecondsOnFrameCallBack(5.0f, false, [&](SceneObject*) { ++done; }, nullptr);
  // Half a second leaves 4.5 s to go; the 10 s stepped after Dispose would complete the countdown
  // if it were still running.
  Frames(2, 0.25f);
  timer->Dispose();
  Frames(40, 0.25f);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(timer->timeCount, 0.0f);
}

}  // namespace
