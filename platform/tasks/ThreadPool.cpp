#include "platform/tasks/ThreadPool.h"

#include <algorithm>
#include <exception>

#include "platform/core/Log.h"

namespace Engine {

namespace {
thread_local bool t_isWorker = false;
}

ThreadPool& ThreadPool::Shared() {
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
  }
}

}  // namespace Engine
