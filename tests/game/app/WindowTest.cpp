// The window backend: drawing checked by pixels, offscreen (no display
// needed) and in a real window (under a virtual X server; skipped with a
// message where none can start): the sample view's panel, title and close
// button, and a click on the button through the window's own events.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <utility>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/ui/core/UIManager.h"
#include "game/app/SampleApp.h"
#include "platform/Engine.h"
#include "platform/audio/AudioDevice.h"
#include "platform/render/Display.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/UIText.h"
#include "platform/input/Clipboard.h"
#include "platform/ui/controls/EventSystem.h"
#include "platform/ui/controls/InputField.h"
#include "tests/game/app/WindowPixels.h"
#include "tests/support/TempDir.h"

using namespace Engine;

namespace {

using WindowPixels::At;
using WindowPixels::Near;
using WindowPixels::Rgb;
using WindowPixels::Show;

// ---------------------------------------------------------------------------
// Offscreen: an overlay canvas of 540 x 1080 pixels, one unit a pixel.

class OffscreenDrawing : public ::testing::Test {
 protected:
  // Every test gets a fresh scene and its own display. If the display does not open, the fatal
  // assertion ends SetUp, canvas stays null and gtest does not run the test's body.
  void SetUp() override {
    FrameDriver::Reset();
    DisplayOptions options;
    options.offscreen = true;
    options.width = 540;
    options.height = 1080;
    std::string error;
    ASSERT_TRUE(Display::Open(options, &error)) << error;
    auto root = SceneObject::Create("Root");
    root->AddComponent<RectTransform>();
    canvas = root->AddComponent<Canvas>();
  }
  // Runs after a failed SetUp as well. A test that closes and reopens the display itself leaves
  // the second one to be closed here.
  void TearDown() override {
    Display::Close();
    FrameDriver::Reset();
  }
  // A coloured box centred `pos` from the screen's centre.
  Image* Box(const std::string& name, SceneObject* parent, Vector2 pos, Vector2 size, Color color) {
    // The position counts from the parent's centre, which is the screen's centre only for children
    // of the root. A box at {0, 0} under a parent at {100, -200} is therefore centred on {100,
    // -200}.
    auto o = SceneObject::Create(name);
    auto* rt = o->AddComponent<RectTransform>();
    o->SetParent(parent, false);
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    auto* image = o->AddComponent<Image>();
    image->SetColor(color);
    return image;
  }
  // Pixel of a point given from the screen's centre (+y up).
  static Rgb Pixel(Vector2 fromCentre) {
    // 270 and 540 are half the width and half the height of the display SetUp opens, so this holds
    // for 540 x 1080 only. The y axis is turned over: {-150, 300} reads the pixel at (120, 240).
    return At(static_cast<int>(270 + fromCentre.x), static_cast<int>(540 - fromCentre.y));
  }
  // Set by SetUp. The local handle to the root is gone by the time a test runs, so the tests rely
  // on the scene keeping the object alive.
  Canvas* canvas = nullptr;
};

TEST_F(OffscreenDrawing, DrawsInTheRaycastersOrder) {
  SceneObject* root = canvas->sceneObject();
  // Later siblings above earlier ones, children above their parent ...
  Image* back = Box("Back", root, {0, 0}, {200, 200}, Color{1, 0, 0, 1});
  Box("Front", root, {50, 0}, {100, 100}, Color{0, 1, 0, 1});
  Box("Child", back->sceneObject(), {-60, 0}, {40, 40}, Color{0, 0, 1, 1});
  // ... and a nested canvas with a higher sorting order above them all,
  // though it comes first in the hierarchy.
  auto nested = Box("Popup", root, {0, -60}, {300, 40}, Color{1, 1, 1, 1});
  auto* c = nested->sceneObject()->AddComponent<Canvas>();
  c->SetOverrideSorting(true);
  c->SetSortingOrder(5);
  // Moved to the first place, the popup would lie under Back by hierarchy alone, so white at {0,
  // -60} can only come from its sorting order.
  nested->transform()->SetSiblingIndex(0);
  FrameDriver::Step(1.0f / 60.0f);
  // The points are chosen by what overlaps there: {-20, 50} lies on Back alone, {50, 0} on Back
  // and Front, {-60, 0} on Back and Child, {0, -60} on Back and Popup, and {200, 300} on no box,
  // which leaves the black background.
  EXPECT_TRUE(Near(Pixel({-20, 50}), {255, 0, 0})) << Show(Pixel({-20, 50}));
  EXPECT_TRUE(Near(Pixel({50, 0}), {0, 255, 0})) << Show(Pixel({50, 0}));
  EXPECT_TRUE(Near(Pixel({-60, 0}), {0, 0, 255})) << Show(Pixel({-60, 0}));
  EXPECT_TRUE(Near(Pixel({0, -60}), {255, 255, 255})) << Show(Pixel({0, -60}));
  EXPECT_TRUE(Near(Pixel({200, 300}), {0, 0, 0})) << Show(Pixel({200, 300}));
}

TEST_F(OffscreenDrawing, AFrameIsDrawnOnlyWhenSomethingItWouldDrawChanged) {
  SceneObject* root = canvas->sceneObject();
  Image* box = Box("Box", root, {0, 0}, {100, 100}, Color{1, 0, 0, 1});
  Image* other = Box("Other", root, {0, 200}, {50, 50}, Color{0, 1, 0, 1});
  auto label = SceneObject::Create("Label");
  label->AddComponent<RectTransform>()->SetSizeDelta({300, 60});
  label->SetParent(root, false);
  auto* text = label->AddComponent<Text>();
  text->SetText("仙");
  // Steps one frame and tells whether it was drawn. It also checks that the step was counted
  // exactly once, either as drawn or as unchanged, so a frame missing from both counters fails
  // here.
  const auto frame = [] {
    const auto before = Display::stats();
    FrameDriver::Step(1.0f / 60.0f);
    const auto after = Display::stats();
    EXPECT_EQ(after.framesDrawn + after.framesUnchanged, before.framesDrawn + before.framesUnchanged + 1);
    return after.framesDrawn > before.framesDrawn;
  };
  EXPECT_TRUE(frame());
  EXPECT_FALSE(frame());
  EXPECT_FALSE(frame());
  // The changes add up, so their order matters: "shown" undoes "hidden", and the group's alpha on
  // the root fades everything from then on. The boxes of "order" do not overlap, yet a changed
  // order is still expected to cause a drawing.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"colour", [&] { box->SetColor(Color{0, 0, 1, 1}); }},
      {"position", [&] { box->rectTransform()->SetAnchoredPosition({10, 0}); }},
      {"size", [&] { box->rectTransform()->SetSizeDelta({120, 100}); }},
      {"hidden", [&] { other->sceneObject()->SetActive(false); }},
      {"shown", [&] { other->sceneObject()->SetActive(true); }},
      {"group alpha", [&] { root->AddComponent<CanvasGroup>()->SetAlpha(0.5f); }},
      {"text", [&] { text->SetText("仙人"); }},
      {"order", [&] { other->transform()->SetSiblingIndex(0); }},
  };
  // Each change must cost one drawn frame and no more; the second step would catch a change that
  // keeps being reported. At the end the box is blue at half alpha over black, which gives 0.5 *
  // 255, about 128.
  for (const auto& [what, change] : changes) {
    change();
    EXPECT_TRUE(frame()) << what;
    EXPECT_FALSE(frame()) << what << ", the frame after";
  }
  // What it shows stays right across frames it left alone.
  EXPECT_TRUE(Near(Pixel({10, 0}), {0, 0, 128}, 3)) << Show(Pixel({10, 0}));
}

