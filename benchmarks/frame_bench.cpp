// One frame over many scene objects, each with one updating component, and
// the memory one such object takes.
#include <benchmark/benchmark.h>

#include <atomic>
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

BENCHMARK_MAIN();
