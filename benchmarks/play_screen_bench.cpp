// The play screen mid-life over the sample chapter: drawing one frame of it
// (ten lines, the panels and figures) with the window backend's software
// renderer at 540 x 1080 (offscreen), and the CPU cost of one turn, from
// the tap to the new line shown (the effects, the seen lists and the run
// save included; the list's 0.3 s wait is not). And the battle display of a
// multi battle of 10 fights, frame by frame from its start to the result
// popup's close: CPU per frame, and the objects made and left behind.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "framework/ui/core/UIManager.h"
#include "game/app/SampleApp.h"
#include "game/core/play/LifeRules.h"
#include "game/core/plot/PlotManager.h"
#include "game/systems/views/SystemViewsRegistration.h"
#include "game/core/battle/BattleSystem.h"
#include "game/core/plot/PlotEvents.h"
#include "game/core/seams/BattleSeams.h"
#include "game/views/GameViews.h"
#include "game/views/battle/BattleView.h"
#include "game/views/play/MainView.h"
#include "game/views/play/SelectEventView.h"
#include "platform/Engine.h"
#include "platform/content/SkeletalData.h"
#include "platform/core/Scene.h"
#include "platform/core/WorldState.h"
#include "platform/render/Display.h"
#include "platform/ui/SkeletalFigure.h"
#include "tests/support/game/GameBoot.h"

#include <algorithm>
#include <chrono>

namespace {

using namespace App::Runtime;
using App::Runtime::View::MainView;
using ZEL::Core::UI::UIManager;

void Frame() { Engine::FrameDriver::Step(1.0f / 60.0f); }

// Answers a choice popup with its first open option; true when there was one.
bool AnswerChoice() {
  auto popup = UIManager::Instance()->GetSingletonView<View::SelectEventView>();
  if (popup == nullptr) return false;
  auto* c = popup->ControllerAs<View::SelectEventViewController>();
  for (const auto& item : c->listItemSelectEvent)
    if (item && item->sceneObject()->activeSelf() && item->IsUnLock()) {
      item->button->Press();
      return true;
    }
  return false;
}

// A new sample life on the open play screen.
std::shared_ptr<MainView> NewLife() {
  UIManager::Instance()->CloseView<MainView>();
  for (int i = 0; i < 3; ++i) Frame();
  LifeRules::SetUpNewLife(1, std::nullopt);
  auto opening = UIManager::Instance()->OpenView<MainView>(std::make_shared<View::MainViewParam>(false));
  for (int i = 0; i < 120 && !opening.IsCompleted(); ++i) Frame();
  auto view = opening.Result();
  for (int i = 0; i < 60 && view != nullptr && !view->isCanClick; ++i) Frame();
  return view;
}

// The game booted over the sample pack with the play screen open.
std::shared_ptr<MainView> Screen() {
  static std::shared_ptr<MainView> view = []() -> std::shared_ptr<MainView> {
    Engine::DisplayOptions options;
    options.offscreen = true;
    options.width = 540;
    options.height = 1080;
    std::string error;
    if (!Engine::Display::Open(options, &error)) {
      std::fprintf(stderr, "play_screen_bench: %s\n", error.c_str());
      return nullptr;
    }
    Game::App::LocateContent();
    Game::App::Boot();
    GameBoot::QuietLog();
    try {
      if (!GameBoot::StartHeadlessOnSample()) return nullptr;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "play_screen_bench: %s\n", e.what());
      return nullptr;
    }
    View::RegisterSystemViews();
    View::RegisterGameViews();
    return NewLife();
  }();
  return view;
}

// One turn: the tap, the line shown, the list's frames; false when the
// story cannot go on (the life ended or a popup waits unanswered).
bool Turn(MainView& view) {
  for (int i = 0; i < 60 && !view.isCanClick; ++i) {
    AnswerChoice();
    Frame();
  }
  if (!view.isCanClick) return false;
  view.OnButtonBGMaskClick();
  return true;
}