TEST_F(OffscreenDrawing, GroupsFadeAndMasksClip) {
  SceneObject* root = canvas->sceneObject();
  Image* faded = Box("Faded", root, {-150, 300}, {100, 100}, Color{1, 1, 1, 1});
  faded->sceneObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  // A rect mask of 100 x 100 with a child twice as large.
  Image* frame = Box("Frame", root, {100, -200}, {100, 100}, Color{0, 0, 1, 1});
  // The frame spans x from 50 to 150 and its child x from 0 to 200. The point at x = 180 is thus
  // inside the child but outside the mask, and has to stay black.
  frame->sceneObject()->AddComponent<RectMask2D>();
  Box("Big", frame->sceneObject(), {0, 0}, {200, 200}, Color{1, 1, 0, 1});
  FrameDriver::Step(1.0f / 60.0f);
  // White at alpha 0.5 over the black background gives 127.5, hence 128 with a small tolerance for
  // rounding.
  EXPECT_TRUE(Near(Pixel({-150, 300}), {128, 128, 128}, 3)) << Show(Pixel({-150, 300}));
  EXPECT_TRUE(Near(Pixel({100, -200}), {255, 255, 0})) << Show(Pixel({100, -200}));
  EXPECT_TRUE(Near(Pixel({100 + 80, -200}), {0, 0, 0})) << Show(Pixel({180, -200}));  // clipped away
}

