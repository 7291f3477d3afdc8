// Opening each screen of a life's way round, from its template to its first
// drawn frame (offscreen software renderer, 540 x 1080), over the sample
// pack with every system up; and the return from the end of a life to the
// hub (the run reset, the hub opened and drawn). Each opening builds the
// screen anew (the previous one is destroyed between iterations). The
// display draws each changed frame at its end: an opening's counters give
// its logic and its drawing apart (logic_ms, draw_ms, a frame's budget in
// budget_ms), so each can be held to the budget on its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <typeindex>

#include "App/Config/ConfigAssetLoader.h"
#include "App/Config/ConfigManager.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/dialogs/AlertView.h"
#include "game/app/GameSystems.h"
#include "game/app/SampleApp.h"
#include "game/core/start/GameStart.h"
#include "game/core/storage/ArchivePassword.h"
#include "game/core/storage/StorageManager.h"
#include "game/views/chapter/ChapterSelectView.h"
#include "game/views/finish/FinishView.h"
#include "game/views/finish/LifeEnd.h"
#include "game/views/finish/TimeLapseView.h"
#include "game/views/hub/LifeScreenFlow.h"
#include "game/views/hub/MainCityView.h"
#include "game/views/role/RoleView.h"
#include "game/views/role/StrengthenView.h"
#include "game/views/setup/CharacterSelectView.h"
#include "game/views/setup/MapSelectView.h"
#include "game/views/setup/SelectDiffView.h"
#include "game/views/setup/SelectPlaceView.h"
#include "game/views/setup/AssignAttrView.h"
#include "game/views/setup/HeroineSelectView.h"
#include "game/views/setup/ImmortalSelectView.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/soul/GeneralSoulSystem.h"
#include "game/views/bag/ItemBagView.h"
#include "game/systems/mall/MallSystem.h"
#include "game/views/shop/LuckyMuchResultView.h"
#include "game/views/shop/LuckyPoolDetailView.h"
#include "game/views/shop/LuckyResultView.h"
#include "game/views/shop/LuckyView.h"
#include "game/views/shop/LimitedMallView.h"
#include "game/views/shop/MallBuyTipsView.h"
#include "game/views/shop/MallView.h"
#include "game/views/shop/StoreMainView.h"
#include "platform/tasks/Tween.h"
#include "game/views/soul/GeneralSoulBagView.h"
#include "platform/Engine.h"
#include "platform/render/Display.h"
#include "benchmarks/support/BenchGame.h"

