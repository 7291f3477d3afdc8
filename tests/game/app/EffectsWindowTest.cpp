// The UI effects as the window draws them, checked by pixels: the grey
// material of locked elements, text and image outlines, a skeletal figure's
// frames and the inline sprites of rich text. In a real window under a
// virtual X server; where none can start, in an offscreen target (the same
// drawing code), said in a message.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Engine.h"
#include "platform/content/SkeletalData.h"
#include "platform/render/Display.h"
#include "platform/render/Material.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/UIParticles.h"
#include "platform/ui/Outline.h"
#include "platform/ui/SkeletalFigure.h"
#include "platform/ui/UIMaterial.h"
#include "platform/ui/UIText.h"
#include "tests/game/app/WindowPixels.h"
#include "tests/support/TempDir.h"

using namespace Engine;

namespace {

using WindowPixels::At;
using WindowPixels::Near;
using WindowPixels::Rgb;
using WindowPixels::Show;
// Pixel of a point given from the screen's centre (+y up), on 540 x 1080.
Rgb Pixel(Vector2 fromCentre) { return At(static_cast<int>(270 + fromCentre.x), static_cast<int>(540 - fromCentre.y)); }

// An atlas "Fx" of four 8 x 8 sprites in one PNG: red, green, blue, white.
class EffectsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    WindowPixels::OpenDisplay(540, 1080, "effects test");
    if (HasFatalFailure()) return;
    ContentLoader::Reset();
    SDL_Surface* px = SDL_CreateRGBSurfaceWithFormat(0, 32, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    const Uint32 colours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 32; ++x) static_cast<Uint32*>(px->pixels)[y * 32 + x] = colours[x / 8];
    ASSERT_EQ(IMG_SavePNG(px, (dir / "fx.png").c_str()), 0);
    SDL_FreeSurface(px);
    ContentLoader::SetRoot("content", dir.Path().string());
    nlohmann::json sprites = nlohmann::json::array();
    const char* names[4] = {"red", "green", "blue", "white"};
    for (int i = 0; i < 4; ++i) sprites.push_back({{"name", names[i]}, {"x", 8 * i}, {"y", 0}, {"width", 8}, {"height", 8}});
    ContentLoader::AddEntry({"Fx", "atlas", "", "content", {}, {{"image", "fx.png"}, {"sprites", sprites}}});
    auto root = SceneObject::Create("Root");
    root->AddComponent<RectTransform>();
    canvas = root->AddComponent<Canvas>();
  }
  void TearDown() override {
    Display::Close();
    FrameDriver::Reset();
    ContentLoader::Reset();
  }
  RectTransform* Rect(const std::string& name, Vector2 pos, Vector2 size) {
    auto o = SceneObject::Create(name);
    auto* rt = o->AddComponent<RectTransform>();
    o->SetParent(canvas->sceneObject(), false);
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    return rt;
  }
  Image* Sprite(const std::string& name, const std::string& sprite, Vector2 pos, Vector2 size) {
    auto* image = Rect(name, pos, size)->sceneObject()->AddComponent<Image>();
    image->SetSprite(ContentLoader::TemplateSprite(sprite));
    return image;
  }
  static void Frame() { FrameDriver::Step(1.0f / 60.0f); }

  ZelTest::TempDir dir{"effects-window"};
  Canvas* canvas = nullptr;
};

TEST_F(EffectsWindow, GreyMaterialDesaturatesSpritesAndColours) {
  struct Case {
    const char* sprite;  // "" for a plain colour
    Color colour;
    float desaturation;
    Rgb expected;
  };
  // Luminance 0.299 r + 0.587 g + 0.114 b.
  const Case cases[] = {
      {"Fx/red", Color::white, 0.0f, {255, 0, 0}},   {"Fx/red", Color::white, 1.0f, {76, 76, 76}},
      {"Fx/green", Color::white, 1.0f, {150, 150, 150}}, {"Fx/blue", Color::white, 1.0f, {29, 29, 29}},
      {"", Color{1, 0, 0, 1}, 1.0f, {76, 76, 76}},   {"", Color{1, 0, 0, 1}, 0.5f, {166, 38, 38}},
      {"Fx/white", Color{0, 1, 0, 1}, 1.0f, {150, 150, 150}},
  };
  float x = -240;
  for (const Case& c : cases) {
    Image* image = c.sprite[0] != '\0' ? Sprite(c.sprite, c.sprite, {x + 30, 0}, {60, 60})
                                       : Rect("plain", {x + 30, 0}, {60, 60})->sceneObject()->AddComponent<Image>();
    image->SetColor(c.colour);
    if (c.desaturation == 1.0f) {
      UIMaterial::Set(image, Material::Grey());
    } else if (c.desaturation > 0.0f) {
      UIMaterial::Set(image, std::make_shared<Material>("half", Color::white, c.desaturation));
    }
    x += 68;
  }
  Frame();
  x = -240;
  for (const Case& c : cases) {
    const Rgb got = Pixel({x + 30, 0});
    EXPECT_TRUE(Near(got, c.expected, 3)) << c.sprite << " at " << c.desaturation << ": " << Show(got);
    x += 68;
  }
  // Back to the default material: the own colours again.
  for (auto* image : canvas->sceneObject()->GetComponentsInChildren<Image>()) UIMaterial::Set(image, nullptr);
  Frame();
  EXPECT_TRUE(Near(Pixel({-210, 0}), {255, 0, 0}, 3)) << Show(Pixel({-210, 0}));
}