TEST_F(OffscreenDrawing, RawImagesAndFilledImagesDrawAsTheirMeshesSay) {
  ZelTest::TempDir dir("raw-image");
  // A 2 x 1 image: red on the left, blue on the right.
  SDL_Surface* px = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_ARGB8888);
  // Each value is alpha, red, green, blue from the highest byte down. Both pixels lie in one row,
  // so the surface's pitch does not matter.
  static_cast<Uint32*>(px->pixels)[0] = 0xFFFF0000u;
  static_cast<Uint32*>(px->pixels)[1] = 0xFF0000FFu;
  const std::string file = dir / "two.png";
  ASSERT_EQ(IMG_SavePNG(px, file.c_str()), 0);
  SDL_FreeSurface(px);
  auto texture = std::make_shared<Texture2D>("two", 2, 1);
  texture->SetSourceFile(file);

  auto o = SceneObject::Create("Raw");
  auto* rt = o->AddComponent<RectTransform>();
  o->SetParent(canvas->sceneObject(), false);
  rt->SetAnchoredPosition({0, 300});
  // Each source pixel is stretched over 100 units, with its centre at x = -50 or x = 50. The
  // samples are taken there, where blending between the two colours would not show.
  rt->SetSizeDelta({200, 100});
  o->AddComponent<RawImage>()->SetTexture(texture);
  // A quarter of a radial fill, clockwise from the top: the top-right quarter.
  Image* pie = Box("Pie", canvas->sceneObject(), {0, -200}, {200, 200}, Color{0, 1, 0, 1});
  pie->SetType(Image::Type::Filled);
  pie->SetFillMethod(Image::FillMethod::Radial360);
  pie->SetFillOrigin(static_cast<int>(Image::Origin360::Top));
  // A quarter of 360 degrees is 90. The pie spans x from -100 to 100 and y from -300 to -100, so
  // the filled part is x from 0 to 100 and y from -200 to -100. Of the three samples only {50,
  // -150} is inside; the others test the neighbouring quarters. The direction is not set, so the
  // test also rests on clockwise being the default.
  pie->SetFillAmount(0.25f);
  FrameDriver::Step(1.0f / 60.0f);
  EXPECT_TRUE(Near(Pixel({-50, 300}), {255, 0, 0})) << Show(Pixel({-50, 300}));
  EXPECT_TRUE(Near(Pixel({50, 300}), {0, 0, 255})) << Show(Pixel({50, 300}));
  EXPECT_TRUE(Near(Pixel({50, -150}), {0, 255, 0})) << Show(Pixel({50, -150}));
  EXPECT_TRUE(Near(Pixel({-50, -150}), {0, 0, 0})) << Show(Pixel({-50, -150}));
  EXPECT_TRUE(Near(Pixel({50, -250}), {0, 0, 0})) << Show(Pixel({50, -250}));
}

TEST_F(OffscreenDrawing, ASpriteOfALargerImageLoadedAsATextureDrawsOnlyItsPart) {
  // A 2 x 2 image: red on top, blue below; the sprite entry "Low" is its lower row.
  ZelTest::TempDir dir("texture-part");
  SDL_Surface* px = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_ARGB8888);
  const Uint32 colours[4] = {0xFFFF0000u, 0xFFFF0000u, 0xFF0000FFu, 0xFF0000FFu};
  // One index can run through both rows because a row of two 4-byte pixels has no padding: 0 and 1
  // are the upper row, 2 and 3 the lower.
  for (int i = 0; i < 4; ++i) static_cast<Uint32*>(px->pixels)[i] = colours[i];
  ASSERT_EQ(IMG_SavePNG(px, (dir / "page.png").c_str()), 0);
  SDL_FreeSurface(px);
  ContentLoader::Reset();
  ContentLoader::SetRoot("content", dir.Path().string());
  // The entry's y counts from the bottom of the image: y = 0 with height 1 is the blue row,
  // although that row comes last in the surface's memory.
  ContentLoader::AddEntry({"Low", "sprite", "page.png", "content", {}, {{"x", 0}, {"y", 0}, {"width", 2}, {"height", 1}}});
  // The entry is a sprite but is asked for as a texture, which is the case under test: the result
  // must stand for the part, not for the whole page.
  const auto handle = ContentLoader::Load("Low", std::type_index(typeid(Texture2D)));
  // The load finishes in the course of frames. The limit of 100 steps turns a load that never ends
  // into a failure instead of a hang.
  for (int i = 0; i < 100 && !handle.IsDone(); ++i) FrameDriver::Step(1.0f / 60.0f);
  ASSERT_TRUE(handle.IsDone()) << "the texture load did not complete";
  auto texture = handle.ResultAs<Texture2D>();
  ASSERT_NE(texture, nullptr) << handle.Error();
  // The size is that of the part, 2 x 1, and not the page's 2 x 2.
  EXPECT_EQ(texture->width(), 2);
  EXPECT_EQ(texture->height(), 1);
  auto o = SceneObject::Create("Background");
  auto* rt = o->AddComponent<RectTransform>();
  o->SetParent(canvas->sceneObject(), false);
  rt->SetSizeDelta({200, 200});
  o->AddComponent<RawImage>()->SetTexture(texture);
  FrameDriver::Step(1.0f / 60.0f);
  // The box reaches from -100 to 100. Were the whole page drawn, the point at y = 80 would be red,
  // so blue at both points shows that only the lower row was used.
  for (Vector2 at : {Vector2{0, 80}, Vector2{0, -80}}) EXPECT_TRUE(Near(Pixel(at), {0, 0, 255})) << Show(Pixel(at));
  // Drops the content root and the entry, which point into a temporary directory that goes away
  // with this test.
  ContentLoader::Reset();
}