namespace {

using namespace App::Runtime;
using namespace App::Runtime::View;
using ZEL::Core::UI::UIManager;

void Step() { BenchGame::Step(); }

bool Ready() { return BenchGame::Ready("life-screens-bench", true); }

// A frame at 60 frames a second: the budget an opening (from the tap to its
// first drawn frame) and a scrolled frame are held to.
constexpr double kFrameBudgetMs = 1000.0 / 60.0;

// What the frames of a measured stretch cost. The display's end-of-frame
// hook draws every frame whose picture changed, so a frame's time holds its
// drawing; the hook's own measure of it is kept apart here, and the rest is
// the frame's logic (the update, the layout, the canvases brought up to
// date: everything but the drawing).
struct FrameCost {
  double logicMs = 0;
  double drawMs = 0;
  int frames = 0;
  int draws = 0;
};

double MsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void TimedStep(FrameCost& cost) {
  const auto drawnBefore = Engine::Display::stats().framesDrawn;
  const auto t0 = std::chrono::steady_clock::now();
  Step();
  const double ms = MsSince(t0);
  const auto stats = Engine::Display::stats();
  const double draw = stats.framesDrawn != drawnBefore ? stats.lastFrameMs : 0.0;
  cost.drawMs += draw;
  cost.logicMs += ms - draw;
  cost.frames += 1;
  cost.draws += stats.framesDrawn != drawnBefore ? 1 : 0;
}

// Opens the screen and steps frames until it is shown; the frame that
// shows it draws it (the hook), so that frame ends the opening.
FrameCost OpenAndDraw(std::type_index type, std::shared_ptr<ZEL::Core::UI::UIViewParam> param) {
  FrameCost cost;
  auto opening = UIManager::Instance()->OpenView(type, std::move(param));
  for (int i = 0; i < 120 && !opening.IsCompleted(); ++i) TimedStep(cost);
  return cost;
}

// The counters of an opening, per iteration: its logic and drawing, the
// frames it took and those drawn, and the budget beside them.
void CountOpening(benchmark::State& state, const FrameCost& total) {
  const auto perIteration = [](double v) { return benchmark::Counter(v, benchmark::Counter::kAvgIterations); };
  state.counters["logic_ms"] = perIteration(total.logicMs);
  state.counters["draw_ms"] = perIteration(total.drawMs);
  state.counters["frames"] = perIteration(total.frames);
  state.counters["draws"] = perIteration(total.draws);
  state.counters["budget_ms"] = kFrameBudgetMs;
}

template <class V>
void BM_Open(benchmark::State& state) {
  if (!Ready()) {
    state.SkipWithError("the game did not start");
    return;
  }
  UIManager* ui = UIManager::Instance();
  FrameCost total;
  for (auto _ : state) {
    std::shared_ptr<ZEL::Core::UI::UIViewParam> param;
    if constexpr (std::is_same_v<V, FinishView>) param = std::make_shared<FinishViewParam>();
    if constexpr (std::is_same_v<V, TimeLapseView>) param = std::make_shared<TimeLapseViewParam>();
    if constexpr (std::is_same_v<V, StrengthenView>) {
      auto tips = std::make_shared<StrengthenViewParam>();
      tips->LifeNum = 6;
      param = tips;
    }
    const FrameCost cost = OpenAndDraw(typeid(V), param);
    state.PauseTiming();
    total.logicMs += cost.logicMs;
    total.drawMs += cost.drawMs;
    total.frames += cost.frames;
    total.draws += cost.draws;
    if (auto view = ui->GetSingletonView<V>()) view->Close(true);
    ui->CloseView<ZEL::App::Views::AlertView>();
    Step();
    state.ResumeTiming();
  }
  CountOpening(state, total);
}

void BM_ReturnToHub(benchmark::State& state) {
  if (!Ready()) {
    state.SkipWithError("the game did not start");
    return;
  }
  UIManager* ui = UIManager::Instance();
  for (auto _ : state) {
    state.PauseTiming();
    if (auto hub = ui->GetSingletonView<MainCityView>()) hub->Close(true);
    OpenAndDraw(typeid(FinishView), std::make_shared<FinishViewParam>());
    state.ResumeTiming();
    LifeEnd::ReturnToHub(typeid(FinishView));
    for (int i = 0; i < 120 && ui->GetSingletonView<MainCityView>() == nullptr; ++i) Step();
    Step();
    Engine::Display::Render();
  }
  state.counters["budget_ms"] = kFrameBudgetMs;
}

// The bag grids with 500 entries in four categories (the sample's rows
// repeated): opening (the screen, the grid refilled, its first frame
// drawn), and scrolling one screen a second. A scrolled frame's time is its
// logic (the scroll, the refill and the layout) with the argument 0, and
// that with the frame's drawing with the argument 1 (the end-of-frame hook
// draws each changed frame; with 0 its drawing is measured apart, in
// draw_ms). Counters: the frame budget, cells alive, and cells made after
// the first second.
constexpr int kEntries = 500;

std::vector<std::shared_ptr<CategoryTreasureModel>> FiveHundredSouls() {
  auto* souls = QXArchitecture::Interface().GetSystem<GeneralSoulSystem>();
  const auto rows = souls->getSoulListByQuality(::cfg::TypeQuality::S);
  std::vector<std::shared_ptr<CategoryTreasureModel>> out;
  for (int k = 0; k < 4; ++k) {
    auto c = std::make_shared<CategoryTreasureModel>();
    c->name = "Q" + std::to_string(k);
    for (int i = 0; i < kEntries / 4; ++i) {
      auto cell = std::make_shared<CellTreasureModel>();
      cell->SetParentCategory(c);
      cell->soulItemData = rows[static_cast<std::size_t>(i) % rows.size()];
      c->items.push_back(cell);
    }
    out.push_back(c);
  }
  return out;
}

std::vector<std::shared_ptr<CategoryModel>> FiveHundredItems() {
  ItemHelper::AddItemByFlag("JiFen", 1);
  Item* held = ItemHelper::GetItemByFlag("JiFen");
  std::vector<std::shared_ptr<CategoryModel>> out;
  for (int k = 0; k < 4; ++k) {
    auto c = std::make_shared<CategoryModel>();
    c->name = "T" + std::to_string(k);
    for (int i = 0; i < kEntries / 4; ++i) {
      auto cell = std::make_shared<CellModel>();
      cell->SetParentCategory(c);
      cell->CommonItemData = std::make_shared<CommonItemData>();
      cell->CommonItemData->item = held;
      c->items.push_back(cell);
    }
    out.push_back(c);
  }
  return out;
}

template <class V>
auto* GridOf(V& view) {
  if constexpr (std::is_same_v<V, GeneralSoulBagView>) return view.template ControllerAs<GeneralsoulBagViewController>()->GridView.Get();
  else return view.template ControllerAs<ItemBagViewController>()->GridView.Get();
}

template <class V>
void Fill500(V& view) {
  if constexpr (std::is_same_v<V, GeneralSoulBagView>) GridOf(view)->ResetData(FiveHundredSouls());
  else GridOf(view)->ResetData(FiveHundredItems());
}

template <class V>
std::shared_ptr<ZEL::Core::UI::UIViewParam> BagParam() {
  if constexpr (std::is_same_v<V, ItemBagView>) return ItemBagViewParam::OutsideBag();
  else return nullptr;
}

template <class V>
void BM_BagOpen500(benchmark::State& state) {
  if (!Ready()) {
    state.SkipWithError("the game did not start");
    return;
  }
  UIManager* ui = UIManager::Instance();
  FrameCost total;
  for (auto _ : state) {
    FrameCost cost = OpenAndDraw(typeid(V), BagParam<V>());
    auto view = ui->GetSingletonView<V>();
    const auto t0 = std::chrono::steady_clock::now();
    Fill500(*view);
    cost.logicMs += MsSince(t0);
    TimedStep(cost);  // the filled grid laid out and drawn
    state.PauseTiming();
    total.logicMs += cost.logicMs;
    total.drawMs += cost.drawMs;
    total.frames += cost.frames;
    total.draws += cost.draws;
    view->Close(true);
    Step();
    state.ResumeTiming();
  }
  CountOpening(state, total);
}

template <class V>
void BM_BagScroll500(benchmark::State& state) {
  if (!Ready()) {
    state.SkipWithError("the game did not start");
    return;
  }
  UIManager* ui = UIManager::Instance();
  OpenAndDraw(typeid(V), BagParam<V>());
  auto view = ui->GetSingletonView<V>();
  Fill500(*view);
  for (int i = 0; i < 5; ++i) Step();
  Engine::ListView* list = GridOf(*view)->list.Get();
  auto* viewport = list->scrollRect()->viewport();
  const float perFrame = viewport->rect().height / 60.0f;
  int frame = 0;
  int aliveAfterFirstSecond = -1;
  const bool drawn = state.range(0) != 0;
  double drawMs = 0;
  for (auto _ : state) {
    FrameCost cost;
    const auto t0 = std::chrono::steady_clock::now();
    float next = list->scrollOffset() + perFrame;
    if (next >= list->contentLength() - viewport->rect().height) next = 0.0f;
    list->SetScrollOffset(next);
    cost.logicMs += MsSince(t0);
    TimedStep(cost);
    state.SetIterationTime((cost.logicMs + (drawn ? cost.drawMs : 0.0)) / 1000.0);
    drawMs += cost.drawMs;
    if (++frame == 60) aliveAfterFirstSecond = list->cellsAlive();
  }
  state.counters["draw_ms"] = benchmark::Counter(drawMs, benchmark::Counter::kAvgIterations);
  state.counters["budget_ms"] = kFrameBudgetMs;
  state.counters["cells_alive"] = list->cellsAlive();
  state.counters["cells_made_after_1s"] = aliveAfterFirstSecond < 0 ? 0 : list->cellsAlive() - aliveAfterFirstSecond;
  view->Close(true);
  Step();
}

BENCHMARK(BM_BagOpen500<GeneralSoulBagView>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BagOpen500<ItemBagView>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BagScroll500<GeneralSoulBagView>)->Unit(benchmark::kMillisecond)->Iterations(600)->UseManualTime()->Arg(0)->Arg(1);
BENCHMARK(BM_BagScroll500<ItemBagView>)->Unit(benchmark::kMillisecond)->Iterations(600)->UseManualTime()->Arg(0)->Arg(1);
BENCHMARK(BM_Open<MainCityView>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open<ChapterSelectView>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open<ImmortalSelectView>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open<HeroineSelectView>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open<AssignAttrView>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open<FinishView>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open<TimeLapseView>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open<RoleView>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open<StrengthenView>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open<SelectDiffView>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open<CharacterSelectView>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open<SelectPlaceView>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open<MapSelectView>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReturnToHub)->Unit(benchmark::kMillisecond);

}  // namespace