TEST_F(EffectsWindow, OutlinesAreDrawnRoundTextAndImages) {
  // An image of 100 x 100 with a 4-unit red outline: red just outside its edge, its own colour inside.
  Image* box = Rect("Box", {0, 300}, {100, 100})->sceneObject()->AddComponent<Image>();
  box->SetColor(Color{0, 0, 1, 1});
  auto* outline = box->sceneObject()->AddComponent<Outline>();
  outline->SetEffectColor(Color{1, 0, 0, 1});
  outline->SetEffectDistance({4, -4});
  Frame();
  EXPECT_TRUE(Near(Pixel({0, 300}), {0, 0, 255})) << Show(Pixel({0, 300}));
  EXPECT_TRUE(Near(Pixel({52, 300}), {255, 0, 0})) << Show(Pixel({52, 300}));
  EXPECT_TRUE(Near(Pixel({0, 248}), {255, 0, 0})) << Show(Pixel({0, 248}));
  EXPECT_TRUE(Near(Pixel({57, 300}), {0, 0, 0})) << Show(Pixel({57, 300}));

  if (Display::fontFile().empty()) GTEST_SKIP() << "no CJK font installed (fonts-wqy-microhei)";
  // White text: without an outline no red ink, with one red ink round the white.
  auto* label = Rect("Label", {0, -200}, {400, 100})->sceneObject()->AddComponent<Text>();
  label->SetFontSize(60);
  label->SetAlignment(TextAlignment::MiddleCenter);
  label->SetColor(Color::white);
  label->SetText("灵气");
  const auto count = [] {
    int white = 0, red = 0;
    for (int y = 540 + 150; y < 540 + 250; ++y)
      for (int x = 70; x < 470; ++x) {
        const Rgb c = At(x, y);
        white += c.r > 200 && c.g > 200 && c.b > 200;
        red += c.r > 200 && c.g < 60 && c.b < 60;
      }
    return std::pair{white, red};
  };
  Frame();
  const auto [plainWhite, plainRed] = count();
  EXPECT_GT(plainWhite, 100);
  EXPECT_EQ(plainRed, 0);
  auto* textOutline = label->sceneObject()->AddComponent<Outline>();
  textOutline->SetEffectColor(Color{1, 0, 0, 1});
  textOutline->SetEffectDistance({2, -2});
  Frame();
  const auto [white, red] = count();
  EXPECT_GT(white, plainWhite / 2) << "the glyphs stay above their outline";
  EXPECT_GT(red, 100);
}

TEST_F(EffectsWindow, SoftAndShapedMasksFadeAndShapeWhatTheyCover) {
  // A rect mask of 200 x 200 with edges softened over 40 units, over white:
  // white in the middle, fading towards its edges, nothing outside.
  RectTransform* soft = Rect("Soft", {-130, 300}, {200, 200});
  soft->sceneObject()->AddComponent<RectMask2D>()->SetSoftness(Vector2Int{40, 40});
  auto white = SceneObject::Create("White");
  white->AddComponent<RectTransform>()->SetSizeDelta({400, 400});
  white->SetParent(soft->sceneObject(), false);
  white->AddComponent<Image>();
  // A mask shaped by a sprite whose right half is clear, over red: red only
  // where the sprite is.
  SDL_Surface* px = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_ARGB8888);
  static_cast<Uint32*>(px->pixels)[0] = 0xFFFFFFFFu;
  static_cast<Uint32*>(px->pixels)[1] = 0x00000000u;
  ASSERT_EQ(IMG_SavePNG(px, (dir / "half.png").c_str()), 0);
  SDL_FreeSurface(px);
  nlohmann::json sprites = nlohmann::json::array({{{"name", "left"}, {"x", 0}, {"y", 0}, {"width", 2}, {"height", 1}}});
  ContentLoader::AddEntry({"Shape", "atlas", "", "content", {}, {{"image", "half.png"}, {"sprites", sprites}}});
  Image* shapeImage = Sprite("Shaped", "Shape/left", {130, 300}, {200, 100});
  shapeImage->sceneObject()->AddComponent<Mask>()->SetShowMaskGraphic(false);
  auto red = SceneObject::Create("Red");
  red->AddComponent<RectTransform>()->SetSizeDelta({300, 300});
  red->SetParent(shapeImage->sceneObject(), false);
  red->AddComponent<Image>()->SetColor(Color{1, 0, 0, 1});
  Frame();
  EXPECT_TRUE(Near(Pixel({-130, 300}), {255, 255, 255})) << Show(Pixel({-130, 300}));
  const Rgb edge = Pixel({-130 - 95, 300});  // 5 units inside the left edge: a little of the white
  EXPECT_GT(edge.r, 10);
  EXPECT_LT(edge.r, 80) << Show(edge);
  const Rgb inner = Pixel({-130 - 80, 300});  // 20 units inside: about half
  EXPECT_TRUE(Near(inner, {133, 133, 133}, 20)) << Show(inner);
  EXPECT_TRUE(Near(Pixel({-130 - 120, 300}), {0, 0, 0})) << Show(Pixel({-250, 300}));
  EXPECT_TRUE(Near(Pixel({130 - 50, 300}), {255, 0, 0})) << Show(Pixel({80, 300}));
  EXPECT_TRUE(Near(Pixel({130 + 50, 300}), {0, 0, 0})) << Show(Pixel({180, 300}));
}