TEST_F(OffscreenDrawing, TextIsDrawnFromCachedGlyphs) {
  if (Display::fontFile().empty()) GTEST_SKIP() << "no CJK font installed (fonts-wqy-microhei)";
  auto o = SceneObject::Create("Label");
  auto* rt = o->AddComponent<RectTransform>();
  o->SetParent(canvas->sceneObject(), false);
  rt->SetSizeDelta({400, 80});
  auto* text = o->AddComponent<Text>();
  text->SetFontSize(40);
  text->SetAlignment(TextAlignment::MiddleCenter);
  text->SetColor(Color{1, 1, 1, 1});
  text->SetText("灵气<color=#FF0000>汇聚</color>");
  FrameDriver::Step(1.0f / 60.0f);
  // SetUp opened a new display, so the count holds this text alone: four different characters,
  // with the colour tag itself adding no glyph.
  const auto first = Display::stats().glyphsRasterised;
  EXPECT_EQ(first, 4u);
  // Ink of both colours inside the text's box.
  int white = 0, red = 0;
  // The loops cover just the label's box: 400 x 80 around the centre (270, 540) is x from 70 to
  // 470 and y from 500 to 580.
  for (int y = 500; y < 580; ++y)
    for (int x = 70; x < 470; ++x) {
      const Rgb c = At(x, y);
      // Only nearly full colours are counted. Edge pixels blended with the black background fall
      // into neither sum, so the limits below are low.
      white += c.r > 200 && c.g > 200 && c.b > 200;
      red += c.r > 200 && c.g < 60 && c.b < 60;
    }
  EXPECT_GT(white, 50);
  EXPECT_GT(red, 50);
  for (int i = 0; i < 5; ++i) FrameDriver::Step(1.0f / 60.0f);
  EXPECT_EQ(Display::stats().glyphsRasterised, first);  // unchanged text: nothing rasterised
  // The last two characters of the first text were red and are now white. That nothing new is
  // rasterised shows that a cached glyph serves for every colour.
  text->SetText("灵气汇聚灵气");
  FrameDriver::Step(1.0f / 60.0f);
  EXPECT_EQ(Display::stats().glyphsRasterised, first);  // the same characters
  text->SetText("修为");
  FrameDriver::Step(1.0f / 60.0f);
  EXPECT_EQ(Display::stats().glyphsRasterised, first + 2);
}

