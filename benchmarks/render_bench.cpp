// Frame drawing with the window backend's software renderer at 540 x 1080
// (offscreen, so no display is needed): the sample view, and a stress canvas
// of 1,000 images, 200 texts of 20 characters and 5 masks. The counter
// "rasterised" is the glyphs rasterised during the timed frames: 0 when the
// glyph cache holds (no text changed).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "framework/ui/core/UIManager.h"
#include "game/app/SampleApp.h"
#include "platform/Engine.h"
#include "platform/render/Display.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/UIText.h"

namespace {

using namespace Engine;

// Opens the display and boots the game once per process, since the static's initialiser runs only
// on the first call. A failure is kept too: later calls return the same false without trying
// again, and each benchmark then skips itself.
bool Ready() {
  static const bool ready = [] {
    DisplayOptions options;
    options.offscreen = true;
    std::string error;
    if (!Display::Open(options, &error)) {
      std::fprintf(stderr, "render_bench: %s\n", error.c_str());
      return false;
    }
    Game::App::LocateContent();
    Game::App::Boot();
    return true;
  }();
  return ready;
}

// Needs Ready() to have returned true first. The view is opened on the first call only; if opening
// fails, the message is printed and the UI manager's object is still returned.
SceneObject* SampleRoot() {
  static SceneObject* root = [] {
    if (!Game::App::OpenSampleView()) std::fprintf(stderr, "render_bench: the sample view did not open\n");
    // The predicate never holds, so only the limit of 60 ends the stepping.
    Game::App::StepUntil([] { return false; }, 60);  // the opening animation ends
    return ZEL::Core::UI::UIManager::Instance()->sceneObject();
  }();
  return root;
}

// Position and size are set after parenting, so they are given relative to the new parent.
std::shared_ptr<SceneObject> Child(SceneObject* parent, const std::string& name, Vector2 position, Vector2 size) {
  auto o = SceneObject::Create(name);
  auto* rt = o->AddComponent<RectTransform>();
  o->transform()->SetParent(parent->transform(), false);
  rt->SetAnchoredPosition(position);
  rt->SetSizeDelta(size);
  return o;
}

// 1,000 images (plain, sliced and icons from the atlases), 200 texts of 20
// characters and 5 masks, over a 1080 x 2160 reference canvas.
SceneObject* StressRoot() {
  static SceneObject* root = [] {
    auto canvasObject = SceneObject::Create("Stress");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetScreenMatchMode(CanvasScaler::ScreenMatchMode::Expand);
    scaler->SetReferenceResolution({1080, 2160});
    const char* icons[] = {"CommonAtlas/ItemFrame_1_1", "CommonAtlas/ItemFrame_1_3", "ItemAtlas/item_4005001",
                           "CommonAtlas/Ty_Frame_1_2"};
    const std::u8string sample = u8"灵气汇聚修为大进金币一百枚获得宝物天材地宝";
    std::vector<std::shared_ptr<SceneObject>> masks;
    for (int m = 0; m < 5; ++m) {
      // Centres run from 900 down to -700 in steps of 400, which leaves a gap of 20 between masks
      // 380 high.
      auto mask = Child(canvasObject.get(), "Mask" + std::to_string(m), {0.0f, 900.0f - 400.0f * m}, {1000, 380});
      mask->AddComponent<RectMask2D>();
      masks.push_back(mask);
    }
    for (int i = 0; i < 1000; ++i) {
      SceneObject* parent = masks[static_cast<std::size_t>(i % 5)].get();
      // Each mask gets 200 images on a grid of 10 columns by 4 rows, so five images stack in every
      // cell. Image 57 goes to mask 2, column 1, row 1: x = -350, y = -50.
      const float x = -450.0f + static_cast<float>((i / 5) % 10) * 100.0f;
      const float y = -140.0f + static_cast<float>((i / 50) % 4) * 90.0f;
      auto o = Child(parent, "Image" + std::to_string(i), {x, y}, {84, 84});
      auto* image = o->AddComponent<Image>();
      // Remainder 3 stays a plain coloured image without a sprite; remainder 1 is drawn sliced.
      if (i % 4 != 3) {
        image->SetSprite(ContentLoader::TemplateSprite(icons[i % 4]));
        if (i % 4 == 1) image->SetType(Image::Type::Sliced);
      }
      image->SetColor(Color{1.0f, 1.0f, 1.0f, i % 7 == 0 ? 0.6f : 1.0f});
    }
    for (int t = 0; t < 200; ++t) {
      SceneObject* parent = masks[static_cast<std::size_t>(t % 5)].get();
      const float y = -150.0f + static_cast<float>((t / 5) % 8) * 40.0f;
      auto o = Child(parent, "Text" + std::to_string(t), {0.0f, y}, {900, 40});
      auto* text = o->AddComponent<Text>();
      text->SetFontSize(28);
      text->SetColor(Color{0.1f, 0.1f, 0.1f, 1.0f});
      std::string s(reinterpret_cast<const char*>(sample.c_str()), sample.size());
      // 20 characters, shifted per text (3 bytes each).
      const std::size_t start = static_cast<std::size_t>(t % 2) * 3;
      // The sample is 21 characters, or 63 bytes, so a start of 0 or 3 always leaves a full 60
      // bytes and never cuts a character.
      text->SetText(s.substr(start, 60));
    }
    Canvas::ForceUpdateCanvases();
    return canvasObject.get();
  }();
  return root;
}

// Rasterised glyphs and bakes are differences against the snapshot taken after the warm frame, so
// first-time work is left out. Graphics and draw calls are read as they stand after the last
// frame.
void Frame(benchmark::State& state) {
  Display::Render();  // warm: textures loaded, glyphs rasterised
  const auto before = Display::stats();
  for (auto _ : state) Display::Render();
  const auto s = Display::stats();
  state.counters["rasterised"] = static_cast<double>(s.glyphsRasterised - before.glyphsRasterised);
  state.counters["bakes"] = static_cast<double>(s.bakes - before.bakes);
  state.counters["graphics"] = s.graphicsDrawn;
  state.counters["drawCalls"] = s.drawCalls;
}

void BM_SampleViewFrame(benchmark::State& state) {
  if (!Ready()) {
    state.SkipWithError("no renderer");
    return;
  }
  SceneObject* sample = SampleRoot();
  sample->SetActive(true);
  Frame(state);
}
BENCHMARK(BM_SampleViewFrame)->Unit(benchmark::kMillisecond);

// Hides the sample view while timing so that the stress canvas is measured without it, then swaps
// them back.
void BM_StressCanvasFrame(benchmark::State& state) {
  if (!Ready()) {
    state.SkipWithError("no renderer");
    return;
  }
  SampleRoot()->SetActive(false);
  SceneObject* stress = StressRoot();
  // The canvas is built once and left inactive by the previous run, so a repeated run must switch
  // it on again.
  stress->SetActive(true);
  Frame(state);
  stress->SetActive(false);
  SampleRoot()->SetActive(true);
}
BENCHMARK(BM_StressCanvasFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