void BM_PlayScreenFrame(benchmark::State& state) {
  auto view = Screen();
  if (view == nullptr) {
    state.SkipWithError("the play screen did not open (sample pack or display missing)");
    return;
  }
  for (int i = 0; i < 12; ++i)
    if (!Turn(*view)) view = NewLife();
  for (int i = 0; i < 60; ++i) Frame();
  Engine::Display::Render();  // warm: textures loaded, glyphs rasterised
  const auto before = Engine::Display::stats();
  // A step of the frame driver updates and draws (the display's frame hook).
  for (auto _ : state) Frame();
  const auto after = Engine::Display::stats();
  state.counters["graphics"] = after.graphicsDrawn;
  state.counters["drawCalls"] = after.drawCalls;
  // The share of the frames that drew anything (the figures move).
  const auto frames = (after.framesDrawn + after.framesUnchanged) - (before.framesDrawn + before.framesUnchanged);
  state.counters["drawn"] =
      frames > 0 ? static_cast<double>(after.framesDrawn - before.framesDrawn) / static_cast<double>(frames) : 0.0;
  // The process's memory with the screen up: now, and at its peak.
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    const auto kib = [&line] { return std::strtod(line.c_str() + line.find(':') + 1, nullptr) / 1024.0; };
    if (line.rfind("VmRSS:", 0) == 0) state.counters["rss_mib"] = kib();
    if (line.rfind("VmHWM:", 0) == 0) state.counters["peak_rss_mib"] = kib();
  }
}
BENCHMARK(BM_PlayScreenFrame)->Unit(benchmark::kMillisecond);

// Outside the timing: waits for the story list to take a tap, answering the
// popups on the way, and begins a new life once this one has ended.
std::shared_ptr<MainView> ReadyForTap(std::shared_ptr<MainView> view) {
  for (int i = 0; i < 60 && !view->isCanClick; ++i) {
    AnswerChoice();
    Frame();
  }
  if (!view->isCanClick || PlotManager::Instance()->PlotError()) view = NewLife();
  return view;
}

// The frame in which one story line arrives: the tap is outside the timing
// (BM_PlayScreenTurn has it), the frame that lays the list out and draws it
// is timed. Beside it, untimed, a full redraw of the same screen: `share` is
// the line's frame over that redraw (the goal: under a third).
void BM_PlayScreenLineArrives(benchmark::State& state) {
  auto view = Screen();
  if (view == nullptr) return state.SkipWithError("the play screen did not open");
  using Clock = std::chrono::steady_clock;
  double lineMs = 0.0, fullMs = 0.0, pixels = 0.0, drawMs = 0.0;
  std::int64_t lines = 0, regions = 0;
  for (auto _ : state) {
    state.PauseTiming();
    view = ReadyForTap(view);
    for (int i = 0; i < 30; ++i) Frame();  // the last line's scroll and figures settled
    view->OnButtonBGMaskClick();
    state.ResumeTiming();
    const auto t0 = Clock::now();
    Frame();
    const auto t1 = Clock::now();
    state.PauseTiming();
    const auto drawn = Engine::Display::stats();
    pixels += static_cast<double>(drawn.pixelsDrawn) / (540.0 * 1080.0);
    drawMs += drawn.lastFrameMs;
    regions += drawn.regionsDrawn;
    Engine::Display::Render();
    const auto t2 = Clock::now();
    lineMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
    fullMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
    ++lines;
    // The frame after the full redraw has nothing new to draw.
    Frame();
    state.ResumeTiming();
  }
  state.counters["line_frame_ms"] = lines > 0 ? lineMs / static_cast<double>(lines) : 0.0;
  state.counters["line_draw_ms"] = lines > 0 ? drawMs / static_cast<double>(lines) : 0.0;  // its drawing alone
  state.counters["full_redraw_ms"] = lines > 0 ? fullMs / static_cast<double>(lines) : 0.0;
  state.counters["share"] = fullMs > 0.0 ? lineMs / fullMs : 0.0;
  // What the line's frame drew again: its share of the screen, in how many regions.
  state.counters["pixels_share"] = lines > 0 ? pixels / static_cast<double>(lines) : 0.0;
  state.counters["regions"] = lines > 0 ? static_cast<double>(regions) / static_cast<double>(lines) : 0.0;
}
BENCHMARK(BM_PlayScreenLineArrives)->Unit(benchmark::kMillisecond)->Iterations(60);