// A sprite of one colour stretched far past the screen (a dimming frame
// around a hole) is copied only where it shows, and blends as a small one.
TEST_F(OffscreenDrawing, AOneColourStretchFarPastTheScreenIsCopiedOnlyWhereItShows) {
  ZelTest::TempDir dir("one-colour");
  SDL_Surface* px = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
  // The sprite is plain white, so the tint alone decides the colour that is drawn.
  SDL_FillRect(px, nullptr, 0xFFFFFFFFu);
  const std::string file = dir / "white.png";
  ASSERT_EQ(IMG_SavePNG(px, file.c_str()), 0);
  SDL_FreeSurface(px);
  auto texture = std::make_shared<Texture2D>("white", 8, 8);
  texture->SetSourceFile(file);
  Box("Under", canvas->sceneObject(), {0, 0}, {540, 1080}, Color{0.8f, 0.2f, 0.1f, 1});
  const auto dim = [&](const char* name, Vector2 size) {
    auto o = SceneObject::Create(name);
    auto* rt = o->AddComponent<RectTransform>();
    o->SetParent(canvas->sceneObject(), false);
    rt->SetSizeDelta(size);
    auto* image = o->AddComponent<RawImage>();
    image->SetTexture(texture);
    // Over the box below, the blend is 0.6 of this tint and 0.4 of what lies under it. For red
    // that is 0.6 * 0.1 + 0.4 * 0.8 = 0.38, about 97, well away from the undimmed 204 the last
    // check compares with.
    image->SetColor(Color{0.1f, 0.1f, 0.3f, 0.6f});
    return o;
  };
  auto huge = dim("Huge", {6000, 6000});
  FrameDriver::Step(1.0f / 60.0f);
  const Rgb stretched = Pixel({0, 0});
  // The limit is two screens of 4-byte pixels, 4,665,600 bytes. A full copy of the stretched
  // sprite would need 6000 * 6000 * 4 = 144,000,000.
  EXPECT_LT(Display::stats().bakedBytes, 540u * 1080u * 4u * 2u);  // not 6000 x 6000 pixels
  // Hidden before the small one is added; otherwise the centre would be dimmed twice and the two
  // colours could not match.
  huge->SetActive(false);
  dim("Small", {100, 100});
  FrameDriver::Step(1.0f / 60.0f);
  const Rgb small = Pixel({0, 0});
  // Compared as text and so without tolerance: both sizes must blend to exactly the same colour.
  EXPECT_EQ(Show(stretched), Show(small));
  EXPECT_FALSE(Near(small, {204, 51, 25}, 20)) << "the dimming did not draw";
}

// The glyph pages start small and grow as glyphs fill them, then a new page
// begins: texts placed before draw the same from the grown pages, upright
// (copied from the pages in memory) and turned (drawn through SDL's texture
// of the page), as a fresh display draws them.
TEST_F(OffscreenDrawing, TextsDrawTheSameWhileTheGlyphPagesGrow) {
  if (Display::fontFile().empty()) GTEST_SKIP() << "no CJK font installed (fonts-wqy-microhei)";
  std::vector<Text*> labels;
  for (float angle : {0.0f, 30.0f}) {
    auto o = SceneObject::Create("Label");
    auto* rt = o->AddComponent<RectTransform>();
    o->SetParent(canvas->sceneObject(), false);
    // The upright label lies 380 above the centre and the turned one 380 below, so each has a half
    // of the screen to itself. The ink counts at the end depend on this.
    rt->SetAnchoredPosition({0, angle == 0.0f ? 380.0f : -380.0f});
    rt->SetSizeDelta({400, 80});
    rt->SetLocalEulerAngles({0, 0, angle});
    auto* text = o->AddComponent<Text>();
    text->SetFontSize(40);
    text->SetAlignment(TextAlignment::MiddleCenter);
    text->SetColor(Color{1, 1, 1, 1});
    text->SetText("灵气汇聚");
    labels.push_back(text);
  }
  FrameDriver::Step(1.0f / 60.0f);
  // Four hundred other characters, large: more than a page holds.
  auto filler = SceneObject::Create("Filler");
  filler->AddComponent<RectTransform>()->SetSizeDelta({1600, 1600});
  filler->SetParent(canvas->sceneObject(), false);
  auto* many = filler->AddComponent<Text>();
  many->SetFontSize(60);
  many->SetColor(Color{0.5f, 0.5f, 1, 1});
  std::string chars;
  // Builds the UTF-8 text by hand. All 400 code points lie between 0x800 and 0xFFFF and so take
  // three bytes each: 0x4E01 becomes E4 B8 81.
  for (char32_t cp = 0x4E01; cp < 0x4E01 + 400; ++cp) {
    chars += static_cast<char>(0xE0 | (cp >> 12));
    chars += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    chars += static_cast<char>(0x80 | (cp & 0x3F));
  }
  many->SetText(chars);
  FrameDriver::Step(1.0f / 60.0f);
  EXPECT_GE(Display::stats().glyphPages, 2);
  // The filler has done its work once the pages have grown. It must be gone before the comparison,
  // or its glyphs would fill the fresh display's pages too.
  filler->SetActive(false);
  // The new colour makes the labels be drawn again, now from pages that have grown since their
  // glyphs were placed.
  for (Text* label : labels) label->SetColor(Color{1, 0.8f, 0.2f, 1});
  FrameDriver::Step(1.0f / 60.0f);
  std::vector<std::uint32_t> grown, fresh;
  int w = 0, h = 0;
  ASSERT_TRUE(Display::ReadPixels(grown, w, h));
  // The same screen on a display of its own: its glyph pages hold only these.
  Display::Close();
  // Only the display was closed; the scene with both labels lives on and is drawn by the new one.
  // The size must match the first display's, or the pixels could not be compared one by one.
  DisplayOptions options;
  options.offscreen = true;
  options.width = 540;
  options.height = 1080;
  ASSERT_TRUE(Display::Open(options));
  FrameDriver::Step(1.0f / 60.0f);
  ASSERT_TRUE(Display::ReadPixels(fresh, w, h));
  ASSERT_EQ(grown.size(), fresh.size());
  int differ = 0, inkAbove = 0, inkBelow = 0;
  for (std::size_t i = 0; i < fresh.size(); ++i) {
    differ += grown[i] != fresh[i];
    // The first pixel, in a corner no label reaches, stands for the background. Any pixel whose
    // low 24 bits differ from it counts as ink, and its row, i / w, decides which label it belongs
    // to.
    const bool ink = (fresh[i] & 0xFFFFFFu) != (fresh[0] & 0xFFFFFFu);
    (static_cast<int>(i) / w < h / 2 ? inkAbove : inkBelow) += ink;
  }
  EXPECT_EQ(differ, 0);
  // Both labels drew: the upright one above, the turned one below.
  EXPECT_GT(inkAbove, 200);
  // Two blank screens would be equal as well, so the ink counts are what gives the comparison its
  // meaning.
  EXPECT_GT(inkBelow, 200);
}

