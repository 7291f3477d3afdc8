// Resume cost of tasks: many tasks awaiting the next frame, resumed in one
// frame step, and the heap allocations that costs.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/core/FrameDriver.h"
#include "platform/tasks/Task.h"

namespace {

std::atomic<std::size_t> g_allocations{0};

Engine::Task<void> EveryFrame(long* resumes) {
  for (;;) {
    co_await Engine::Tasks::NextFrame();
    ++*resumes;
  }
}

Engine::Task<void> OneFrame(long* resumes) {
  co_await Engine::Tasks::NextFrame();
  ++*resumes;
}

// 10,000 tasks that each await the next frame again after every resume: one
// Step resumes all of them.
void BM_ResumeNextFrame(benchmark::State& state) {
  Engine::FrameDriver::Reset();
  const int n = static_cast<int>(state.range(0));
  long resumes = 0;
  std::vector<Engine::Task<void>> tasks;
  tasks.reserve(n);
  for (int i = 0; i < n; ++i) tasks.push_back(EveryFrame(&resumes));
  Engine::FrameDriver::Step(1.0f / 60);  // warm up
  resumes = 0;
  const std::size_t before = g_allocations.load();
  for (auto _ : state) Engine::FrameDriver::Step(1.0f / 60);
  const std::size_t allocations = g_allocations.load() - before;
  if (resumes != static_cast<long>(state.iterations()) * n) state.SkipWithError("not every task resumed");
  state.SetItemsProcessed(resumes);
  state.counters["ns_per_resume"] =
      benchmark::Counter(static_cast<double>(resumes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_resume"] = static_cast<double>(allocations) / static_cast<double>(resumes);
  Engine::FrameDriver::Reset();
}
BENCHMARK(BM_ResumeNextFrame)->Arg(10000);

// The whole life of a task: made, suspended, resumed once, ended.
void BM_TaskLifeOneFrame(benchmark::State& state) {
  Engine::FrameDriver::Reset();
  const int n = static_cast<int>(state.range(0));
  long resumes = 0;
  std::size_t allocations = 0;
  for (auto _ : state) {
    const std::size_t before = g_allocations.load();
    for (int i = 0; i < n; ++i) OneFrame(&resumes).Forget();
    Engine::FrameDriver::Step(1.0f / 60);
    allocations += g_allocations.load() - before;
  }
  state.SetItemsProcessed(resumes);
  state.counters["ns_per_task"] =
      benchmark::Counter(static_cast<double>(resumes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_task"] = static_cast<double>(allocations) / static_cast<double>(resumes);
  Engine::FrameDriver::Reset();
}
BENCHMARK(BM_TaskLifeOneFrame)->Arg(10000);

}  // namespace

// Counts heap allocations. (The replaced new and delete pair malloc with
// free; the compiler cannot see that they match.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

BENCHMARK_MAIN();