// The drawing alone.
void BM_PlayScreenDraw(benchmark::State& state) {
  if (Screen() == nullptr) return state.SkipWithError("the play screen did not open");
  for (auto _ : state) Engine::Display::Render();
}
BENCHMARK(BM_PlayScreenDraw)->Unit(benchmark::kMillisecond);

void BM_PlayScreenTurn(benchmark::State& state) {
  auto view = Screen();
  if (view == nullptr) {
    state.SkipWithError("the play screen did not open (sample pack or display missing)");
    return;
  }
  std::int64_t turns = 0;
  for (auto _ : state) {
    state.PauseTiming();
    view = ReadyForTap(view);
    state.ResumeTiming();
    view->OnButtonBGMaskClick();
    ++turns;
  }
  state.SetItemsProcessed(turns);
}
// A fixed count: between two turns the list takes its frames (untimed).
BENCHMARK(BM_PlayScreenTurn)->Unit(benchmark::kMicrosecond)->Iterations(300);

// Objects and components alive in the loaded scenes.
std::int64_t LiveObjects() {
  std::int64_t n = 0;
  std::vector<Engine::SceneObject*> stack;
  for (Engine::Scene* scene : Engine::SceneManager::LoadedScenes())
    for (const auto& root : scene->GetRootObjects()) stack.push_back(root.get());
  while (!stack.empty()) {
    Engine::SceneObject* o = stack.back();
    stack.pop_back();
    n += 1 + static_cast<std::int64_t>(o->components().size());
    for (const auto& c : o->children()) stack.push_back(c.get());
  }
  return n;
}

// The hit figure's animations: a 0.2 s hit, 0.3 s attacks and deaths.
void GiveHitAnimations(MainView& view) {
  auto* figure = view.Elements()->kNewSkeletonHurt->GetComponent<Engine::SkeletalFigure>();
  if (figure == nullptr || figure->data() != nullptr) return;
  std::vector<Engine::SkeletalData::Animation> anims;
  auto add = [&](std::string name, float seconds) {
    Engine::SkeletalData::Animation a;
    a.name = std::move(name);
    a.duration = seconds;
    anims.push_back(a);
  };
  for (int i = 1; i <= 2; ++i) add("shouji" + std::to_string(i), 0.2f);
  for (int i = 1; i <= 2; ++i) add("dead" + std::to_string(i), 0.3f);
  for (int i = 1; i <= 9; ++i) add("attack_" + std::to_string(i), 0.3f);
  figure->SetData(std::make_shared<Engine::SkeletalData>("hurt", anims, std::vector<std::string>{}, Engine::Vector2(1, 1)));
}

