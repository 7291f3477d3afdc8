/*
 * Runs posted jobs on a fixed set of threads sharing one queue, and counts unfinished jobs across
 * all pools so a caller can wait for progress. Post raises the count, and a worker lowers it after
 * the job ends. The pool's lock may be held while taking the count's lock, never the reverse.
 */
#include "platform/tasks/ThreadPool.h"

#include <algorithm>
#include <cstdint>
#include <exception>

#include "platform/core/Log.h"

namespace Engine {

namespace {
thread_local bool t_isWorker = false;

// Jobs in flight in every pool, and a count of finished ones to wait on.
struct InFlight {
  std::mutex mutex;
  std::condition_variable finished;
  int jobs = 0;
  // Lets a waiter see a finish that the job count hides: if one of 3 jobs ends and another is
  // posted, jobs is 3 again but this has moved.
  std::uint64_t ends = 0;

  void Add(int n) {
    std::lock_guard lock(mutex);
    jobs += n;
  }
  void End(int n) {
    {
      std::lock_guard lock(mutex);
      jobs -= n;
      ++ends;
    }
    finished.notify_all();
  }
};

// Never destroyed: pools that are statics of their own count on it to the end.
InFlight& Jobs() {
  static InFlight* jobs = new InFlight;
  return *jobs;
}
}  // namespace

int ThreadPool::JobsInFlight() {
  std::lock_guard lock(Jobs().mutex);
  return Jobs().jobs;
}

void ThreadPool::WaitForAnyJob(std::chrono::microseconds limit) {
  InFlight& all = Jobs();
  std::unique_lock lock(all.mutex);
  if (all.jobs <= 0) return;
  const std::uint64_t seen = all.ends;
  all.finished.wait_for(lock, limit, [&] { return all.ends != seen || all.jobs <= 0; });
}

ThreadPool& ThreadPool::Shared() {
  // 8 hardware threads clamp to 5 and give 4 workers; an unknown count, reported as 0, gives 1.
  static ThreadPool pool(static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 5u)) - 1);
  return pool;
}

ThreadPool::ThreadPool(int workers) {
  workers = std::max(workers, 1);
  _workers.reserve(static_cast<std::size_t>(workers));
  for (int i = 0; i < workers; ++i) _workers.emplace_back([this] { WorkerLoop(); });
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
    // Dropped jobs never reach a worker, so they are counted off here.
    if (!_jobs.empty()) Jobs().End(static_cast<int>(_jobs.size()));
    _jobs.clear();
  }
  _wake.notify_all();
  for (auto& w : _workers) w.join();
}

void ThreadPool::Post(std::function<void()> job) {
  {
    std::lock_guard lock(_mutex);
    if (_stopping) return;
    _jobs.push_back(std::move(job));
    // Still under the pool's lock, so no worker can finish the job before it is counted.
    Jobs().Add(1);
  }
  _wake.notify_one();
}

bool ThreadPool::IsWorkerThread() { return t_isWorker; }

void ThreadPool::WorkerLoop() {
  t_isWorker = true;
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(_mutex);
      _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
      if (_stopping) return;
      job = std::move(_jobs.front());
      _jobs.pop_front();
    }
    try {
      job();
    } catch (const std::exception& e) {
      Debug::LogException(e);
    } catch (...) {
      Debug::LogError("unknown exception in a worker job");
    }
    job = nullptr;  // what it captured goes before it counts as finished
    Jobs().End(1);
  }
}

}  // namespace Engine
