/*
 * Checks conversions between float colours, packed 32-bit values and HTML texts, plus the setters
 * that replace one channel. Packing and HTML writing both clamp channels to 0..1 but round
 * differently, so the same grey gives different bytes. Text that cannot be parsed yields a
 * fallback colour, magenta unless the caller passes another.
 */
#include "framework/extensions/ColorExtension.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "framework/extensions/Color32Extension.h"
#include "framework/extensions/UIntExtension.h"

using namespace ZEL::Core::Extensions;
using Engine::Color;

namespace {

// Compares channel by channel with a small float tolerance, since values such as 128 / 255 have no
// exact float form. The context names the failing case.
void ExpectColor(Color actual, Color expected, const std::string& context) {
  EXPECT_FLOAT_EQ(actual.r, expected.r) << context;
  EXPECT_FLOAT_EQ(actual.g, expected.g) << context;
  EXPECT_FLOAT_EQ(actual.b, expected.b) << context;
  EXPECT_FLOAT_EQ(actual.a, expected.a) << context;
}

}  // namespace

TEST(ColorExtension, PacksAndUnpacks) {
  // Red sits in the highest byte and alpha in the lowest, so 0x80 becomes an alpha of 128 / 255.
  ExpectColor(UIntExtension::ToColor(0xFF000080u), {1, 0, 0, 128 / 255.0f}, "FF000080");
  EXPECT_EQ(ColorExtension::ToHex({1, 0, 0, 1}), 0xFF0000FFu);
  ExpectColor(UIntExtension::ToColor(ColorExtension::ToHex({1, 0, 0, 1})), {1, 0, 0, 1}, "round trip");

  // Packing cuts off the fraction after scaling by 255. A NaN channel ends up as 0, as the last
  // row shows for red.
  struct Case {
    Color color;
    std::uint32_t packed;
  } cases[] = {
      {{0.5f, 0.5f, 0.5f, 1}, 0x7F7F7FFFu},  // 127.5 drops to 127
      {{0, 0, 0, 0}, 0x00000000u},
      // Out-of-range channels are clamped, never spilled into the next byte.
      {{1.5f, -0.2f, 0, 1}, 0xFF0000FFu},
      {{2, 2, 2, 2}, 0xFFFFFFFFu},
      {{0, -1, 0, 0}, 0x00000000u},
      {{0, 0, 0, -5}, 0x00000000u},
      {{std::nanf(""), 1, 0, 1}, 0x00FF00FFu},
  };
  for (const auto& c : cases) EXPECT_EQ(ColorExtension::ToHex(c.color), c.packed) << Engine::ToString(c.color);
}

TEST(ColorExtension, HtmlTexts) {
  EXPECT_EQ(ColorExtension::ToHtmlStringRGB({0.5f, 0.5f, 0.5f, 1}), "808080");  // halves to even: 128
  // An alpha of 0.2 scales to 51, which is 33 in hex. Red and green come first, and alpha is the
  // last pair.
  EXPECT_EQ(ColorExtension::ToHtmlStringRGBA({1, 0, 0.5f, 0.2f}), "FF008033");
  EXPECT_EQ(ColorExtension::ToHtmlStringRGB({2, -1, 0, 1}), "FF0000");

  // Hex digits may be in either case, but the leading # is required. The three-digit form doubles
  // each digit, so #abc reads as AABBCC, and a missing alpha means 1.
  struct Case {
    const char* text;
    Color expected;
  } cases[] = {
      {"#FFFFFF", {1, 1, 1, 1}},
      {"#ff000080", {1, 0, 0, 128 / 255.0f}},
      {"#00Ff00", {0, 1, 0, 1}},
      {"#abc", {0xAA / 255.0f, 0xBB / 255.0f, 0xCC / 255.0f, 1}},
      // Not a colour: magenta.
      {"FFFFFF", {1, 0, 1, 1}},
      {"#12345", {1, 0, 1, 1}},
      {"#GGGGGG", {1, 0, 1, 1}},
      {"", {1, 0, 1, 1}},
  };
  for (const auto& c : cases) {
    ExpectColor(ColorExtension::ToColor(c.text), c.expected, c.text);
    ExpectColor(ColorExtension::HtmlStringToColor(c.text), c.expected, c.text);
  }
  const Color fallback{0.1f, 0.2f, 0.3f, 0.4f};
  ExpectColor(ColorExtension::ToColor("no colour", fallback), fallback, "fallback");
  // Alpha must be 1 here, not the 0.4 of the fallback: a successful parse takes nothing from it.
  ExpectColor(ColorExtension::ToColor("#000000", fallback), {0, 0, 0, 1}, "parsed, not fallback");
}

TEST(ColorExtension, SettersReplaceOneChannel) {
  ExpectColor(ColorExtension::SetRed({0, 0, 0, 1}, 2.0f), {2, 0, 0, 1}, "red unclamped");
  ExpectColor(ColorExtension::SetAlpha({1, 1, 1, 1}, 0.5f), {1, 1, 1, 0.5f}, "alpha");
  // The setter returns a changed copy, and the other three bytes keep their values.
  const Engine::Color32 c = Color32Extension::SetGreen(Engine::Color32{1, 2, 3, 4}, 200);
  EXPECT_EQ(c, (Engine::Color32{1, 200, 3, 4}));
  EXPECT_EQ(Color32Extension::SetAlpha(c, 9).a, 9);
}