// ---------------------------------------------------------------------------
// Sound through SDL's silent driver: clips with files are decoded and played,
// broken ones are reported and stay simulated.

TEST(SoundDevice, SourcesPlayClipsThatHaveFiles) {
  FrameDriver::Reset();
  // The variable has to be set before the device opens, because SDL picks its driver then. It is
  // removed right after, so that nothing later in the process inherits it.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  const bool open = AudioDevice::Open(&error);
  unsetenv("SDL_AUDIODRIVER");
  if (!open) GTEST_SKIP() << "no sound device: " << error;
  ZelTest::TempDir dir("sound-test");
  {
    // 0.2 s of 22 kHz mono 16-bit silence, and a file that is no sound.
    const std::uint32_t rate = 22050, bytes = rate / 5 * 2;
    // The lowest n bytes of v, least significant first, as WAV headers need them: le(22050, 4)
    // gives 22 56 00 00.
    auto le = [](std::uint32_t v, int n) {
      std::string s;
      for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
      return s;
    };
    // 22050 / 5 samples of two bytes make 8820 bytes of data, so the RIFF size is 36 + 8820 = 8856
    // and the byte rate 44100. The stream is a temporary, so the file is written and closed at the
    // end of the statement, before it is read.
    std::ofstream(dir / "tick.wav", std::ios::binary)
        << "RIFF" + le(36 + bytes, 4) + "WAVE" + "fmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(rate, 4) +
               le(rate * 2, 4) + le(2, 2) + le(16, 2) + "data" + le(bytes, 4) + std::string(bytes, '\0');
    std::ofstream(dir / "broken.ogg", std::ios::binary) << "not a sound";
  }
  auto o = SceneObject::Create("Speaker");
  auto* source = o->AddComponent<AudioSource>();
  source->SetPlayOnAwake(false);
  auto tick = std::make_shared<AudioClip>("tick", 0.2f);
  tick->SetSourceFile(dir / "tick.wav");
  source->SetClip(tick);
  source->SetVolume(0.3f);
  source->Play();
  auto broken = std::make_shared<AudioClip>("broken", 0.5f);
  broken->SetSourceFile(dir / "broken.ogg");
  source->PlayOneShot(broken);
  source->PlayOneShot(tick);  // decoded once
  // No frame has been stepped yet, so clips are loaded, or found broken, during the play calls.
  // Tick was played twice and counts once.
  EXPECT_EQ(AudioDevice::loadedClips(), 1);
  EXPECT_EQ(AudioDevice::failedClips(), 1);
  // Half of the clip's 0.2 s, so the source must still be playing.
  FrameDriver::Step(0.1f);
  EXPECT_TRUE(source->isPlaying());  // the simulation holds either way
  source->SetMute(true);
  source->Stop();
  AudioDevice::Close();
  EXPECT_FALSE(AudioDevice::isOpen());
  FrameDriver::Reset();
}

// ---------------------------------------------------------------------------
// A real window with the sample view.

