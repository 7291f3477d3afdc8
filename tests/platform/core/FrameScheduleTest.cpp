// The paced loop's schedule: frames due on a fixed grid whatever the wake-ups.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/core/FrameDriver.h"

namespace {

using Engine::FrameSchedule;
using Clock = FrameSchedule::Clock;
using std::chrono::milliseconds;

constexpr auto kPeriod = milliseconds(16);

TEST(FrameSchedule, LateFramesDoNotMoveTheOnesAfterThem) {
  const Clock::time_point start{};
  FrameSchedule schedule(start, kPeriod);
  // Finish times of frames 1..6 (due at 16, 32, ...): frame 2 ends 10 ms
  // late, frame 4 runs past the next due moment by 4 ms (that one then runs
  // at once).
  struct Case {
    int finishedAtMs;
    int nextDueMs;
  };
  const Case cases[] = {{17, 32}, {42, 48}, {49, 64}, {84, 80}, {81, 96}, {97, 112}};
  EXPECT_EQ(schedule.Due(), start + milliseconds(16));
  for (const Case& c : cases) {
    schedule.Advance(start + milliseconds(c.finishedAtMs));
    EXPECT_EQ(schedule.Due(), start + milliseconds(c.nextDueMs)) << "finished at " << c.finishedAtMs;
  }
}

TEST(FrameSchedule, AStallDropsTheMissedFramesAndStaysOnTheGrid) {
  const Clock::time_point start{};
  FrameSchedule schedule(start, kPeriod);
  // Frame 1 (due at 16) stalls until 100: the frames due at 32..80 are
  // dropped, the one due at 96 runs at once, then 112 as planned.
  schedule.Advance(start + milliseconds(100));
  EXPECT_EQ(schedule.Due(), start + milliseconds(96));
  schedule.Advance(start + milliseconds(97));
  EXPECT_EQ(schedule.Due(), start + milliseconds(112));
}

TEST(FrameSchedule, ANewPeriodCountsFromTheLastFrame) {
  const Clock::time_point start{};
  FrameSchedule schedule(start, kPeriod);
  schedule.Advance(start + milliseconds(17));  // due at 32
  schedule.SetPeriod(milliseconds(33));
  EXPECT_EQ(schedule.Due(), start + milliseconds(49));
  schedule.Advance(start + milliseconds(50));
  EXPECT_EQ(schedule.Due(), start + milliseconds(82));
}

}  // namespace
