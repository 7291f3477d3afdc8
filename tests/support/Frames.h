#pragma once
// Stepping the frame driver in tests until something happens.
//
//   ZelTest::StepUntil([&] { return view->IsShown(); }, 100);   // true once it holds
//   auto value = ZelTest::RunTask(ui->OpenView<V>(param));       // steps, expects completion
//
// RealTime steps sleep a millisecond per frame: for work answered by other
// threads (the local game server, web requests). They are capped by real
// time (kBackgroundLimit), not by `limit`: a busy machine answers late, and a
// count of frames would end the wait before the answer came.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/FrameDriver.h"
#include "platform/tasks/Task.h"
#include "tests/support/Waits.h"

namespace ZelTest {

enum class Pace { Frames, RealTime };

// Steps frames of `dt` seconds until `done()` holds, at most `limit` frames.
template <class Done>
bool StepUntil(Done&& done, int limit, float dt = 0.02f, Pace pace = Pace::Frames) {
  if (pace == Pace::RealTime) {
    const auto began = std::chrono::steady_clock::now();
    while (!done() && std::chrono::steady_clock::now() - began < kBackgroundLimit) {
      Engine::FrameDriver::Step(dt);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  for (int i = 0; i < limit && !done(); ++i) Engine::FrameDriver::Step(dt);
  return done();
}

// Steps until the task completes (at most `limit` frames), expects that it
// did, and gives its result (or rethrows its error).
template <class T>
T RunTask(Engine::Task<T> task, int limit = 200, float dt = 0.02f, Pace pace = Pace::Frames) {
  EXPECT_TRUE(StepUntil([&] { return task.IsCompleted(); }, limit, dt, pace));
  return task.Result();
}

}  // namespace ZelTest