class SampleWindow : public ::testing::Test {
 protected:
  // All tests of this suite share one window and one running app, so what a test leaves behind is
  // seen by the next. The screenshot test needs the view open and comes before the one that closes
  // it. A window that does not open is only noted here; SetUp then skips each test.
  static void SetUpTestSuite() {
    FrameDriver::Reset();
    DisplayOptions options;
    options.width = 540;
    options.height = 1080;
    options.title = "window test";
    opened = Display::Open(options, &error);
    if (!opened) return;
    Game::App::LocateContent();
    Game::App::Boot();
    sampleOpen = Game::App::OpenSampleView();
    // Thirty steps make half a second of game time.
    for (int i = 0; i < 30; ++i) FrameDriver::Step(1.0f / 60.0f);  // the opening animation ends
  }
  static void TearDownTestSuite() {
    Display::Close();
    FrameDriver::Reset();
  }
  void SetUp() override {
    if (!opened) GTEST_SKIP() << "no X server to open a window on (" << error << "); run under xvfb-run";
    ASSERT_TRUE(sampleOpen);
  }
  // The window pixel rect of an object (origin top-left).
  static SDL_Rect WindowRect(const std::string& path) {
    // A path that is not found gives an empty rect, which the callers' checks on size or ink then
    // report. A path that is found must name an object with a RectTransform below a Canvas, as
    // both are used unchecked.
    SceneObject* o = SceneObject::Find(path);
    if (o == nullptr) return SDL_Rect{0, 0, 0, 0};
    auto* rt = dynamic_cast<RectTransform*>(o->transform());
    const Camera* camera = o->GetComponentInParent<Canvas>()->rootCanvas()->eventCamera();
    // The bounds start inside out, so the first corner replaces all four. Taking the extremes of
    // the corners also gives the enclosing box of a turned object.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Vector3& c : rt->GetWorldCorners()) {
      const Vector2 s = RectTransformUtility::WorldToScreenPoint(camera, c);
      x0 = std::min(x0, s.x), x1 = std::max(x1, s.x), y0 = std::min(y0, s.y), y1 = std::max(y1, s.y);
    }
    const int h = Screen::height();
    // Screen points count y upwards and the window counts it downwards, so the top edge comes from
    // the largest y: with h = 1080, y from 900 to 1000 becomes a rect at 80 with height 100.
    return SDL_Rect{static_cast<int>(x0), h - static_cast<int>(y1), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
  }
  // Static because gtest builds a new fixture object for each test, while the window is opened
  // once for the suite.
  static inline bool opened = false, sampleOpen = false;
  static inline std::string error;
  const std::string view = "UIManager/UIRoot/SafeArea/SampleView/Panel";
};

TEST_F(SampleWindow, TheScreenshotShowsThePanelAndItsTitle) {
  ZelTest::TempDir dir("window-test");
  const std::string file = dir / "sample.png";
  std::string why;
  ASSERT_TRUE(Display::SaveScreenshot(file, &why)) << why;
  ASSERT_GT(std::filesystem::file_size(file), 1000u);
  SDL_Surface* shot = IMG_Load(file.c_str());
  ASSERT_NE(shot, nullptr) << IMG_GetError();
  EXPECT_EQ(shot->w, 540);
  EXPECT_EQ(shot->h, 1080);
  // The file is checked for its size only; the colours below are read from the display itself.
  SDL_FreeSurface(shot);

  const SDL_Rect panel = WindowRect(view);
  ASSERT_GT(panel.w, 100);
  const Rgb centre = At(panel.x + panel.w / 2, panel.y + panel.h / 2);
  EXPECT_TRUE(Near(centre, {0xF2, 0xE6, 0xCC}, 4)) << Show(centre);

  const SDL_Rect title = WindowRect(view + "/Title");
  int ink = 0;
  // Counts the pixels close to the title's colour. The tolerance is wider than the default 6, so
  // slightly blended stroke pixels count too.
  for (int y = title.y; y < title.y + title.h; ++y)
    for (int x = title.x; x < title.x + title.w; ++x) ink += Near(At(x, y), {0x3C, 0x2A, 0x1E}, 24);
  EXPECT_GT(ink, 40) << "no title text in " << title.x << "," << title.y << " " << title.w << "x" << title.h;
  EXPECT_EQ(Display::stats().renderer, "software");
}

