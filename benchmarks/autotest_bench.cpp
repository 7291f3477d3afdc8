// The automatic tester playing the sample chapter through the screens
// headless, on the fixed 60 Hz frame clock with frames as fast as they
// compute: one life a iteration, from the hub (its tour of the buildings
// included) back to the hub. Counters: lives a minute, frames a life, and the
// share of the cost spent in the tester's own work (its search for the state
// to run, its look at the top screen, its raycasts) beside the game's (the
// frames, and the game's handling of the taps it makes).
#include <benchmark/benchmark.h>

#include "benchmarks/support/BenchGame.h"
#include "game/app/TesterRun.h"

namespace {

void BM_TesterLife(benchmark::State& state) {
  if (!BenchGame::Ready("autotest-bench", false)) {
    state.SkipWithError("the game did not start");
    return;
  }
  double tester = 0, frames = 0, framesRun = 0, lives = 0;
  std::uint32_t seed = 1;
  for (auto _ : state) {
    Game::App::TesterRunOptions options;
    options.seed = seed++;
    options.lives = 1;
    options.frameLimit = 60000;  // a life takes some 1,500
    const auto summary = Game::App::PlayThroughScreens(options);
    if (summary.end != Game::App::TesterRunSummary::End::Finished) {
      std::string screens;
      for (const auto& s : summary.screens) screens += " " + s;
      state.SkipWithError(("the life did not finish: " + summary.detail + "; screens:" + screens).c_str());
      return;
    }
    tester += summary.testerSeconds;
    frames += summary.frameSeconds;
    framesRun += summary.frames;
    lives += summary.lives;
  }
  state.counters["lives_per_min"] = benchmark::Counter(lives * 60, benchmark::Counter::kIsRate);
  state.counters["frames_per_life"] = framesRun / lives;
  state.counters["tester_share_pct"] = 100.0 * tester / (tester + frames);
  state.counters["tester_us_per_frame"] = 1e6 * tester / framesRun;
}
BENCHMARK(BM_TesterLife)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
