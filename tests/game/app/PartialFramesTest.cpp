// Frames drawn region by region: after each partial change the frame the
// display drew (only where something changed) must equal, pixel for pixel,
// the whole frame drawn anew. In a window under a virtual X server (else
// offscreen, said in a message), over a screen with the hard cases:
// translucent full-screen layers, stretched and tinted sprites, texts with
// and without outlines, a turned image, soft and sprite-shaped masks, a
// grey material and a popup on a canvas of its own above it all.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/render/Display.h"
#include "platform/render/Material.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Outline.h"
#include "platform/ui/UIMaterial.h"
#include "platform/ui/UIText.h"
#include "tests/game/app/WindowPixels.h"
#include "tests/support/TempDir.h"

using namespace Engine;

namespace {

class PartialFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    WindowPixels::OpenDisplay(kWidth, kHeight, "partial frames test");
    if (HasFatalFailure()) return;
    ContentLoader::Reset();
    // A 16 x 16 sprite sheet: a gradient of colours and alphas, a solid
    // square and a disc that is clear outside (for the shaped mask).
    SDL_Surface* px = SDL_CreateRGBSurfaceWithFormat(0, 48, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* pixels = static_cast<Uint32*>(px->pixels);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 48; ++x) {
        Uint32 c = 0;
        if (x < 16) {
          c = (static_cast<Uint32>(40 + 13 * y) << 24) | (static_cast<Uint32>(x * 16) << 16) |
              (static_cast<Uint32>(255 - y * 12) << 8) | 90u;
        } else if (x < 32) {
          c = 0xFFE0A030u;
        } else {
          const int dx = x - 40, dy = y - 8;
          c = dx * dx + dy * dy <= 49 ? 0xFFFFFFFFu : 0x00000000u;
        }
        pixels[y * 48 + x] = c;
      }
    ASSERT_EQ(IMG_SavePNG(px, (dir / "sheet.png").c_str()), 0);
    SDL_FreeSurface(px);
    ContentLoader::SetRoot("content", dir.Path().string());
    nlohmann::json sprites = nlohmann::json::array(
        {{{"name", "gradient"}, {"x", 0}, {"y", 0}, {"width", 16}, {"height", 16}},
         {{"name", "solid"}, {"x", 16}, {"y", 0}, {"width", 16}, {"height", 16}},
         {{"name", "disc"}, {"x", 32}, {"y", 0}, {"width", 16}, {"height", 16}}});
    ContentLoader::AddEntry({"Sheet", "atlas", "", "content", {}, {{"image", "sheet.png"}, {"sprites", sprites}}});
    auto root = SceneObject::Create("Root");
    root->AddComponent<RectTransform>();
    canvas = root->AddComponent<Canvas>();
  }
  void TearDown() override {
    Display::Close();
    FrameDriver::Reset();
    ContentLoader::Reset();
  }

  static constexpr int kWidth = 540, kHeight = 1080;

  RectTransform* Rect(const std::string& name, SceneObject* parent, Vector2 pos, Vector2 size) {
    auto o = SceneObject::Create(name);
    auto* rt = o->AddComponent<RectTransform>();
    o->SetParent(parent, false);
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    return rt;
  }
  Image* Box(const std::string& name, SceneObject* parent, Vector2 pos, Vector2 size, Color color,
             const std::string& sprite = "") {
    auto* image = Rect(name, parent, pos, size)->sceneObject()->AddComponent<Image>();
    if (!sprite.empty()) image->SetSprite(ContentLoader::TemplateSprite(sprite));
    image->SetColor(color);
    return image;
  }
  Text* Label(const std::string& name, SceneObject* parent, Vector2 pos, const std::string& text, Color color) {
    auto* label = Rect(name, parent, pos, {420, 60})->sceneObject()->AddComponent<Text>();
    label->SetFontSize(28);
    label->SetColor(color);
    label->SetText(text);
    return label;
  }

  // Steps one frame (drawn by the display's frame hook, region by region),
  // then draws the same frame whole and compares every pixel. Returns the
  // pixels the frame drew (0: it drew nothing).
  std::int64_t FrameMatchesWhole(const std::string& what) {
    const auto before = Display::stats();
    FrameDriver::Step(1.0f / 60.0f);
    const auto after = Display::stats();
    const bool drew = after.framesDrawn > before.framesDrawn;
    std::vector<std::uint32_t> partial, whole;
    int w = 0, h = 0;
    EXPECT_TRUE(Display::ReadShownPixels(partial, w, h)) << what;
    Display::Render();
    EXPECT_TRUE(Display::ReadShownPixels(whole, w, h)) << what;
    EXPECT_EQ(partial.size(), whole.size()) << what;
    std::size_t differ = 0, first = 0;
    for (std::size_t i = 0; i < partial.size() && i < whole.size(); ++i)
      if (partial[i] != whole[i] && differ++ == 0) first = i;
    if (differ > 0) {
      char at[160];
      std::snprintf(at, sizeof at, "first at (%zu, %zu): drawn %08X, whole %08X", first % static_cast<std::size_t>(w),
                    first / static_cast<std::size_t>(w), partial[first], whole[first]);
      ADD_FAILURE() << what << ": " << differ << " pixels differ from the whole frame, " << at;
    }
    return drew ? after.pixelsDrawn : 0;
  }

  ZelTest::TempDir dir{"partial-frames"};
  Canvas* canvas = nullptr;
};

