#pragma once
// Waits of the tests for work of another thread (a worker's write, a
// reply of the local server): frames are stepped until the condition holds,
// with a cap of real time, not of frames, since a busy machine may take
// seconds for what an idle one does in milliseconds. A wait that runs out
// says what it waited for.
//
//   ASSERT_TRUE(ZelTest::WaitUntil("the archive written", [] { return Written(); }));
//   ASSERT_TRUE(ZelTest::WaitUntil("the reply", [&] { return got; }, [this] { Pump(); }));
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>

#include "platform/core/FrameDriver.h"
#include "platform/tasks/ThreadPool.h"

namespace ZelTest {

// The real time a test gives background work it waits for: far above what
// it takes on an idle machine (milliseconds), so that only work that never
// ends runs into it.
inline constexpr std::chrono::seconds kBackgroundLimit{120};

// Runs `step` (one frame) until `done()` holds, at most `limit` of real
// time; between frames it waits a little for the thread pools' jobs in
// flight (none in flight: no wait). On failure the message names what it
// waited for, how long and over how many frames.
template <class Done, class Step>
::testing::AssertionResult WaitUntil(const std::string& what, Done&& done, Step&& step,
                                     std::chrono::seconds limit = kBackgroundLimit) {
  const auto began = std::chrono::steady_clock::now();
  for (long frames = 0; !done(); ++frames) {
    if (std::chrono::steady_clock::now() - began > limit)
      return ::testing::AssertionFailure() << "waited " << limit.count() << " s (" << frames << " frames) for " << what;
    step();
    Engine::ThreadPool::WaitForAnyJob(std::chrono::milliseconds(1));
  }
  return ::testing::AssertionSuccess();
}

// The same, stepping the frame driver by 0.02 s.
template <class Done>
::testing::AssertionResult WaitUntil(const std::string& what, Done&& done) {
  return WaitUntil(what, std::forward<Done>(done), [] { Engine::FrameDriver::Step(0.02f); });
}

}  // namespace ZelTest