// ---- the shop screens ----

// Scene objects under the view manager's root (open and kept views).
int UIObjects() {
  std::function<int(Engine::Transform*)> count = [&](Engine::Transform* t) {
    int n = 1;
    for (int i = 0; i < t->childCount(); ++i) n += count(t->GetChild(i));
    return n;
  };
  Engine::SceneObject* root = UIManager::Instance()->UIRoot();
  return root == nullptr ? 0 : count(root->transform());
}

// A hundred draw from the tap to the last card of the merged results shown
// (the effect's second of frames included). Per frame: the logic, and with
// the argument 1 the drawing too. Counters: frames, the mean and the worst
// frame, the objects the result grid made, and what is left after closing
// (a kept screen keeps its own tree; nothing else may stay).
void BM_LuckyHundredDraw(benchmark::State& state) {
  if (!Ready()) {
    state.SkipWithError("the game did not start");
    return;
  }
  UIManager* ui = UIManager::Instance();
  const bool draw = state.range(0) == 1;
  OpenAndDraw(typeid(LuckyView), nullptr);
  for (int i = 0; i < 150; ++i) Step();
  auto lucky = ui->GetSingletonView<LuckyView>();
  auto* c = lucky->ControllerAs<LuckyViewController>();
  int frames = 0, before = 0, made = 0, leftAfterClose = 0, tweensAfterClose = 0;
  double worst = 0, total = 0;
  int iteration = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ItemHelper::AddItem(4005010, 100, false);
    before = UIObjects();
    state.ResumeTiming();
    c->hundredBtn->Press();
    for (int i = 0; i < 600; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      Step();
      if (draw) Engine::Display::Render();
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      worst = std::max(worst, ms);
      total += ms;
      ++frames;
      auto much = ui->GetSingletonView<LuckyMuchResultView>();
      if (much != nullptr && much->ViewObject() != nullptr && much->ViewObject()->activeInHierarchy() &&
          !much->ControllerAs<LuckyMuchResultViewController>()->luckItemScrollView->Shown().empty())
        break;
    }
    state.PauseTiming();
    made = UIObjects() - before;
    ui->CloseView<LuckyMuchResultView>();
    for (int i = 0; i < 30; ++i) Step();
    if (++iteration > 1) leftAfterClose = std::max(leftAfterClose, UIObjects() - before);
    tweensAfterClose = static_cast<int>(Engine::Tweens::ActiveCount());
    state.ResumeTiming();
  }
  state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
  state.counters["ms_per_frame"] = frames > 0 ? total / frames : 0;
  state.counters["worst_frame_ms"] = worst;
  state.counters["objects_made"] = made;
  state.counters["objects_left_after_close"] = leftAfterClose;
  state.counters["tweens_after_close"] = tweensAfterClose;
  lucky->Close(true);
  Step();
}

