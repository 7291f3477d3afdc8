// The window's frames beside their floor, under an X server (run it as
// `xvfb-run -a -s "-screen 0 1280x1280x24" build/bin/bench_window`; without
// one both benchmarks skip with a message):
//   BM_TesterWindowFrame  the automatic tester plays a life of the sample
//                         chapter in a 540 x 1080 window, its clicks as the
//                         window's mouse events, frames as fast as they
//                         compute; each frame's CPU time on the main thread
//                         (the frame's update, drawing and presenting),
//                         with what its drawing covered;
//   BM_LayersFloor        a minimal SDL program in a window of the same
//                         size that, each frame, clears and blends the
//                         pixels the tester's median drawn frame cleared
//                         and covered (full-screen translucent layers, the
//                         last one cut to the rest) and shows the frame.
// Counters in milliseconds of CPU a frame; x_floor is the tester's median
// drawn frame over the floor's median frame.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "benchmarks/support/BenchGame.h"
#include "benchmarks/support/Spawn.h"
#include "game/app/TesterRun.h"
#include "platform/core/FrameDriver.h"
#include "platform/render/Display.h"

extern char** environ;

namespace {

constexpr int kWidth = 540, kHeight = 1080;

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The median drawn frame of the tester's run, for the floor.
std::int64_t g_cleared = 0, g_covered = 0;
double g_testerDrawnMs = 0;

void BM_TesterWindowFrame(benchmark::State& state) {
  Engine::DisplayOptions options;
  options.width = kWidth;
  options.height = kHeight;
  options.title = "window bench";
  std::string error;
  if (!Engine::Display::isOpen() && !Engine::Display::Open(options, &error))
    return state.SkipWithError(("no window (" + error + "); run under xvfb-run").c_str());
  if (!BenchGame::Ready("window-bench", false)) return state.SkipWithError("the game did not start");
  struct Frame {
    double ms;
    bool drawn;
    std::int64_t cleared, covered;
    std::uint64_t bakes;
  };
  std::vector<Frame> frames;
  double began = 0;
  std::uint64_t drawnBefore = 0, bakesBefore = 0;
  const auto start = Engine::FrameDriver::AddHook(Engine::FramePhase::FrameStart, [&] {
    began = ThreadCpuMs();
    drawnBefore = Engine::Display::stats().framesDrawn;
    bakesBefore = Engine::Display::stats().bakes;
  });
  // After the display's own hook, which draws and presents.
  const auto end = Engine::FrameDriver::AddHook(Engine::FramePhase::EndOfFrame, [&] {
    const auto stats = Engine::Display::stats();
    const bool drawn = stats.framesDrawn != drawnBefore;
    frames.push_back(Frame{ThreadCpuMs() - began, drawn, drawn ? stats.pixelsDrawn : 0, drawn ? stats.pixelsCovered : 0,
                           stats.bakes - bakesBefore});
  });
  double testerSeconds = 0;
  for (auto _ : state) {
    Game::App::TesterRunOptions run;
    run.seed = 1;
    run.lives = 1;
    run.windowed = true;
    run.frameLimit = 60000;
    const auto summary = Game::App::PlayThroughScreens(run);
    testerSeconds = summary.testerSeconds;
    if (summary.end != Game::App::TesterRunSummary::End::Finished) {
      Engine::FrameDriver::RemoveHook(start);
      Engine::FrameDriver::RemoveHook(end);
      return state.SkipWithError(("the life did not finish: " + summary.detail).c_str());
    }
  }
  Engine::FrameDriver::RemoveHook(start);
  Engine::FrameDriver::RemoveHook(end);
  std::vector<double> all, drawn;
  std::vector<Frame> drawnFrames;
  for (const Frame& f : frames) {
    all.push_back(f.ms);
    if (f.drawn) drawn.push_back(f.ms), drawnFrames.push_back(f);
  }
  std::sort(drawnFrames.begin(), drawnFrames.end(), [](const Frame& a, const Frame& b) { return a.ms < b.ms; });
  if (!drawnFrames.empty()) {
    const Frame& median = drawnFrames[drawnFrames.size() / 2];
    g_cleared = median.cleared, g_covered = median.covered;
  }
  g_testerDrawnMs = Median(drawn);
  if (std::getenv("WINDOW_BENCH_FRAMES") != nullptr)
    for (const Frame& f : frames)
      if (f.drawn) std::fprintf(stderr, "frame %.3f ms cleared %lld covered %lld bakes %llu\n", f.ms,
                                static_cast<long long>(f.cleared), static_cast<long long>(f.covered),
                                static_cast<unsigned long long>(f.bakes));
  state.counters["frames"] = static_cast<double>(frames.size());
  state.counters["drawn_frames"] = static_cast<double>(drawn.size());
  state.counters["median_ms"] = Median(all);
  state.counters["median_drawn_ms"] = g_testerDrawnMs;
  state.counters["cleared_screens"] = static_cast<double>(g_cleared) / (kWidth * kHeight);
  state.counters["covered_screens"] = static_cast<double>(g_covered) / (kWidth * kHeight);
  state.counters["tester_ms_per_frame"] = frames.empty() ? 0 : 1e3 * testerSeconds / static_cast<double>(frames.size());
}
BENCHMARK(BM_TesterWindowFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The floor's process: prints the median CPU milliseconds of its frames.
int LayersFloor(std::int64_t cleared, std::int64_t covered, int count) {
  // The window's own framebuffer (X11: shared memory), as the game shows its frames.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("layers floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                        kHeight, SDL_WINDOW_SHOWN);
  SDL_Surface* screen = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
  SDL_Surface* layer = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  if (screen == nullptr || layer == nullptr) return 1;
  SDL_FillRect(layer, nullptr, 0x80C08040u);
  SDL_SetSurfaceBlendMode(layer, SDL_BLENDMODE_BLEND);
  const std::int64_t whole = static_cast<std::int64_t>(kWidth) * kHeight;
  // Pixels as full screens and a last part of whole rows.
  const auto cover = [&](std::int64_t pixels, const auto& draw) {
    for (; pixels >= whole; pixels -= whole) draw(SDL_Rect{0, 0, kWidth, kHeight});
    if (const int rows = static_cast<int>(pixels / kWidth); rows > 0) draw(SDL_Rect{0, 0, kWidth, rows});
  };
  std::vector<double> frames;
  for (int i = 0; i < count; ++i) {
    const double began = ThreadCpuMs();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
    }
    cover(cleared, [&](SDL_Rect r) { SDL_FillRect(screen, &r, 0xFF202030u); });
    cover(covered, [&](SDL_Rect r) {
      SDL_Rect to = r;
      SDL_BlitSurface(layer, &r, screen, &to);
    });
    SDL_UpdateWindowSurface(window);
    frames.push_back(ThreadCpuMs() - began);
  }
  std::printf("%.6f\n", Median(frames));
  SDL_FreeSurface(layer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

void BM_LayersFloor(benchmark::State& state) {
  if (g_testerDrawnMs <= 0) return state.SkipWithError("no tester frames to match (the tester's run was skipped)");
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string cleared = std::to_string(g_cleared), covered = std::to_string(g_covered);
  double floorMs = 0;
  for (auto _ : state) {
    const BenchSupport::Spawned child = BenchSupport::SpawnReading({self, "--layers-floor", cleared, covered, "600"});
    if (child.out < 0) return state.SkipWithError("no pipe");
    std::string text;
    char buffer[64];
    for (ssize_t n; (n = read(child.out, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(child.out);
    int status = 0;
    if (child.pid == 0 || waitpid(child.pid, &status, 0) != child.pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      return state.SkipWithError("the floor's window did not open");
    floorMs = std::atof(text.c_str());
  }
  state.counters["median_ms"] = floorMs;
  state.counters["cleared_screens"] = static_cast<double>(g_cleared) / (kWidth * kHeight);
  state.counters["covered_screens"] = static_cast<double>(g_covered) / (kWidth * kHeight);
  if (floorMs > 0) state.counters["x_floor"] = g_testerDrawnMs / floorMs;
}
BENCHMARK(BM_LayersFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--layers-floor") == 0)
    return LayersFloor(std::atoll(argv[2]), std::atoll(argv[3]), std::atoi(argv[4]));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Engine::Display::Close();
  return 0;
}
