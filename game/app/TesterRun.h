#pragma once
// The game played through its screens by the automatic UI tester, as the
// main job does it once the game has started (the hub is open): each frame
// the tester takes its next scripted step on the top screen, every line the
// story shows is said, the play screen saves the run after each line, and
// the run stops after `lives` lives (back at the hub), at the frame limit,
// or when the tester is stuck (a screen it cannot leave, named).
//
//   Game::App::TesterRunOptions options;
//   options.seed = 3;
//   options.onLine = [](const std::string& text) { std::puts(text.c_str()); };
//   const auto summary = Game::App::PlayThroughScreens(options);
//
// Frames are fixed 60 Hz steps that do not sleep (a frame only waits for
// background work in flight). Windowed, the tester's clicks go into the
// window's event queue as mouse presses and releases, and each screen that
// becomes top for the first time is written as <screensFolder>/<ViewClass>.png
// once it has settled. Before it returns, the writes asked for are on the
// disk. Main thread only, after the game start-up has finished.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Game::App {

struct TesterRunOptions {
  std::uint32_t seed = 1;
  // The game's own draws (GameRandom) come from the seed too, so that one
  // seed gives one run; otherwise they stay the engine's.
  bool seedGame = false;
  // Lives played to their end and back to the hub before the run stops.
  int lives = 1;
  // Frames after which the run stops where it is (the life stays saved).
  std::optional<int> frameLimit;
  // Post clicks as window mouse events (a window is open).
  bool windowed = false;
  // Windowed: the folder of the screens' pictures ("" writes none).
  std::string screensFolder;
  // Frames a new top screen stays before its picture and its buttons are taken.
  int settleFrames = 20;
  // Seconds of frames without any progress after which the tester is stuck.
  float stuckSeconds = 30.0f;
  // Seconds of real time one write may take at the end.
  double saveTimeoutSeconds = 30.0;
  // Each shown line ("  3  10012  line（金币+100）").
  std::function<void(const std::string&)> onLine;
  // Each top screen's buttons (the --ui-log lines), when set.
  std::function<void(const std::string&)> onUiLine;
  // The element tree of the top screen when the tester is stuck.
  std::function<void(const std::string&)> onStuckTree;
};

struct TesterRunSummary {
  enum class End {
    Finished,  // the lives were played, back at the hub
    Stopped,   // the frame limit stopped it; a life in play stays saved
    Stuck,     // the tester met a screen it cannot leave (see `stuck`)
    Failed,    // the scripts were refused, or a write did not finish
  };
  End end = End::Failed;
  std::string detail;
  // The screen named when stuck ("" otherwise).
  std::string stuckScreen;
  int lives = 0;
  // Lives that began as a continued, saved one.
  int resumedLives = 0;
  int lines = 0;
  int frames = 0;
  // The chapter of the first life played (0 when none began).
  std::int32_t chapter = 0;
  // Years lived in the last life that ended.
  std::int32_t years = 0;
  // Every screen that was top, in the order they first were.
  std::vector<std::string> screens;
  // Pictures written (windowed).
  std::vector<std::string> pictures;
  // Seconds of the tester's own work (its search for the state to run, its
  // look at the top screen, its raycasts and drags), and of the game's (the
  // frames, and its handling of the tester's taps).
  double testerSeconds = 0;
  double frameSeconds = 0;
};

TesterRunSummary PlayThroughScreens(const TesterRunOptions& options);

const char* TesterRunEndName(TesterRunSummary::End end);

}  // namespace Game::App