// The mall page with 200 offers, scrolled one screen a second: per frame
// the scroll, the recycling and the refill (argument 1: drawing too).
// Counters: cells alive, cells made after the first second, and the
// objects left once the store is closed, against before it opened.
void BM_MallGrid200(benchmark::State& state) {
  if (!Ready()) {
    state.SkipWithError("the game did not start");
    return;
  }
  UIManager* ui = UIManager::Instance();
  const bool draw = state.range(0) == 1;
  const int before = UIObjects();
  auto param = std::make_shared<StoreMainViewParam>();
  OpenAndDraw(typeid(StoreMainView), param);
  for (int i = 0; i < 30 && ui->GetSingletonView<MallView>() == nullptr; ++i) Step();
  auto page = ui->GetSingletonView<MallView>();
  auto* grid = page->ControllerAs<MallViewController>()->GridView.Get();
  const auto offers = QXArchitecture::Interface().GetSystem<MallSystem>()->GetMallDataList(MallType::CollectMall);
  std::vector<MallItemData> rows;
  for (int i = 0; i < 200; ++i) {
    MallItemData d = offers[static_cast<std::size_t>(i) % offers.size()];
    d.Id += "_" + std::to_string(i);
    rows.push_back(d);
  }
  grid->SetItems(rows);
  Step();
  Engine::ListView* list = grid->list.Get();
  const float screen = 1420.0f / 60.0f;  // one viewport a second
  int frame = 0, aliveAfterFirstSecond = -1;
  for (auto _ : state) {
    float offset = list->scrollOffset() + screen;
    if (offset > list->contentLength() - 1420.0f) offset = 0;
    list->SetScrollOffset(offset);
    Step();
    if (draw) Engine::Display::Render();
    if (++frame == 60) aliveAfterFirstSecond = list->cellsAlive();
  }
  state.counters["cells_alive"] = list->cellsAlive();
  state.counters["cells_made_after_1s"] = aliveAfterFirstSecond < 0 ? 0 : list->cellsAlive() - aliveAfterFirstSecond;
  if (auto store = ui->GetSingletonView<StoreMainView>()) store->Close(true);
  for (int i = 0; i < 30; ++i) Step();
  state.counters["objects_left_after_close"] = UIObjects() - before;
}

BENCHMARK(BM_LuckyHundredDraw)->Unit(benchmark::kMillisecond)->Iterations(5)->Arg(0)->Arg(1);
BENCHMARK(BM_MallGrid200)->Unit(benchmark::kMillisecond)->Iterations(600)->Arg(0)->Arg(1);

BENCHMARK_MAIN();
