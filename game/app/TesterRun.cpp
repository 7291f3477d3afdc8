#include "game/app/TesterRun.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>

#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/UIView.h"
#include "framework/ui/core/UIViewInfoAttribute.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/common/GameRandom.h"
#include "game/core/play/PlotShowing.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/core/storage/StorageManager.h"
#include "game/core/userdata/UserDataManager.h"
#include "game/guide/AutoTest.h"
#include "platform/core/Application.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"
#include "platform/render/Display.h"
#include "platform/ui/UILayoutCheck.h"
#include "platform/ui/UITreeDump.h"
#include "platform/tasks/ThreadPool.h"

namespace Game::App {

namespace {

using namespace ::App::Runtime;
using ZEL::App::Storage::StorageManager;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kHub = "MainCityView";
constexpr const char* kPlay = "MainView";
// The two ends of a life: the end screen, and the time lapse of a deadly plot.
constexpr const char* kFinish = "FinishView";
constexpr const char* kTimeLapse = "TimeLapseView";

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// One frame; true while the program is not quitting.
bool Frame(TesterRunSummary& summary) {
  const auto began = Clock::now();
  Engine::FrameDriver::Step(kFrame);
  summary.frameSeconds += Seconds(Clock::now() - began);
  ++summary.frames;
  // No sleep: a frame waits only for background work in flight (a write, a reply).
  Engine::ThreadPool::WaitForAnyJob(std::chrono::microseconds(200));
  return !Engine::Application::isQuitting();
}

// The checks over the drawn top screen, one line each: every text drawn
// outside its rect or over another text, and for a view that covers the
// screen whether its picture holds anything of the views under it (it is
// drawn a second time alone, the others' canvases off, and the two frames
// compared).
std::vector<std::string> CheckTopScreen(const std::string& name) {
  std::vector<std::string> lines;
  auto* ui = ZEL::Core::UI::UIManager::Instance();
  const auto view = ui != nullptr ? ui->GetTopView() : nullptr;
  if (view == nullptr || view->ViewObject() == nullptr) return lines;
  for (const auto& fault : Engine::UILayoutCheck::TextFaults(*view->ViewObject()))
    lines.push_back(name + ": " + fault.Describe());
  const auto* c = view->Controller();
  if (c == nullptr || !c->hideOtherViewWhenThisOnTop) return lines;
  std::vector<std::uint32_t> over, alone;
  int w = 0, h = 0, aw = 0, ah = 0;
  if (!Engine::Display::ReadPixels(over, w, h)) return lines;
  std::vector<Engine::Canvas*> off;
  for (const auto& other : ui->SortedViews()) {
    if (other == view || other->ParentView() == view) continue;
    auto* oc = other->Controller();
    if (oc == nullptr || IsNull(oc->canvas) || !oc->canvas->enabled()) continue;
    oc->canvas->SetEnabled(false);
    off.push_back(oc->canvas.Get());
  }
  const bool read = Engine::Display::ReadPixels(alone, aw, ah);
  for (Engine::Canvas* canvas : off) canvas->SetEnabled(true);
  if (!read || aw != w || ah != h) return lines;
  std::size_t differ = 0;
  for (std::size_t i = 0; i < over.size(); ++i) differ += over[i] != alone[i] ? 1 : 0;
  if (differ == 0) {
    lines.push_back(name + ": full screen: drawn alone and over the views under it alike");
  } else {
    lines.push_back(name + ": full screen: shows the views under it (" + std::to_string(differ) +
                    " pixels differ from the screen drawn alone)");
  }
  return lines;
}

}  // namespace

const char* LastWriteName(LastWrite end) {
  switch (end) {
    case LastWrite::Written: return "written";
    case LastWrite::Quit: return "quit before it was written";
    case LastWrite::TimedOut: return "a write did not finish in time";
    case LastWrite::Refused: return "no more writes (the progress is at its largest)";
  }
  return "?";
}

LastWrite WaitForTheLastWrite(const std::function<bool()>& frame, double writeSeconds, double retryPace,
                              const std::function<void()>& onRetrying) {
  const auto writeTime = std::chrono::milliseconds(static_cast<long long>(writeSeconds * 1000));
  auto deadline = Clock::now() + writeTime;
  bool told = false;
  bool quitting = Engine::Application::isQuitting();
  for (;;) {
    const bool pending = StorageManager::HasSaveRequest() || StorageManager::IsSaving();
    const bool retrying = StorageManager::ConsecutiveFailures() > 0;
    if (!pending && !retrying) {
      // Nothing waits and the last write went through, unless the store
      // refuses to write any more.
      return StorageManager::WritesFailing() ? LastWrite::Refused : LastWrite::Written;
    }
    if (quitting) {
      // The quit wrote the records once more, on the spot.
      return StorageManager::ProgressOnDisk() == StorageManager::Progress() ? LastWrite::Written : LastWrite::Quit;
    }
    if (pending) {
      if (Clock::now() > deadline) return LastWrite::TimedOut;
    } else {
      // The last write failed; the store tries it again in a while.
      if (!told && onRetrying) onRetrying();
      told = true;
      deadline = Clock::now() + writeTime;  // each try has its own time
      if (retryPace > 0) std::this_thread::sleep_for(std::chrono::duration<double>(retryPace));
    }
    quitting = !frame() || Engine::Application::isQuitting();
  }
}

const char* TesterRunEndName(TesterRunSummary::End end) {
  switch (end) {
    case TesterRunSummary::End::Finished: return "finished";
    case TesterRunSummary::End::Stopped: return "stopped";
    case TesterRunSummary::End::Stuck: return "stuck";
    case TesterRunSummary::End::Failed: return "failed";
  }
  return "?";
}

TesterRunSummary PlayThroughScreens(const TesterRunOptions& options) {
  TesterRunSummary summary;
  std::shared_ptr<SceneSurface> surface;
  if (options.windowed) {
    surface = std::make_shared<SceneSurface>([](Engine::Vector2 at, SceneSurface::Press press) {
      using Mouse = Engine::Display::Mouse;
      Engine::Display::PostMouse(at.x, at.y, press == SceneSurface::Press::Down ? Mouse::Down
                                             : press == SceneSurface::Press::Up ? Mouse::Up
                                                                                : Mouse::Move);
    });
  } else {
    surface = std::make_shared<SceneSurface>();
  }
  AutoTest tester(surface, options.seed);
  if (options.seedGame) GameRandom::SetGenerator(std::make_shared<Engine::RandomGenerator>(options.seed));
  tester.SetStuckSeconds(options.stuckSeconds);
  try {
    tester.Start();
  } catch (const std::invalid_argument& e) {
    summary.detail = std::string("the tester's scripts are refused: ") + e.what();
    return summary;
  }
  if (!options.screensFolder.empty()) {
    std::error_code error;
    std::filesystem::create_directories(options.screensFolder, error);
  }

  // Every line the story shows, as the play screen shows it: once shown,
  // with the item it names (what was gained or bought for it).
  auto* storage = QXArchitecture::Interface().GetSystem<GameStorageSystem>();
  bool resumed = storage != nullptr && storage->IsHasData();
  PlotManager* plots = PlotManager::Instance();
  auto lines = plots->PlotChangeEvent.Register([&](const PlotDefine*) { ++summary.lines; });
  auto shownLines = plots->PlotLineShownEvent.Register([&](const PlotDefine* plot, const std::string& param) {
    if (!options.onLine || plot == nullptr) return;
    char head[32];
    std::snprintf(head, sizeof head, "%3d  %-6d ", plots->ContentIndex(), plot->ID());
    options.onLine(head + PlotManager::FormatPlotLine(*plot, param) + plots->GetPlotAttrText(plot));
  });

  std::set<std::string> seen, pictured;
  std::string top;
  int settled = 0;
  bool inLife = false;
  bool stopped = false;
  while (summary.lives < options.lives) {
    if (options.frameLimit && summary.frames >= *options.frameLimit) {
      stopped = true;
      break;
    }
    if (!Frame(summary)) {
      stopped = true;
      break;
    }
    const auto began = Clock::now();
    const double dispatched = surface->DispatchSeconds();
    tester.Tick(Engine::Time::deltaTime(), Engine::Time::unscaledDeltaTime());
    const std::string now = surface->TopScreen();
    // The taps' handling is the game's; the rest is the tester's own.
    const double handling = surface->DispatchSeconds() - dispatched;
    summary.testerSeconds += Seconds(Clock::now() - began) - handling;
    summary.frameSeconds += handling;
    if (!tester.Stuck().empty()) {
      // What the stuck screen shows, for the one who mends it.
      if (options.onStuckTree) {
        auto* ui = ZEL::Core::UI::UIManager::Instance();
        if (const auto view = ui != nullptr ? ui->GetTopView() : nullptr; view != nullptr && view->ViewObject() != nullptr)
          options.onStuckTree(Engine::UITreeDump::Dump(*view->ViewObject()));
      }
      break;
    }

    if (now != top) {
      top = now;
      settled = 0;
      if (!now.empty() && seen.insert(now).second) summary.screens.push_back(now);
      if (now == kPlay && !inLife) {
        inLife = true;
        if (resumed) ++summary.resumedLives;
        if (summary.chapter == 0) summary.chapter = UserDataManager::Instance()->globalUserData->ChapterId;
        resumed = false;
      }
      if (now == kFinish || now == kTimeLapse) summary.years = UserDataManager::Instance()->globalUserData->LifeCurr();
      if (now == kHub && inLife) {
        inLife = false;
        ++summary.lives;
      }
    } else if (!now.empty()) {
      ++settled;
      // The screen has settled: its picture, once its opening moves are
      // over too (or, for a screen that never comes to rest, as it is after
      // a while, said).
      const bool still = settled >= options.settleFrames && TopScreenAtRest();
      const bool late = settled == options.settleFrames + options.restFrames;
      if (!options.screensFolder.empty() && (still || late) && pictured.insert(now).second) {
        if (!still) Engine::Debug::LogWarning("autotest: " + now + " was still moving after " +
                                              std::to_string(settled) + " frames; its picture is taken as it is");
        const std::string file = (std::filesystem::path(options.screensFolder) / (now + ".png")).string();
        std::string error;
        if (Engine::Display::SaveScreenshot(file, &error)) summary.pictures.push_back(file);
        else Engine::Debug::LogWarning("autotest: no picture of " + now + ": " + error);
        for (auto& line : CheckTopScreen(now)) summary.pictureChecks.push_back(std::move(line));
      }
    }
  }
  if (lines) lines->Unregister();
  if (shownLines) shownLines->Unregister();
  if (!options.screensFolder.empty()) {
    std::ofstream checks(std::filesystem::path(options.screensFolder) / "checks.txt", std::ios::trunc);
    for (const auto& line : summary.pictureChecks) checks << line << "\n";
  }
  for (const auto* info : ZEL::Core::UI::UIViewRegistry::All())
    if (info != nullptr && seen.count(info->attribute.Name()) == 0) summary.neverShown.push_back(info->attribute.Name());
  std::sort(summary.neverShown.begin(), summary.neverShown.end());

  summary.lastWrite = WaitForTheLastWrite([&summary] { return Frame(summary); }, options.saveTimeoutSeconds,
                                         kFrame, options.onSaveRetry);
  const bool saved = summary.lastWrite == LastWrite::Written;
  if (!tester.Stuck().empty()) {
    summary.end = TesterRunSummary::End::Stuck;
    summary.detail = tester.Stuck();
    summary.stuckScreen = tester.Stuck().substr(0, tester.Stuck().find(':'));
  } else if (!saved) {
    summary.end = TesterRunSummary::End::Failed;
    summary.detail = std::string("the archive: ") + LastWriteName(summary.lastWrite);
  } else if (stopped) {
    summary.end = TesterRunSummary::End::Stopped;
    summary.detail = "the frame limit was reached; a life in play stays saved";
  } else {
    summary.end = TesterRunSummary::End::Finished;
  }
  return summary;
}

}  // namespace Game::App
