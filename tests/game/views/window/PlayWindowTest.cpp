// The play screen in a real window (under a virtual X server; skipped with
// a message where none can start): mid-life, the lines of the story and
// the eight attribute places are drawn. With QX_PLAY_SCREENSHOT set the
// screenshot is also written there, for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/Engine.h"
#include "platform/render/Display.h"
#include "platform/ui/RectTransformUtility.h"
#include "tests/game/views/play/PlayScreenFixture.h"
#include "tests/support/TempDir.h"

namespace {

using namespace Engine;

struct Rgb {
  int r, g, b;
};

Rgb At(int x, int y) {
  const std::uint32_t p = Display::PixelAt(x, y);
  return Rgb{static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255)};
}

bool Near(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// The window pixel rect of an element (origin top-left).
struct Box {
  int x = 0, y = 0, w = 0, h = 0;
};
Box WindowRect(const Transform* t) {
  auto* rt = dynamic_cast<const RectTransform*>(t);
  if (rt == nullptr) return {};
  const Camera* camera = t->sceneObject()->GetComponentInParent<Canvas>()->rootCanvas()->eventCamera();
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const Vector3& c : rt->GetWorldCorners()) {
    const Vector2 s = RectTransformUtility::WorldToScreenPoint(camera, c);
    x0 = std::min(x0, s.x), x1 = std::max(x1, s.x), y0 = std::min(y0, s.y), y1 = std::max(y1, s.y);
  }
  return Box{static_cast<int>(x0), Screen::height() - static_cast<int>(y1), static_cast<int>(x1 - x0),
             static_cast<int>(y1 - y0)};
}

// Pixels of the box near the colour.
int Ink(const Box& b, Rgb colour, int tolerance = 40) {
  int ink = 0;
  for (int y = std::max(b.y, 0); y < std::min(b.y + b.h, Screen::height()); ++y)
    for (int x = std::max(b.x, 0); x < std::min(b.x + b.w, Screen::width()); ++x) ink += Near(At(x, y), colour, tolerance);
  return ink;
}

// Pixels of the box in the light paper tone of the story cards.
int Paper(const Box& b) {
  int ink = 0;
  for (int y = std::max(b.y, 0); y < std::min(b.y + b.h, Screen::height()); ++y)
    for (int x = std::max(b.x, 0); x < std::min(b.x + b.w, Screen::width()); ++x) {
      const Rgb c = At(x, y);
      ink += c.r > 200 && c.g > 190 && c.b > 160;
    }
  return ink;
}

class PlayWindowTest : public PlayTest::PlayScreenFixture {
 protected:
  void SetUp() override {
    PlayScreenFixture::SetUp();
    DisplayOptions options;
    options.width = 540;
    options.height = 1080;
    options.title = "play screen";
    opened = Display::Open(options, &error);
    if (!opened) GTEST_SKIP() << "no X server to open a window on (" << error << "); run under xvfb-run";
  }
  void TearDown() override {
    if (opened) Display::Close();
    PlayScreenFixture::TearDown();
  }
  bool opened = false;
  std::string error;
};

TEST_F(PlayWindowTest, MidLifeTheLinesAndTheEightAttributePlacesAreDrawn) {
  OpenScreen();
  for (int i = 0; i < 6; ++i) Turn();
  Frames(20);
  ZelTest::TempDir dir("play-window");
  std::string why;
  ASSERT_TRUE(Display::SaveScreenshot(dir / "play.png", &why)) << why;
  if (const char* keep = std::getenv("QX_PLAY_SCREENSHOT")) Display::SaveScreenshot(keep, &why);
  EXPECT_EQ(Display::stats().renderer, "software");

  auto& c = Elements();
  // Seven lines, each on its paper-coloured card.
  int cards = 0;
  Engine::Transform* content = c.transContentPlot.Get();
  for (int i = 0; i < content->childCount(); ++i) {
    Engine::Transform* line = content->GetChild(i);
    if (!line->sceneObject()->activeSelf()) continue;
    const Box b = WindowRect(line);
    if (b.y + b.h <= 0 || b.y >= Screen::height()) continue;  // scrolled out of sight
    cards += Paper(b) > b.w * b.h / 3;
  }
  EXPECT_GE(cards, 4);
  const bool font = !Display::fontFile().empty();
  if (font) {
    // The newest line's text is drawn in its ink.
    Engine::Transform* top = content->GetChild(0);
    const Box text = WindowRect(top->Find("Content"));
    EXPECT_GT(Ink(text, {0x3C, 0x2A, 0x1E}), 30);
  }
  // Each attribute place: its panel, and its name and value when a font is there.
  ASSERT_EQ(c.textAttrs.size(), 8u);
  for (std::size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const Box place = WindowRect(c.textAttrs[i]->transform()->parent());
    ASSERT_GT(place.w, 40);
    EXPECT_GT(Ink(place, {0x2B, 0x24, 0x33}, 16), place.w * place.h / 4);
    if (font) {
      EXPECT_GT(Ink(WindowRect(c.textAttrs[i]->transform()), {0xFF, 0xFF, 0xFF}, 60), 10);
      // Names only of the attributes the configuration has.
      if (!c.textAttrNames[i]->text().empty()) {
        EXPECT_GT(Ink(WindowRect(c.textAttrNames[i]->transform()), {0xCF, 0xB9, 0x95}, 40), 10);
      }
    }
  }
}

}  // namespace
