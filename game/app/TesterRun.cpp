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
#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/common/GameRandom.h"
#include "game/core/play/PlotShowing.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/core/storage/StorageManager.h"
#include "game/core/userdata/UserDataManager.h"
#include "game/guide/AutoTest.h"
#include "game/guide/DirectOpen.h"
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
using ZEL::App::Config::ConfigManager;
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

// How many pixels of the drawn frame change when the canvases are off (-1
// when the frame cannot be read); they are on again afterwards.
long PixelsOf(const std::vector<Engine::Canvas*>& canvases) {
  std::vector<std::uint32_t> over, without;
  int w = 0, h = 0, ow = 0, oh = 0;
  if (!Engine::Display::ReadPixels(over, w, h)) return -1;
  for (Engine::Canvas* canvas : canvases) canvas->SetEnabled(false);
  const bool read = Engine::Display::ReadPixels(without, ow, oh);
  for (Engine::Canvas* canvas : canvases) canvas->SetEnabled(true);
  if (!read || ow != w || oh != h) return -1;
  long differ = 0;
  for (std::size_t i = 0; i < over.size(); ++i) differ += over[i] != without[i] ? 1 : 0;
  return differ;
}

// The checks over the drawn top screen, one line each: every text drawn
// outside its rect or over another text, and whether its picture holds
// anything of the views under it. A view that covers the screen is drawn a
// second time alone, the others' canvases off; a page (a view of the
// default layer without a mask, over the screen of a full-screen view, as
// the store's pages are) a second time without the pages under it, down to
// that full-screen view.
// The two frames are compared.
std::vector<std::string> CheckTopScreen(const std::string& name) {
  std::vector<std::string> lines;
  auto* ui = ZEL::Core::UI::UIManager::Instance();
  const auto view = ui != nullptr ? ui->GetTopView() : nullptr;
  if (view == nullptr || view->ViewObject() == nullptr) return lines;
  for (const auto& fault : Engine::UILayoutCheck::TextFaults(*view->ViewObject()))
    lines.push_back(name + ": " + fault.Describe());
  const auto* c = view->Controller();
  if (c == nullptr) return lines;
  using ZEL::Core::UI::UILayer;
  using ZEL::Core::UI::UIMask;
  const bool full = c->hideOtherViewWhenThisOnTop;
  if (!full && (c->mask != UIMask::None || c->sortingLayer != UILayer::UIDefault)) return lines;
  std::vector<Engine::Canvas*> off;
  bool below = false;
  for (const auto& other : ui->SortedViews()) {
    if (other == view) {
      below = true;
      continue;
    }
    if (other->ParentView() == view) continue;
    auto* oc = other->Controller();
    if (oc == nullptr || IsNull(oc->canvas) || !oc->canvas->enabled()) continue;
    if (!full) {
      // The pages under this one, down to the screen they are pages of.
      if (!below) continue;
      if (oc->hideOtherViewWhenThisOnTop) break;
      if (oc->mask != UIMask::None || oc->sortingLayer != UILayer::UIDefault) continue;
    }
    off.push_back(oc->canvas.Get());
  }
  if (!full && off.empty()) return lines;
  const long differ = PixelsOf(off);
  if (differ < 0) return lines;
  const std::string what = full ? ": full screen: " : ": page: ";
  if (differ == 0) {
    lines.push_back(name + what + (full ? "drawn alone and over the views under it alike"
                                        : "drawn alone and over the pages under it alike"));
  } else {
    lines.push_back(name + what + "shows the views under it (" + std::to_string(differ) + " pixels differ from the " +
                    (full ? "screen drawn alone)" : "page drawn without the pages under it)"));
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
  bool playVisits = false;
  // The settled top screen's picture and checks, once per screen.
  const auto picture = [&](const std::string& now, bool still, int frames) {
    if (options.screensFolder.empty() || !pictured.insert(now).second) return;
    if (!still) Engine::Debug::LogWarning("autotest: " + now + " was still moving after " + std::to_string(frames) +
                                          " frames; its picture is taken as it is");
    const std::string file = (std::filesystem::path(options.screensFolder) / (now + ".png")).string();
    std::string error;
    if (Engine::Display::SaveScreenshot(file, &error)) summary.pictures.push_back(file);
    else Engine::Debug::LogWarning("autotest: no picture of " + now + ": " + error);
    for (auto& line : CheckTopScreen(now)) summary.pictureChecks.push_back(std::move(line));
  };
  // Frames until the screen is top and settled (false when it is not within
  // the settling time), the tester standing by.
  const auto settle = [&](const std::string& name, const std::string& or_ = std::string()) {
    int still = 0;
    std::string was;
    for (int frames = 0; frames < options.settleFrames + options.restFrames; ++frames) {
      if (!Frame(summary)) return false;
      const std::string now = surface->TopScreen();
      still = now == was && (now == name || (!or_.empty() && now == or_)) ? still + 1 : 0;
      was = now;
      if (still >= options.settleFrames && TopScreenAtRest()) return true;
    }
    return false;
  };
  // Windowed: every view with tester rows whose picture the tour's draws
  // did not bring, reached from `from` (the top screen) by its direct
  // visit (DirectOpen.h): its hosts and then the view, each opened once the
  // one before it has settled, its picture taken like the tour's, and all
  // closed again, back to `from`. The tester does not act meanwhile.
  const auto visitUnpictured = [&](const std::string& from) {
    if (options.screensFolder.empty()) return;
    std::set<std::string> rows;
    for (const auto& state : ConfigManager::Tables().GameRunState().DataList()) rows.insert(state->BindUIName());
    for (const std::string& view : rows) {
      const auto visit = VisitTo(view);
      if (pictured.contains(view) || !visit.has_value() || visit->from != from) continue;
      if (surface->TopScreen() != from && !settle(from)) return;
      std::vector<std::string> chain = visit->hosts, opened;
      chain.push_back(view);
      for (std::size_t i = 0; i < chain.size(); ++i) {
        const std::string& name = chain[i];
        if (!surface->IsOpen(name)) {
          if (!OpenDirectly(name)) break;
          opened.push_back(name);
        }
        // A screen that opens its own page at once is never top: the page is.
        const std::string page = i + 1 < chain.size() ? chain[i + 1] : std::string();
        if (!settle(name, page)) {
          Engine::Debug::LogWarning("autotest: the visit to " + view + " did not bring " + name + " to the top (" +
                                    surface->TopScreen() + " is)");
          break;
        }
        if (!page.empty() && surface->TopScreen() == page) continue;
        if (seen.insert(name).second) summary.screens.push_back(name);
        picture(name, true, options.settleFrames);
      }
      for (auto name = opened.rbegin(); name != opened.rend(); ++name) CloseDirectly(*name);
      if (!settle(from)) {
        Engine::Debug::LogWarning("autotest: after the visit to " + view + ", " + surface->TopScreen() +
                                  " stays on top instead of " + from);
        return;
      }
    }
  };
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
      if (still || late) picture(now, still, settled);
      // In the last life, once its play screen has settled: the screens
      // opened over it that the tour has not pictured yet.
      if (still && now == kPlay && !playVisits && summary.lives == options.lives - 1) {
        playVisits = true;
        visitUnpictured(kPlay);
        top = surface->TopScreen();
        settled = 0;
      }
    }
  }
  // Back at the hub after the last life: the screens reached from it that
  // the tour has not pictured yet.
  if (!stopped && tester.Stuck().empty() && !options.screensFolder.empty()) visitUnpictured(kHub);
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