TEST_F(PartialFrames, EachPartialFrameEqualsTheWholeFrame) {
  SceneObject* root = canvas->sceneObject();
  // The screen: a stretched background and four translucent layers over it all.
  Box("Background", root, {0, 0}, {kWidth, kHeight}, Color::white, "Sheet/gradient");
  Box("Veil1", root, {0, 0}, {kWidth, kHeight}, Color{0.1f, 0.2f, 0.6f, 0.3f});
  Box("Veil2", root, {0, 0}, {kWidth, kHeight}, Color{1, 1, 1, 0.5f}, "Sheet/gradient");
  // A story list: panels with lines of text.
  auto* list = Rect("List", root, {0, 150}, {480, 600});
  std::vector<RectTransform*> rows;
  for (int i = 0; i < 6; ++i) {
    Image* panel = Box("Row" + std::to_string(i), list->sceneObject(), {0, 240.0f - 90.0f * i}, {460, 80},
                       Color{0.9f, 0.8f, 0.6f, 0.8f}, i % 2 == 0 ? "Sheet/solid" : "");
    Label("Line", panel->sceneObject(), {0, 0}, "第" + std::to_string(i + 1) + "年 修炼有成", Color{0.2f, 0.1f, 0, 1});
    rows.push_back(panel->rectTransform());
  }
  Text* title = Label("Title", root, {0, 480}, "仙途", Color{1, 0.9f, 0.3f, 1});
  auto* titleOutline = title->sceneObject()->AddComponent<Outline>();
  titleOutline->SetEffectColor(Color{0.6f, 0, 0, 1});
  titleOutline->SetEffectDistance({2, -2});
  Image* turned = Box("Turned", root, {-150, -250}, {120, 60}, Color{0.3f, 1, 0.4f, 0.9f});
  turned->transform()->SetLocalEulerAngles({0, 0, 30});
  Image* locked = Box("Locked", root, {150, -250}, {100, 100}, Color::white, "Sheet/gradient");
  UIMaterial::Set(locked, Material::Grey());
  // A soft rect mask and a mask shaped by a disc, each over images.
  RectTransform* soft = Rect("Soft", root, {-130, -420}, {200, 150});
  soft->sceneObject()->AddComponent<RectMask2D>()->SetSoftness(Vector2Int{30, 30});
  Image* softInside = Box("SoftInside", soft->sceneObject(), {0, 0}, {300, 300}, Color{1, 0.5f, 0.2f, 1});
  Image* disc = Box("Disc", root, {130, -420}, {150, 150}, Color::white, "Sheet/disc");
  disc->sceneObject()->AddComponent<Mask>()->SetShowMaskGraphic(false);
  Image* discInside = Box("DiscInside", disc->sceneObject(), {0, 0}, {200, 200}, Color{0.2f, 0.4f, 1, 1});
  Box("Veil3", root, {0, 0}, {kWidth, kHeight}, Color{0.5f, 0, 0.3f, 0.15f});
  // The popup: its own canvas above, a dimming layer, a panel and its text.
  auto* popupRect = Rect("Popup", root, {0, 0}, {kWidth, kHeight});
  auto* popupCanvas = popupRect->sceneObject()->AddComponent<Canvas>();
  popupCanvas->SetOverrideSorting(true);
  popupCanvas->SetSortingOrder(10);
  Box("Dim", popupRect->sceneObject(), {0, 0}, {kWidth, kHeight}, Color{0, 0, 0, 0.6f});
  Image* dialog = Box("Dialog", popupRect->sceneObject(), {0, 0}, {360, 240}, Color{0.95f, 0.9f, 0.8f, 0.95f},
                      "Sheet/solid");
  Text* question = Label("Question", dialog->sceneObject(), {0, 40}, "是否渡劫？", Color{0.1f, 0.1f, 0.1f, 1});
  popupRect->sceneObject()->SetActive(false);

  FrameMatchesWhole("the first frame");
  EXPECT_EQ(FrameMatchesWhole("a frame without changes"), 0) << "a still frame draws nothing";

  const std::int64_t screen = static_cast<std::int64_t>(kWidth) * kHeight;
  struct Step {
    const char* what;
    std::function<void()> change;
    bool small;  // expected to draw less than the whole screen
  };
  const Step steps[] = {
      {"a row moved", [&] { rows[1]->SetAnchoredPosition({20, 150}); }, true},
      {"a row hidden", [&] { rows[2]->sceneObject()->SetActive(false); }, true},
      {"a row recoloured under the veils", [&] { rows[0]->sceneObject()->GetComponent<Image>()->SetColor(Color{0.3f, 0.9f, 0.9f, 0.7f}); }, true},
      {"a line's text changed",
       [&] { rows[3]->sceneObject()->GetComponentInChildren<Text>()->SetText("第四年 突破筑基，寿元大增"); }, true},
      {"a line arrives at the top, the others move down",
       [&] {
         Image* added = Box("New", list->sceneObject(), {0, 240}, {460, 80}, Color{0.8f, 0.9f, 0.7f, 0.8f});
         Label("Line", added->sceneObject(), {0, 0}, "第七年 奇遇", Color{0, 0.2f, 0, 1});
         added->transform()->SetAsFirstSibling();
         for (std::size_t i = 0; i < rows.size(); ++i) rows[i]->SetAnchoredPosition({0, 150.0f - 90.0f * i});
       },
       false},
      {"the title's outline recoloured", [&] { titleOutline->SetEffectColor(Color{0, 0.3f, 0.8f, 1}); }, true},
      {"the turned image turned further", [&] { turned->transform()->SetLocalEulerAngles({0, 0, 40}); }, true},
      {"under the soft mask", [&] { softInside->SetColor(Color{0.2f, 1, 0.2f, 0.6f}); }, true},
      {"the shaped mask moved", [&] { disc->rectTransform()->SetAnchoredPosition({110, -400}); }, true},
      {"under the shaped mask", [&] { discInside->SetColor(Color{1, 1, 0, 1}); }, true},
      {"the grey material taken off", [&] { UIMaterial::Set(locked, nullptr); }, true},
      {"the list faded by a group", [&] { list->sceneObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f); }, false},
      {"the popup shown over the screen", [&] { popupRect->sceneObject()->SetActive(true); }, false},
      {"the popup's text changed", [&] { question->SetText("是否渡劫？成败在此一举"); }, true},
      {"a row behind the popup destroyed", [&] { Object::DestroyImmediate(rows[4]->sceneObject()); }, true},
      {"the popup hidden", [&] { popupRect->sceneObject()->SetActive(false); }, false},
  };
  for (const Step& step : steps) {
    step.change();
    const std::int64_t drawn = FrameMatchesWhole(step.what);
    EXPECT_GT(drawn, 0) << step.what << ": a change draws";
    if (step.small) {
      EXPECT_LT(drawn, screen / 2) << step.what << ": only where it changed";
    }
  }
  // A tween: the dialog slides, a frame at a time.
  popupRect->sceneObject()->SetActive(true);
  FrameMatchesWhole("the popup again");
  Tweens::LocalMove(dialog->transform(), Vector3{40, -120, 0}, 0.2f);
  for (int i = 0; i < 14; ++i) FrameMatchesWhole("the dialog sliding, frame " + std::to_string(i + 1));
  EXPECT_EQ(FrameMatchesWhole("after the slide"), 0);
}

}  // namespace