TEST_F(SampleWindow, AClickOnTheCloseButtonClosesTheView) {
  const SDL_Rect close = WindowRect(view + "/Close");
  ASSERT_GT(close.w, 10);
  SDL_Event ev{};
  ev.type = SDL_MOUSEBUTTONDOWN;
  ev.button.button = SDL_BUTTON_LEFT;
  ev.button.state = SDL_PRESSED;
  ev.button.x = close.x + close.w / 2;
  ev.button.y = close.y + close.h / 2;
  // SDL_PushEvent returns 1 when the event was queued, 0 when it was filtered out and a negative
  // number on an error. Press and release are both queued before the next frame is stepped.
  ASSERT_EQ(SDL_PushEvent(&ev), 1);
  ev.type = SDL_MOUSEBUTTONUP;
  ev.button.state = SDL_RELEASED;
  ASSERT_EQ(SDL_PushEvent(&ev), 1);
  auto* ui = ZEL::Core::UI::UIManager::Instance();
  // The view may take some frames to close, so up to 120 are allowed before the test fails.
  EXPECT_TRUE(Game::App::StepUntil([&] { return ui->GetViews<Game::App::SampleView>() == nullptr; }, 120));
}

TEST_F(SampleWindow, TypedTextAndTheClipboardReachTheSelectedField) {
  // A field of its own on an overlay canvas above the view.
  auto root = SceneObject::Create("FieldCanvas");
  root->AddComponent<RectTransform>();
  root->AddComponent<Canvas>()->SetSortingOrder(50);
  root->AddComponent<GraphicRaycaster>();
  auto o = SceneObject::Create("Field");
  auto* rt = o->AddComponent<RectTransform>();
  o->SetParent(root.get(), false);
  rt->SetSizeDelta({300, 60});
  o->AddComponent<Image>();
  auto* field = o->AddComponent<InputField>();
  FrameDriver::Step(1.0f / 60.0f);
  // The centre of the 540 x 1080 window, where the 300 x 60 field lies. The typed text reaches the
  // field only if this tap gives it the focus.
  EventSystem::Tap(Vector2{270, 540});
  ASSERT_TRUE(field->isFocused());
  SDL_Event ev{};
  ev.type = SDL_TEXTINPUT;
  SDL_strlcpy(ev.text.text, "灵气", sizeof ev.text.text);
  ASSERT_EQ(SDL_PushEvent(&ev), 1);
  // Queues a key press alone; no release follows.
  const auto key = [](SDL_Keycode sym, Uint16 mod) {
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.state = SDL_PRESSED;
    k.key.keysym.sym = sym;
    k.key.keysym.mod = mod;
    SDL_PushEvent(&k);
  };
  key(SDLK_a, KMOD_LCTRL);
  key(SDLK_c, KMOD_LCTRL);
  // Takes the caret to the end and drops the selection. Without it the paste would replace the
  // selected text with itself, and the field would hold the two characters once instead of twice.
  key(SDLK_END, KMOD_NONE);
  key(SDLK_v, KMOD_LCTRL);
  FrameDriver::Step(1.0f / 60.0f);
  EXPECT_EQ(field->text(), "灵气灵气");
  EXPECT_EQ(Clipboard::GetText(), "灵气");
  // The suite's scene lives on after this test, so the field's canvas must not stay above the
  // view.
  Object::DestroyImmediate(root.get());
}

TEST_F(SampleWindow, AResizedWindowResizesTheScreenAndTheCanvas) {
  // The lookup rests on SDL numbering its windows from 1.
  SDL_Window* window = SDL_GetWindowFromID(1);  // the process's only window
  ASSERT_NE(window, nullptr);
  SDL_SetWindowSize(window, 900, 600);
  // The new size comes back from the X server as an event, so frames are stepped until it arrives.
  // A server that does not grant the size makes the test skip, not fail.
  const bool resized = Game::App::StepUntil([] { return Screen::width() == 900 && Screen::height() == 600; }, 120);
  if (!resized) GTEST_SKIP() << "the X server kept the window's size";
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 900, 600}));
  // The view manager's scaler fits the 1080 x 2160 reference into the window.
  auto* root = SceneObject::Find("UIManager/UIRoot");
  ASSERT_NE(root, nullptr);
  auto* canvas = root->GetComponent<Canvas>();
  // The smaller of the two ratios counts: 900 / 1080 is about 0.83 and 600 / 2160 about 0.28, so
  // the height decides.
  EXPECT_NEAR(canvas->scaleFactor(), 600.0f / 2160.0f, 1e-4f);
  // Gives the shared window its first size back, as the positions used in this suite are meant for
  // 540 x 1080.
  SDL_SetWindowSize(window, 540, 1080);
  Game::App::StepUntil([] { return Screen::width() == 540; }, 120);
}

}  // namespace
