#pragma once
// A small pool of worker threads for work that must not run on the main
// thread (hashing a large file, say). Jobs run in the order posted, on
// whichever worker is free. The pool knows nothing of the main thread: to
// get back there, await Tasks::RunOnThreadPool (Task.h), which posts here
// and resumes on the main thread afterwards.
//
// Jobs must not touch engine objects: only the main thread does.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine {

class ThreadPool {
 public:
  // The process-wide pool: one to four workers, by the machine's cores.
  static ThreadPool& Shared();

  explicit ThreadPool(int workers);
  // Lets the running jobs finish, drops the queued ones, joins the workers.
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // Queues a job; it never blocks. A job that throws is logged.
  void Post(std::function<void()> job);
  int WorkerCount() const { return static_cast<int>(_workers.size()); }
  // True on a worker thread of any pool.
  static bool IsWorkerThread();

  // Jobs posted to any pool that have not finished (queued or running).
  static int JobsInFlight();
  // Waits until a job of any pool finishes, at most `limit`; returns at once
  // when no job is in flight. A loop that steps frames without a clock to
  // pace it (headless) waits here for the background work it needs instead
  // of sleeping a fixed time.
  static void WaitForAnyJob(std::chrono::microseconds limit);

 private:
  void WorkerLoop();

  std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<std::function<void()>> _jobs;
  bool _stopping = false;
  std::vector<std::thread> _workers;
};

}  // namespace Engine
