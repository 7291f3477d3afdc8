// The placeholder art read back as pictures, where its look matters to the
// screens: a tab carries its caption as a text laid over its middle, so
// nothing drawn there may cross it (a glyph's stroke through "全部" reads as
// "至部"); and the plain white that the templates tint for their opaque
// panels and pages is opaque in every pixel.
#include <gtest/gtest.h>

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct Picture {
  SDL_Surface* surface = nullptr;
  ~Picture() {
    if (surface != nullptr) SDL_FreeSurface(surface);
  }
  // The pixel at (x, y) from the top-left corner, as 0xAARRGGBB.
  std::uint32_t At(int x, int y) const {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                             y * surface->pitch);
    return row[x];
  }
};

int Channel(std::uint32_t p, int shift) { return static_cast<int>((p >> shift) & 255); }

int Distance(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int shift : {0, 8, 16, 24}) d = std::max(d, std::abs(Channel(a, shift) - Channel(b, shift)));
  return d;
}

// The common atlas: its sprite list and its picture as 0xAARRGGBB pixels.
class ArtLooks : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path content = CONTENT_DIR;
    std::ifstream in(content / "atlases" / "CommonAtlas.json");
    ASSERT_TRUE(in) << "no CommonAtlas";
    atlas = Json::parse(in, nullptr, false);
    ASSERT_TRUE(atlas.is_object());
    png.surface = IMG_Load((content / atlas.value("image", "")).string().c_str());
    ASSERT_NE(png.surface, nullptr) << IMG_GetError();
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(png.surface, SDL_PIXELFORMAT_ARGB8888, 0);
    ASSERT_NE(argb, nullptr);
    SDL_FreeSurface(png.surface);
    png.surface = argb;
  }

  Json atlas;
  Picture png;
};

TEST_F(ArtLooks, TabsAreBlankWhereTheirCaptionsLie) {
  const int height = png.surface->h;

  int tabs = 0;
  for (const Json& s : atlas.value("sprites", Json::array())) {
    const std::string name = s.value("name", "");
    if (name.rfind("Tab", 0) != 0) continue;
    ++tabs;
    SCOPED_TRACE(name);
    const int w = s.value("width", 0), h = s.value("height", 0);
    const int left = s.value("x", 0), top = height - s.value("y", 0) - h;  // rects count from the bottom-left
    // The caption's place: the middle of the tab, clear of its rim.
    const int x0 = left + w / 5, x1 = left + w - w / 5, y0 = top + h / 4, y1 = top + h - h / 4;
    int worst = 0;
    for (int y = y0; y < y1; ++y) {
      const std::uint32_t first = png.At(x0, y);
      for (int x = x0; x < x1; ++x) worst = std::max(worst, Distance(png.At(x, y), first));
    }
    // Each row of the middle is one colour (a vertical gradient at most).
    EXPECT_LE(worst, 8) << "something is drawn across the caption's place";
  }
  EXPECT_EQ(tabs, 2) << "TabSelected_1 and TabUnSelected_1";
}

TEST_F(ArtLooks, ThePlainWhiteIsOpaqueThroughout) {
  // Pages tint it to their colour: a half-covered white let the screen
  // under a full-screen page show through it.
  int found = 0;
  for (const Json& s : atlas.value("sprites", Json::array())) {
    if (s.value("name", "") != "White") continue;
    ++found;
    const int w = s.value("width", 0), h = s.value("height", 0);
    const int left = s.value("x", 0), top = png.surface->h - s.value("y", 0) - h;  // rects count from the bottom-left
    int off = 0;
    for (int y = top; y < top + h; ++y)
      for (int x = left; x < left + w; ++x) off += png.At(x, y) != 0xFFFFFFFFu ? 1 : 0;
    EXPECT_EQ(off, 0) << "pixels of White that are not opaque white, of " << w * h;
  }
  EXPECT_EQ(found, 1) << "CommonAtlas/White";
}

}  // namespace
