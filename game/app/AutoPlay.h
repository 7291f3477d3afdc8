#pragma once
// The game's automatic play while the life screens do not exist: once the
// game scene has started (the hub would open), one life is played through
// the game core with the headless driver's policy (the first open option of
// a choice, nothing bought, battles fought by the rules), and the run is
// saved after every line: each line waits until its write has reached the
// disk (and its cloud upload step is done) before the next one.
//
//   Game::App::AutoPlayOptions options;
//   options.onLine = [](const std::string& text) { std::puts(text.c_str()); };
//   const auto summary = Game::App::PlayOneLife(options);
//
// A stored unfinished life is resumed (its last line is shown again);
// otherwise a new life of the chapter starts. When the life ends (success,
// death, a deadly plot, or no plot to go on with) its goods are collected
// once, as the end screen's collect button does, and the run returns to the
// hub (LifeRules::CollectAndReturn: the battle and the run state are reset,
// the run save deleted, the plot engine reset), and the account saved. A life stopped by the frame
// limit stays saved, to be resumed by the next start; a story that stalls
// stays saved too and is reported.
//
// Runs the frames itself (fixed 60 Hz steps, a short real-time sleep per
// frame so that worker-thread writes and server replies come in). Main
// thread only, after the game start-up has finished.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/core/play/HeadlessPlayDriver.h"
#include "game/core/play/LifeRules.h"

namespace Game::App {

struct AutoPlayOptions {
  // The chapter of a new life.
  std::int32_t chapter = 1;
  // Frames of play after which the life is left where it is (saved).
  std::optional<int> frameLimit;
  // Steps (taps) after which a looping story counts as stalled.
  int stepLimit = 100000;
  // Seconds of real time one write may take before play gives up.
  double saveTimeoutSeconds = 30.0;
  // Each shown line, as text ("  3  10012  line（金币+100）  | 金币+100").
  std::function<void(const std::string&)> onLine;
};

using AutoPlayGoods = ::App::Runtime::LifeGood;

struct AutoPlaySummary {
  enum class End {
    Finished,  // the life ended and its goods were collected; the next start begins a new life
    Stopped,   // the frame limit stopped it; the life stays saved
    Stalled,   // the story could not go on (or looped); the life stays saved
    Failed,    // no life could be played (no chapter, no plot tables, a write that never ended)
  };
  End end = End::Failed;
  bool resumed = false;
  std::int32_t chapter = 0;
  // The driver's outcome ("success", "death", "plot-kill", "no-plot", ...).
  std::string outcome;
  std::string detail;
  std::int32_t years = 0;
  int lines = 0;
  std::vector<AutoPlayGoods> goods;
  std::int32_t experience = 0;
  // The archive's progress after the last write.
  int progress = 0;
};

AutoPlaySummary PlayOneLife(const AutoPlayOptions& options);

const char* AutoPlayEndName(AutoPlaySummary::End end);

}  // namespace Game::App
