// The play screen mid-life over the sample chapter: drawing one frame of it
// (ten lines, the panels and figures) with the window backend's software
// renderer at 540 x 1080 (offscreen), and the CPU cost of one turn, from
// the tap to the new line shown (the effects, the seen lists and the run
// save included; the list's 0.3 s wait is not).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "App/Config/ConfigManager.h"
#include "framework/ui/core/UIManager.h"
#include "game/app/SampleApp.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/common/GameRandom.h"
#include "game/core/items/IItemStore.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/play/HeadlessPlayDriver.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/core/runsave/GlobalStorageSaveData.h"
#include "game/core/runsave/IRecordStore.h"
#include "game/core/userdata/UserDataManager.h"
#include "game/systems/views/SystemViewsRegistration.h"
#include "game/views/GameViews.h"
#include "game/views/play/MainView.h"
#include "game/views/play/SelectEventView.h"
#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/Random.h"
#include "platform/render/Display.h"

namespace {

using namespace App::Runtime;
using App::Runtime::View::MainView;
using ZEL::App::Config::ConfigManager;
using ZEL::Core::UI::UIManager;

class MemoryRecords : public IRecordStore, public IItemStore {
 public:
  std::shared_ptr<GlobalStorageSaveData> GetGlobalStorageSaveData() override { return global; }
  std::shared_ptr<PlotUserData> GetPlotUserData() override { return plot; }
  std::shared_ptr<ItemsData> GetItemsData() override { return items; }
  void SaveData(bool) override {}
  std::shared_ptr<GlobalStorageSaveData> global = std::make_shared<GlobalStorageSaveData>();
  std::shared_ptr<PlotUserData> plot = std::make_shared<PlotUserData>();
  std::shared_ptr<ItemsData> items = std::make_shared<ItemsData>();
};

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
  HeadlessPlayDriver::SetUpNewLife(1, std::nullopt);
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
    std::ifstream in(SAMPLE_PACK, std::ios::binary);
    if (!in) return nullptr;
    auto bytes = std::make_shared<cfg::ByteBuffer>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    Game::App::LocateContent();
    Game::App::Boot();
    struct Quiet : Engine::ILogSink {
      void Write(const Engine::LogEntry&) override {}
    };
    Engine::Debug::SetSink(std::make_shared<Quiet>());
    ConfigManager::Reset();
    ConfigManager::InitFromBytes(std::move(bytes));
    GameRandom::SetGenerator(std::make_shared<Engine::RandomGenerator>(1));
    static auto records = std::make_shared<MemoryRecords>();
    IRecordStore::SetCurrent(records);
    ItemHelper::SetStore(records);
    ItemHelper::Init();
    UserDataManager* userData = UserDataManager::Instance();
    userData->globalUserData->Init();
    userData->LoadPersistData();
    auto* storage = QXArchitecture::Interface().GetSystem<GameStorageSystem>();
    storage->Register(GameStorageSystem::kUserDataManager, *userData);
    storage->Register(GameStorageSystem::kPlotManager, *PlotManager::Instance());
    auto full = PlotManager::Instance()->MakeFullPlot();
    for (int i = 0; i < 600 && !full.IsCompleted(); ++i) Frame();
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
  // A step of the frame driver updates and draws (the display's frame hook).
  for (auto _ : state) Frame();
  state.counters["graphics"] = Engine::Display::stats().graphicsDrawn;
  state.counters["drawCalls"] = Engine::Display::stats().drawCalls;
}
BENCHMARK(BM_PlayScreenFrame)->Unit(benchmark::kMillisecond);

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
    // Outside the timing: the list's wait, popups, a new life at the end.
    for (int i = 0; i < 60 && !view->isCanClick; ++i) {
      AnswerChoice();
      Frame();
    }
    if (!view->isCanClick || PlotManager::Instance()->PlotError()) view = NewLife();
    state.ResumeTiming();
    view->OnButtonBGMaskClick();
    ++turns;
  }
  state.SetItemsProcessed(turns);
}
// A fixed count: between two turns the list takes its frames (untimed).
BENCHMARK(BM_PlayScreenTurn)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
