// Scrolling a virtualised grid of 10,000 items (4 cells of 135 x 135 to a
// row, each an image and a number label) in a 540 x 1080 view, one screen
// per second at 60 frames a second: one frame per iteration, headless and
// drawn by the window backend (offscreen, and in a window where a display
// exists; the software renderer). Counters: the
// cells alive, and the heap allocations and bytes per frame after the first
// second of scrolling (target: none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/Engine.h"
#include "platform/render/Display.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/ScrollRect.h"

namespace {

using namespace Engine;

std::atomic<std::size_t> g_allocations{0};
std::atomic<std::size_t> g_bytes{0};

struct Cell {
  Text* label = nullptr;
  Image* image = nullptr;
};

ListView* MakeGrid() {
  FrameDriver::Reset();
  Screen::SetResolution(540, 1080);
  auto root = SceneObject::Create("Root");
  root->AddComponent<RectTransform>();
  root->AddComponent<Canvas>();
  auto view = SceneObject::Create("Grid");
  auto* viewRect = view->AddComponent<RectTransform>();
  view->SetParent(root.get(), false);
  viewRect->SetSizeDelta({540, 1080});
  view->AddComponent<Image>()->SetColor(Color{0.1f, 0.1f, 0.1f, 1});
  view->AddComponent<RectMask2D>();
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->SetHorizontal(false);
  auto content = SceneObject::Create("Content");
  auto* contentRect = content->AddComponent<RectTransform>();
  content->SetParent(view.get(), false);
  scroll->SetContent(contentRect);
  auto cell = SceneObject::Create("Cell");
  cell->AddComponent<RectTransform>()->SetSizeDelta({135, 135});
  cell->SetParent(content.get(), false);
  cell->AddComponent<Image>()->SetColor(Color{0.6f, 0.5f, 0.3f, 1});
  auto label = SceneObject::Create("num");
  label->AddComponent<RectTransform>()->SetSizeDelta({120, 40});
  label->SetParent(cell.get(), false);
  auto* text = label->AddComponent<Text>();
  text->SetFontSize(28);
  text->SetAlignment(TextAlignment::MiddleCenter);
  auto* list = view->AddComponent<ListView>();
  list->SetCellTemplate(cell.get());
  list->SetCellsPerLine(4);
  list->onCellCreated = [](ListCell& c) {
    auto holder = std::make_shared<Cell>();
    holder->image = c.root->GetComponent<Image>();
    holder->label = c.root->GetComponentInChildren<Text>();
    c.holder = std::move(holder);
  };
  list->onFillCell = [](ListCell& c) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", c.index);
    c.Holder<Cell>()->label->SetText(digits);
  };
  list->SetItemCount(10000);
  FrameDriver::Step(1.0f / 60.0f);
  return list;
}

enum class Drawing { Headless, Offscreen, Window };

void Scroll(benchmark::State& state, Drawing drawing) {
  const bool drawn = drawing != Drawing::Headless;
  if (drawn) {
    DisplayOptions options;
    options.offscreen = drawing == Drawing::Offscreen;
    std::string error;
    if (!Display::Open(options, &error)) {
      state.SkipWithError(("no window: " + error).c_str());
      return;
    }
  }
  ListView* list = MakeGrid();
  const float step = 1080.0f / 60.0f;
  const float end = list->contentLength() - 1080.0f;
  float offset = 0.0f;
  const auto frame = [&] {
    offset += step;
    if (offset > end) offset = 0.0f;
    list->SetScrollOffset(offset);
    FrameDriver::Step(1.0f / 60.0f);
  };
  for (int i = 0; i < 60; ++i) frame();  // the first second
  const std::size_t allocations = g_allocations.load(), bytes = g_bytes.load();
  int mostAlive = 0;
  for (auto _ : state) {
    frame();
    mostAlive = std::max(mostAlive, list->cellsAlive());
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["cells_alive"] = mostAlive;
  state.counters["cells_shown"] = list->cellsShown();
  state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - allocations) / frames;
  state.counters["bytes_per_frame"] = static_cast<double>(g_bytes.load() - bytes) / frames;
  FrameDriver::Reset();
  if (drawn) Display::Close();
}

void BM_GridScrollHeadless(benchmark::State& state) { Scroll(state, Drawing::Headless); }
void BM_GridScrollDrawn(benchmark::State& state) { Scroll(state, Drawing::Offscreen); }
// In a real window (shown each frame); skipped without a display (run under xvfb-run -a).
void BM_GridScrollWindow(benchmark::State& state) { Scroll(state, Drawing::Window); }
BENCHMARK(BM_GridScrollHeadless)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridScrollDrawn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridScrollWindow)->Unit(benchmark::kMillisecond);

}  // namespace

// Counts heap allocations so the benchmark can report them per frame.
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  g_bytes.fetch_add(size, std::memory_order_relaxed);
  if (void* p = std::malloc(size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

BENCHMARK_MAIN();