// One whole battle display: the start, 10 fights (hit effect, bar, damage
// line), the result popup with its 11 tabs, OK, the close and the refill.
void BM_BattleDisplayMultiBattle(benchmark::State& state) {
  auto view = Screen();
  if (view == nullptr) return state.SkipWithError("the play screen did not open");
  BattleSystem* battle = PlotEventBattleSystem();
  PlotManager* plots = PlotManager::Instance();
  if (battle == nullptr || plots == nullptr) return state.SkipWithError("no battle rules");
  GiveHitAnimations(*view);
  auto keep = plots->CallBackBattle;
  plots->CallBackBattle = [](std::int32_t) {};  // the story stays where it is
  using Clock = std::chrono::steady_clock;
  double frameSeconds = 0.0, worstFrame = 0.0, drawMs = 0.0;
  std::int64_t frames = 0, made = 0, left = 0, battles = 0;
  auto timedFrame = [&] {
    const auto drawn = Engine::Display::stats().framesDrawn;
    const auto t0 = Clock::now();
    Frame();
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    if (Engine::Display::stats().framesDrawn != drawn) drawMs += Engine::Display::stats().lastFrameMs;
    frameSeconds += s;
    worstFrame = std::max(worstFrame, s);
    ++frames;
  };
  for (int i = 0; i < 120; ++i) Frame();  // the screen settled
  // One battle shown from its start to the popup's close; returns the
  // objects made and those left.
  auto runBattle = [&]() -> std::pair<std::int64_t, std::int64_t> {
    const std::int64_t liveBefore = LiveObjects();
    const int idBefore = Engine::World::Get().nextInstanceId;
    battle->isMulti = true;
    battle->CurMaxHP = 1000;
    battle->SetCurHP(1000);
    battle->BattleStartEvent.Trigger();
    bool go = false;
    view->ShowBattleStartEffect([&] { go = true; });
    BattleData total;
    for (int round = 0; round < 10; ++round) {
      BattleData d;
      d.realWuliHurt = 30 + round;
      d.realFashuHurt = 20;
      d.realTeshuHurt = 10;
      d.realFinalHurt = d.realWuliHurt + d.realFashuHurt + d.realTeshuHurt;
      total.realFinalHurt += d.realFinalHurt;
      battle->battleDatas.push_back(d);
      battle->SetCurHP(battle->CurHP() - d.realFinalHurt);
      view->Elements()->mainHurtInfoCtrl->ShowHurt(d, false);
      bool done = false;
      view->ShowBattleHurtEffect(false, true, cfg::HurtType{}, d, [&] { done = true; });
      for (int f = 0; f < 600 && !done; ++f) timedFrame();
    }
    auto param = std::make_shared<View::BattleViewParam>();
    param->result = 1;
    param->isMulti = true;
    param->ultimatelyBattleData = total;
    Seams::BattleScreen::Get()->OpenBattleView(param);
    std::shared_ptr<View::BattleView> popup;
    for (int f = 0; f < 600 && (popup == nullptr || !popup->IsShowOK()); ++f) {
      timedFrame();
      popup = UIManager::Instance()->GetSingletonView<View::BattleView>();
    }
    if (popup != nullptr) popup->Elements()->btnSure->Press();
    for (int f = 0; f < 90; ++f) timedFrame();  // the close and the bar's refill
    return {Engine::World::Get().nextInstanceId - idBefore, LiveObjects() - liveBefore};
  };
  // A first battle makes what a battle keeps for the next (the popup, the
  // damage lines, the toasts' pool).
  runBattle();
  frameSeconds = worstFrame = drawMs = 0.0;
  frames = 0;
  for (auto _ : state) {
    const auto [m, l] = runBattle();
    made += m;
    left += l;
    ++battles;
  }
  plots->CallBackBattle = keep;
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(std::max<std::int64_t>(battles, 1));
  state.counters["ms_per_frame"] = frames > 0 ? frameSeconds * 1000.0 / static_cast<double>(frames) : 0.0;
  state.counters["worst_frame_ms"] = worstFrame * 1000.0;
  // The frame without its drawing: the display's own work per frame.
  state.counters["update_ms_per_frame"] =
      frames > 0 ? (frameSeconds * 1000.0 - drawMs) / static_cast<double>(frames) : 0.0;
  state.counters["objects_made"] = static_cast<double>(made) / static_cast<double>(std::max<std::int64_t>(battles, 1));
  state.counters["objects_left"] = static_cast<double>(left) / static_cast<double>(std::max<std::int64_t>(battles, 1));
}
BENCHMARK(BM_BattleDisplayMultiBattle)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
