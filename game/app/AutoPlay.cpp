/*
 * Plays one life from start or resume to its end without any screens, stepping the engine's frames
 * itself. PlayOneLife installs a headless driver, then alternates one driver step with waiting
 * until the store is idle, so play never runs ahead of the saved state. What breaks the loop
 * decides the reported end, and only an outcome that ends the life has its goods collected.
 */
#include "game/app/AutoPlay.h"

#include <chrono>
#include <memory>
#include <thread>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/play/HeadlessPlayDriver.h"
#include "game/core/play/LifeRules.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/core/storage/StorageManager.h"
#include "game/core/userdata/UserDataManager.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"
#include "platform/tasks/ThreadPool.h"

namespace Game::App {

namespace {

using namespace ::App::Runtime;
using Outcome = HeadlessPlayDriver::Outcome;
using ZEL::App::Storage::StorageManager;

constexpr float kFrame = 1.0f / 60.0f;

// Counts every frame stepped, including those spent waiting for a write. It keeps a reference to
// the options, which must outlive it.
class Frames {
 public:
  explicit Frames(const AutoPlayOptions& options) : _options(options) {}

  void Step() {
    Engine::FrameDriver::Step(kFrame);
    ++_count;
    // No sleep: a frame waits only for background work in flight (a write).
    Engine::ThreadPool::WaitForAnyJob(std::chrono::microseconds(200));
  }
  bool LimitReached() const { return _options.frameLimit && _count >= *_options.frameLimit; }

  // Steps frames until the store has no write asked for or running (the
  // write's cloud upload step included). False when it took too long.
  bool WaitForSaves() {
    // The deadline is real time, not frame time: 30.0 seconds become 30000 ms however many frames
    // are stepped meanwhile.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long long>(_options.saveTimeoutSeconds * 1000));
    // At least one frame runs even when no write is pending, so each driver step also moves the
    // engine on.
    do {
      Step();
      if (std::chrono::steady_clock::now() > deadline) return false;
    } while (StorageManager::HasSaveRequest() || StorageManager::IsSaving());
    return true;
  }

 private:
  const AutoPlayOptions& _options;
  int _count = 0;
};

// The end screen's count and its collect button (the life rules).
void CollectAndReturn(Outcome outcome, AutoPlaySummary& summary) {
  // The goods are put together before CollectAndReturn, because that call resets the run they come
  // from.
  summary.goods = LifeRules::MakeLifeGoods(outcome == Outcome::PlotKill);
  if (outcome == Outcome::Success) LifeRules::RecordSuccess();
  summary.experience = LifeRules::CollectAndReturn();
}

}  // namespace

const char* AutoPlayEndName(AutoPlaySummary::End end) {
  switch (end) {
    case AutoPlaySummary::End::Finished: return "finished";
    case AutoPlaySummary::End::Stopped: return "stopped";
    case AutoPlaySummary::End::Stalled: return "stalled";
    case AutoPlaySummary::End::Failed: return "failed";
  }
  return "?";
}

AutoPlaySummary PlayOneLife(const AutoPlayOptions& options) {
  AutoPlaySummary summary;
  Frames frames(options);
  auto* storage = QXArchitecture::Interface().GetSystem<GameStorageSystem>();
  PlotManager* plots = PlotManager::Instance();
  GlobalUserData& life = *UserDataManager::Instance()->globalUserData;
  // The early returns here and below leave the summary's end at its default, Failed.
  if (storage == nullptr || plots->PlotDatas1().empty()) {
    summary.detail = "the game has not started (no run save or no plot tables)";
    return summary;
  }

  auto driver = std::make_shared<HeadlessPlayDriver>();
  driver->Install();
  // Hooked up before Begin so that lines shown while starting are counted too. The callback refers
  // to locals of this function, so the driver is uninstalled on each way out after this.
  driver->OnStep = [&](const HeadlessPlayDriver::Step& step) {
    ++summary.lines;
    if (options.onLine) options.onLine(HeadlessPlayDriver::LineText(step));
  };
  summary.resumed = storage->IsHasData();
  if (summary.resumed) {
    storage->LoadData();
  } else if (!LifeRules::SetUpNewLife(options.chapter, std::nullopt)) {
    driver->Uninstall();
    summary.detail = "there is no chapter " + std::to_string(options.chapter);
    return summary;
  }
  summary.chapter = life.ChapterId;
  driver->Begin(summary.resumed);

  bool stopped = false;
  // Lets the writes caused by the start finish before the first step; a time-out here skips the
  // loop entirely.
  bool saved = frames.WaitForSaves();
  for (int steps = 0; saved && !driver->IsOver(); ++steps) {
    // Tested only between steps, once the last write is done, so the life can be resumed. The
    // count may overshoot: with a limit of 100, a step begun at 99 that takes 3 frames ends at
    // 102.
    if (frames.LimitReached()) {
      stopped = true;
      break;
    }
    // With a limit of 100000 the driver takes exactly 100000 steps, numbered from 0, before it is
    // stopped.
    if (steps >= options.stepLimit) {
      driver->Stop(Outcome::StepLimit, std::to_string(options.stepLimit) + " steps");
      break;
    }
    driver->Next();
    saved = frames.WaitForSaves();
  }
  // Read before the goods are collected, since the return to the hub resets the run state.
  summary.years = life.LifeCurr();
  summary.outcome = HeadlessPlayDriver::OutcomeName(driver->GetOutcome());
  summary.detail = driver->EndDetail();
  driver->Uninstall();

  // A failed write is tested first, as it outranks whatever the driver reports: the life may not
  // be on disk.
  if (!saved) {
    summary.end = AutoPlaySummary::End::Failed;
    summary.detail = "a write of the archive did not finish in time";
  } else if (stopped) {
    summary.end = AutoPlaySummary::End::Stopped;
    summary.detail = "the frame limit was reached; the life stays saved";
  } else if (HeadlessPlayDriver::EndsTheLife(driver->GetOutcome())) {
    CollectAndReturn(driver->GetOutcome(), summary);
    // Collecting changes the account, so the life counts as finished only when that last write is
    // through.
    summary.end = frames.WaitForSaves() ? AutoPlaySummary::End::Finished : AutoPlaySummary::End::Failed;
    if (summary.end == AutoPlaySummary::End::Failed) summary.detail = "the last write did not finish in time";
  } else {
    summary.end = AutoPlaySummary::End::Stalled;
    Engine::Debug::LogWarning("autoplay: the story did not go on: " + summary.detail);
  }
  summary.progress = StorageManager::LastWrittenProgress();
  return summary;
}

}  // namespace Game::App
