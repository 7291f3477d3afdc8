// One frame over many scene objects, each with one updating component, and
// the memory one such object takes; and the paced loop's timing (the mean
// period and how late frames start against the 60 Hz grid, with and without
// one frame that overruns by 40 ms) beside its floor, a bare loop sleeping
// until each moment of the same grid.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>
#include <cstdlib>
#include <new>

#include "platform/Engine.h"

namespace {

std::atomic<std::size_t> g_allocated{0};

class Spinner : public Engine::ComponentOf<Spinner> {
 public:
  float angle = 0;

 protected:
  void Update() override { angle += Engine::Time::deltaTime(); }
};

void BM_FrameStep(benchmark::State& state) {
  Engine::FrameDriver::Reset();
  const int n = static_cast<int>(state.range(0));
  std::vector<std::shared_ptr<Engine::SceneObject>> objects;
  objects.reserve(n);
  const std::size_t before = g_allocated.load();
  for (int i = 0; i < n; ++i) {
    auto o = Engine::SceneObject::Create("Spinner");
    o->AddComponent<Spinner>();
    objects.push_back(std::move(o));
  }
  const std::size_t bytes = g_allocated.load() - before - objects.capacity() * sizeof(objects[0]);
  Engine::FrameDriver::Step(1.0f / 60);  // Start runs here
  for (auto _ : state) Engine::FrameDriver::Step(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_component"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["bytes_per_object"] = static_cast<double>(bytes) / n;
  Engine::FrameDriver::Reset();
}
BENCHMARK(BM_FrameStep)->Arg(10000);

}  // namespace

// Counts heap bytes so the benchmark can report memory per object.
void* operator new(std::size_t size) {
  g_allocated += size;
  if (void* p = std::malloc(size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

// Start times of paced frames, against the 60 Hz grid from the first start.
struct Pacing {
  std::vector<std::chrono::steady_clock::time_point> starts;

  // The frames from `from` on: their mean period, and how late each started
  // against the grid through the most punctual of them (a frame's offset
  // from its nearest grid moment, less the smallest offset).
  void Report(benchmark::State& state, std::size_t from) const {
    using namespace std::chrono;
    if (starts.size() < from + 2) return;
    const double period = 1000.0 / 60.0;
    const auto since = [&](std::size_t k) { return duration<double, std::milli>(starts[k] - starts.front()).count(); };
    std::vector<double> offsets;
    for (std::size_t k = from; k < starts.size(); ++k) {
      const double at = since(k);
      offsets.push_back(at - std::round(at / period) * period);
    }
    const double least = *std::min_element(offsets.begin(), offsets.end());
    double worst = 0, sum = 0;
    for (double o : offsets) {
      worst = std::max(worst, o - least);
      sum += o - least;
    }
    const auto frames = static_cast<double>(offsets.size());
    state.counters["mean_period_ms"] = (since(starts.size() - 1) - since(from)) / (frames - 1);
    state.counters["mean_late_ms"] = sum / frames;
    state.counters["max_late_ms"] = worst;
  }
};

// The frame driver's paced loop over 120 frames; with range(0) set, frame 30
// overruns by 40 ms and only the frames from 33 on are measured.
void BM_PacedFrames(benchmark::State& state) {
  const bool hitch = state.range(0) != 0;
  Pacing pacing;
  for (auto _ : state) {
    Engine::FrameDriver::Reset();
    pacing.starts.clear();
    const auto id = Engine::FrameDriver::AddHook(Engine::FramePhase::FrameStart, [&] {
      pacing.starts.push_back(std::chrono::steady_clock::now());
      if (hitch && pacing.starts.size() == 31) std::this_thread::sleep_for(std::chrono::milliseconds(40));
    });
    Engine::FrameDriver::Run(120, true);
    Engine::FrameDriver::RemoveHook(id);
  }
  pacing.Report(state, hitch ? 33 : 0);
}
BENCHMARK(BM_PacedFrames)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: sleeping until each moment of the grid, nothing else.
void BM_PacedFloor(benchmark::State& state) {
  const bool hitch = state.range(0) != 0;
  Pacing pacing;
  const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / 60));
  for (auto _ : state) {
    pacing.starts.clear();
    const auto start = std::chrono::steady_clock::now();
    auto due = start;
    for (int k = 1; k <= 120; ++k) {
      due += period;
      std::this_thread::sleep_until(due);
      pacing.starts.push_back(std::chrono::steady_clock::now());
      if (hitch && k == 31) {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        while (due + period < std::chrono::steady_clock::now()) due += period;
      }
    }
  }
  pacing.Report(state, hitch ? 33 : 0);
}
BENCHMARK(BM_PacedFloor)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
