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
// once it has settled: its opening tweens and animations have ended (a screen
// the tester leaves before that is taken the next time it is top), and
// checked (see pictureChecks). A view with tester rows that the tour's draws
// did not bring to a picture is visited directly (game/guide/DirectOpen.h
// VisitTo): over the play screen once the last life's has settled, from the
// hub after the last life; the tester stands by meanwhile. Before it returns, the writes asked for are on the
// disk, or the program quit while a failed write was being tried again.
// Main thread only, after the game start-up has finished.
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
  // Frames a new top screen stays before its picture is taken; the picture
  // waits as well until its opening tweens and its figures' moves that end
  // are over, at most `restFrames` frames more.
  int settleFrames = 20;
  int restFrames = 300;
  // Seconds of frames without any progress after which the tester is stuck.
  float stuckSeconds = 30.0f;
  // Seconds of real time one write may take at the end.
  double saveTimeoutSeconds = 30.0;
  // Told once when a write at the end has failed and is being tried again
  // (until one succeeds or the program quits).
  std::function<void()> onSaveRetry;
  // Each shown line ("  3  10012  line（金币+100）").
  std::function<void(const std::string&)> onLine;
  // The element tree of the top screen when the tester is stuck.
  std::function<void(const std::string&)> onStuckTree;
};

// What became of the writes asked for when a run ends.
enum class LastWrite {
  Written,   // everything asked for is on the disk
  Quit,      // the program quit while a failed write was being tried again
  TimedOut,  // a write ran longer than it may
  Refused,   // the store writes no more (its progress is at its largest)
};
const char* LastWriteName(LastWrite end);

// Runs frames through `frame` (false once the program quits) until every
// write asked for is on the disk. A write that failed (a full disk, say) is
// tried again by the store every few seconds until one succeeds or the
// program quits; meanwhile each frame also sleeps `retryPace` seconds of
// real time, and `onRetrying` is told once. One write may run at most
// `writeSeconds` of real time.
LastWrite WaitForTheLastWrite(const std::function<bool()>& frame, double writeSeconds, double retryPace,
                              const std::function<void()>& onRetrying);

struct TesterRunSummary {
  enum class End {
    Finished,  // the lives were played, back at the hub
    Stopped,   // the frame limit stopped it; a life in play stays saved
    Stuck,     // the tester met a screen it cannot leave (see `stuck`)
    Failed,    // the scripts were refused, or a write did not finish
  };
  End end = End::Failed;
  std::string detail;
  // What became of the last writes.
  LastWrite lastWrite = LastWrite::Written;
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
  // The registered views that never were top, by name.
  std::vector<std::string> neverShown;
  // Pictures written (windowed).
  std::vector<std::string> pictures;
  // What the checks over each pictured screen found, one line each
  // ("MainView: text Story/... draws over ..."; a full-screen view's
  // "...: full screen: drawn alone and over the views under it alike"), also
  // written to <screensFolder>/checks.txt.
  std::vector<std::string> pictureChecks;
  // Seconds of the tester's own work (its search for the state to run, its
  // look at the top screen, its raycasts and drags), and of the game's (the
  // frames, and its handling of the tester's taps).
  double testerSeconds = 0;
  double frameSeconds = 0;
};

TesterRunSummary PlayThroughScreens(const TesterRunOptions& options);

const char* TesterRunEndName(TesterRunSummary::End end);

}  // namespace Game::App