TEST_F(EffectsWindow, UIParticlesDrawWhereTheyFly) {
  // Three white particles of 20 x 20 flying from the left to the right over 1 s.
  RectTransform* root = Rect("Sparks", {0, -300}, {500, 100});
  auto* sparks = root->sceneObject()->AddComponent<UIParticles>();
  sparks->SetSize({20, 20});
  sparks->SetPath({-200, 0}, {0, 0}, {200, 0});
  sparks->SetFade(0.0f);
  sparks->Emit(1, 1.0f);
  Frame();
  EXPECT_TRUE(Near(Pixel({-200, -300}), {255, 255, 255}, 30)) << Show(Pixel({-200, -300}));
  for (int i = 0; i < 30; ++i) Frame();  // half way
  EXPECT_TRUE(Near(Pixel(Vector2{sparks->PositionOf(0).x, -300}), {255, 255, 255}, 30))
      << Show(Pixel(Vector2{sparks->PositionOf(0).x, -300}));
  EXPECT_TRUE(Near(Pixel({-200, -300}), {0, 0, 0})) << Show(Pixel({-200, -300}));
}

TEST_F(EffectsWindow, ASkeletalFigureDrawsItsCurrentFrame) {
  auto o = Rect("Figure", {0, 0}, {80, 80})->sceneObject();
  auto* figure = o->AddComponent<SkeletalFigure>();
  figure->SetData(SkeletalData::Parse(
      R"({"animations": [{"name": "breathe", "duration": 1.0, "loop": true, "frames": ["Fx/red", "Fx/blue"]}]})", "Fig",
      "test"));
  figure->SetAnimation(0, "breathe", true);
  Frame();
  EXPECT_TRUE(Near(Pixel({0, 0}), {255, 0, 0})) << Show(Pixel({0, 0}));
  for (int i = 0; i < 36; ++i) Frame();
  EXPECT_TRUE(Near(Pixel({0, 0}), {0, 0, 255})) << Show(Pixel({0, 0}));
  o->SetActive(false);
  Frame();
  EXPECT_TRUE(Near(Pixel({0, 0}), {0, 0, 0})) << "hidden: " << Show(Pixel({0, 0}));
}

TEST_F(EffectsWindow, RichTextDrawsItsInlineSpritesInTheRoomKeptForThem) {
  if (Display::fontFile().empty()) GTEST_SKIP() << "no CJK font installed (fonts-wqy-microhei)";
  auto* label = Rect("Fetter", {0, 0}, {500, 100})->sceneObject()->AddComponent<Text>();
  label->SetFontSize(40);
  label->SetAlignment(TextAlignment::MiddleLeft);
  label->SetColor(Color::white);
  label->SetText("灵<quad name='Fx/green' size=40 width=1.5/>气");
  Frame();
  // The glyphs sit left and right of a 60 x 40 box of green.
  int green = 0, greenX0 = 1 << 30, greenX1 = -1;
  for (int y = 540 - 50; y < 540 + 50; ++y)
    for (int x = 20; x < 520; ++x)
      if (Near(At(x, y), {0, 255, 0}, 8)) {
        ++green;
        greenX0 = std::min(greenX0, x);
        greenX1 = std::max(greenX1, x);
      }
  EXPECT_GT(green, 60 * 40 * 8 / 10);
  EXPECT_NEAR(greenX1 - greenX0 + 1, 60, 3);
  int whiteLeft = 0, whiteRight = 0;
  for (int y = 540 - 50; y < 540 + 50; ++y)
    for (int x = 20; x < 520; ++x) {
      const Rgb c = At(x, y);
      if (c.r < 200 || c.g < 200 || c.b < 200) continue;
      if (x < greenX0) ++whiteLeft;
      if (x > greenX1) ++whiteRight;
    }
  EXPECT_GT(whiteLeft, 30) << "a glyph before the sprite";
  EXPECT_GT(whiteRight, 30) << "a glyph after it";
}

}  // namespace
