// Laying out a label's text, as every text change of every label does, and
// the heap allocations one layout makes once the generator has warmed up.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/text/TextGenerator.h"

namespace {

std::atomic<std::size_t> g_allocations{0};

// A plot line as the game shows them: Chinese with coloured runs, a size
// change, an inline image and a line break.
std::string PlotLine(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    s += "你在<color=#43C3FF>青云山</color>修炼了" + std::to_string(i) +
         "年，<b>修为</b>大增<size=32>！</size><quad name=coin size=28 width=1/> gold +5\n";
  }
  return s;
}

void BM_Populate(benchmark::State& state) {
  const std::string a = PlotLine(static_cast<int>(state.range(0)));
  const std::string b = a + "。";  // alternate, so that no call is skipped as unchanged
  Engine::TextGenerationSettings settings;
  settings.fontSize = 28;
  settings.generationExtents = {600, 2000};
  settings.alignment = Engine::TextAlignment::MiddleCenter;
  Engine::TextGenerator generator;
  generator.Populate(a, settings);
  generator.Populate(b, settings);  // buffers grown
  const std::size_t before = g_allocations.load();
  bool flip = false;
  for (auto _ : state) {
    generator.Populate(flip ? a : b, settings);
    benchmark::DoNotOptimize(generator.verts().data());
    flip = !flip;
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(a.size()));
  state.counters["allocs_per_layout"] =
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
  state.counters["quads"] = generator.characterCount();
}
BENCHMARK(BM_Populate)->Arg(1)->Arg(20);

void BM_PreferredSize(benchmark::State& state) {
  const std::string text = PlotLine(static_cast<int>(state.range(0)));
  Engine::TextGenerationSettings settings;
  settings.fontSize = 28;
  settings.generationExtents = {600, 0};
  Engine::TextGenerator generator;
  for (auto _ : state) {
    benchmark::DoNotOptimize(generator.GetPreferredWidth(text, settings));
    benchmark::DoNotOptimize(generator.GetPreferredHeight(text, settings));
  }
}
BENCHMARK(BM_PreferredSize)->Arg(1)->Arg(20);

}  // namespace

// Counts heap allocations so the benchmark can report them per layout.
void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

BENCHMARK_MAIN();
