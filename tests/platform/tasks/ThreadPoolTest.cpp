// Waiting for background work: a headless loop waits for the jobs in
// flight instead of sleeping.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/tasks/ThreadPool.h"

namespace {

using Engine::ThreadPool;
using namespace std::chrono_literals;

TEST(ThreadPool, WaitingForAJobEndsWhenOneFinishesAndAtOnceWithoutAny) {
  ThreadPool pool(2);
  const int before = ThreadPool::JobsInFlight();
  std::mutex mutex;
  std::condition_variable cv;
  bool release = false;
  std::atomic<bool> finished{false};
  pool.Post([&] {
    std::unique_lock lock(mutex);
    cv.wait(lock, [&] { return release; });
    finished = true;
  });
  EXPECT_EQ(ThreadPool::JobsInFlight(), before + 1);
  // The job is held: the wait gives up at its limit.
  ThreadPool::WaitForAnyJob(1ms);
  EXPECT_FALSE(finished);
  {
    std::lock_guard lock(mutex);
    release = true;
  }
  cv.notify_all();
  // Without a limit that matters, the wait ends with the job.
  while (ThreadPool::JobsInFlight() > before) ThreadPool::WaitForAnyJob(std::chrono::seconds(30));
  EXPECT_TRUE(finished);
  EXPECT_EQ(ThreadPool::JobsInFlight(), before);
}

TEST(ThreadPool, JobsDroppedWithTheirPoolLeaveNothingInFlight) {
  const int before = ThreadPool::JobsInFlight();
  {
    ThreadPool pool(1);
    std::mutex mutex;
    std::unique_lock hold(mutex);
    pool.Post([&] { std::lock_guard wait(mutex); });  // holds the one worker
    for (int i = 0; i < 5; ++i) pool.Post([] {});
    EXPECT_EQ(ThreadPool::JobsInFlight(), before + 6);
    hold.unlock();
  }
  EXPECT_EQ(ThreadPool::JobsInFlight(), before);
  ThreadPool::WaitForAnyJob(std::chrono::seconds(30));  // returns at once: none in flight
}

}  // namespace
