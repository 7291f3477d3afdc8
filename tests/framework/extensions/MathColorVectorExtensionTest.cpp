/*
 * Checks numeric, colour, vector and random helpers, largely through tables of inputs and expected
 * results. Colours travel between float channels, packed integers with red in the highest byte and
 * alpha in the lowest, and HTML text. The setters hand back a changed value of the type they were
 * given. The random tests either compare generators with equal seeds or count outcomes over many
 * draws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <type_traits>

#include "framework/extensions/Color32Extension.h"
#include "framework/extensions/ColorExtension.h"
#include "framework/extensions/MathExtension.h"
#include "framework/extensions/RandomExtension.h"
#include "framework/extensions/UIntExtension.h"
#include "framework/extensions/Vector2Extension.h"
#include "framework/extensions/Vector3Extension.h"

using namespace ZEL::Core::Extensions;
using Engine::Color;

namespace {

// Allows a few units in the last place, since channels such as 128 / 255 are not exact in binary;
// the context names the failing row.
void ExpectColor(Color actual, Color expected, const std::string& context) {
  EXPECT_FLOAT_EQ(actual.r, expected.r) << context;
  EXPECT_FLOAT_EQ(actual.g, expected.g) << context;
  EXPECT_FLOAT_EQ(actual.b, expected.b) << context;
  EXPECT_FLOAT_EQ(actual.a, expected.a) << context;
}

}  // namespace

TEST(MathExtension, ComplementAcceptsOnlyZeroToOne) {
  struct Case {
    float value;
    float expected;
  } cases[] = {{0.25f, 0.75f}, {0.0f, 1.0f}, {1.0f, 0.0f}};
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(MathExtension::Complement(c.value), c.expected) << c.value;
    EXPECT_DOUBLE_EQ(MathExtension::Complement(static_cast<double>(c.value)), c.expected) << c.value;
  }
  for (const float bad : {1.5f, -0.01f, std::numeric_limits<float>::infinity()}) {
    try {
      MathExtension::Complement(bad);
      ADD_FAILURE() << "no error for " << bad;
    } catch (const ArgumentOutOfRangeError& e) {
      EXPECT_EQ(e.ParamName(), "value");
      EXPECT_EQ(e.Message(), "Expects value between in range 0 to 1.");
    }
  }
  EXPECT_TRUE(std::isnan(MathExtension::Complement(std::nanf(""))));
}

TEST(MathExtension, RangesAndInterpolation) {
  EXPECT_TRUE(MathExtension::InRange(5, 5, 5));
  EXPECT_FALSE(MathExtension::InRange(4, 5, 6));
  EXPECT_FALSE(MathExtension::InRange(7, 5, 6));
  // 5 is halfway through 0..10 and lands halfway through 100..200; for 20 the fraction is 2,
  // giving 100 + 2 * 100 = 300.
  EXPECT_FLOAT_EQ(MathExtension::Map(5, 0, 10, 100, 200), 150.0f);
  EXPECT_FLOAT_EQ(MathExtension::Map(20, 0, 10, 100, 200), 300.0f);  // not clamped
  EXPECT_FLOAT_EQ(MathExtension::Normalize(15, 10, 20), 0.5f);
  EXPECT_TRUE(std::isinf(MathExtension::Normalize(1, 2, 2)));
  EXPECT_DOUBLE_EQ(MathExtension::Lerp(10, 20, 1.5f), 25.0);  // not clamped
  EXPECT_EQ(MathExtension::Inverse(INT_MIN), INT_MIN);
  EXPECT_EQ(MathExtension::Inverse(7), -7);
  EXPECT_FLOAT_EQ(MathExtension::Inverse(2.5f), -2.5f);
}

TEST(ColorExtension, PacksAndUnpacks) {
  // The bytes are read from the top as red, green, blue and alpha, so 0x80 at the end becomes an
  // alpha of 128 / 255.
  ExpectColor(UIntExtension::ToColor(0xFF000080u), {1, 0, 0, 128 / 255.0f}, "FF000080");
  EXPECT_EQ(ColorExtension::ToHex({1, 0, 0, 1}), 0xFF0000FFu);
  ExpectColor(UIntExtension::ToColor(ColorExtension::ToHex({1, 0, 0, 1})), {1, 0, 0, 1}, "round trip");

  // Channels are scaled by 255 and cut, not rounded; 1.5 becomes 255, -0.2 becomes 0 and a NaN
  // channel also packs as 0.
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
  EXPECT_EQ(ColorExtension::ToHtmlStringRGBA({1, 0, 0.5f, 0.2f}), "FF008033");
  EXPECT_EQ(ColorExtension::ToHtmlStringRGB({2, -1, 0, 1}), "FF0000");

  // Three digits are doubled, so #abc means AABBCC, and text without alpha digits gets an alpha of
  // 1. A missing hash, five digits, non-hex letters and empty text all end in the fallback, which
  // is magenta unless the caller passes one.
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
  ExpectColor(ColorExtension::ToColor("#000000", fallback), {0, 0, 0, 1}, "parsed, not fallback");
}

TEST(ColorExtension, SettersReplaceOneChannel) {
  ExpectColor(ColorExtension::SetRed({0, 0, 0, 1}, 2.0f), {2, 0, 0, 1}, "red unclamped");
  ExpectColor(ColorExtension::SetAlpha({1, 1, 1, 1}, 0.5f), {1, 1, 1, 0.5f}, "alpha");
  const Engine::Color32 c = Color32Extension::SetGreen(Engine::Color32{1, 2, 3, 4}, 200);
  EXPECT_EQ(c, (Engine::Color32{1, 200, 3, 4}));
  EXPECT_EQ(Color32Extension::SetAlpha(c, 9).a, 9);
}

TEST(VectorExtension, SettersRotationFlatten) {
  const auto vi = Vector2Extension::SetX(Engine::Vector2Int{1, 2}, 5);
  // Integer vectors stay integer instead of being converted to the float type.
  static_assert(std::is_same_v<decltype(vi), const Engine::Vector2Int>);
  EXPECT_EQ(vi, (Engine::Vector2Int{5, 2}));
  EXPECT_EQ(Vector2Extension::SetY(Engine::Vector2{1, 2}, 0.5f), (Engine::Vector2{1, 0.5f}));
  EXPECT_EQ(Vector3Extension::SetZ(Engine::Vector3Int{1, 2, 3}, 9), (Engine::Vector3Int{1, 2, 9}));
  EXPECT_EQ(Vector3Extension::SetX(Engine::Vector3{1, 2, 3}, 9.5f), (Engine::Vector3{9.5f, 2, 3}));

  // Positive degrees turn counter-clockwise: (1, 0) by 90 gives (cos 90, sin 90) = (0, 1). The
  // tolerance absorbs the float rounding of the angle.
  const Engine::Vector2 r = Vector2Extension::Rotate({1, 0}, 90);
  EXPECT_NEAR(r.x, 0.0f, 1e-6f);
  EXPECT_NEAR(r.y, 1.0f, 1e-6f);
  const Engine::Vector2 back = Vector2Extension::Rotate({0, 1}, -90);
  EXPECT_NEAR(back.x, 1.0f, 1e-6f);

  // The flags name the axes that are set to zero, so X | Z leaves only y.
  EXPECT_EQ(Vector3Extension::Flatten({1, 2, 3}, Vector3Axis::X | Vector3Axis::Z), (Engine::Vector3{0, 2, 0}));
  EXPECT_EQ(Vector3Extension::Flatten({1, 2, 3}, Vector3Axis::Y), (Engine::Vector3{1, 0, 3}));

  // Both borders count as inside, and each failing row breaks just one of the four limits.
  struct Case {
    Engine::Vector2 v;
    bool within;
  } cases[] = {{{1, 1}, true}, {{0, 0}, true}, {{0.5f, 0.5f}, true}, {{1.01f, 0.5f}, false},
               {{0.5f, 1.01f}, false}, {{-0.01f, 0.5f}, false}, {{0.5f, -0.01f}, false}};
  for (const auto& c : cases) EXPECT_EQ(Vector2Extension::IsWithin01(c.v), c.within) << c.v;
}

TEST(RandomExtension, ShuffledArrayIsAnUnbiasedPermutation) {
  EXPECT_TRUE(RandomExtension::ShuffledArray(0).empty());
  EXPECT_EQ(RandomExtension::ShuffledArray(1), std::vector<int>{0});
  EXPECT_THROW(RandomExtension::ShuffledArray(-1), std::overflow_error);

  Engine::RandomGenerator rng(12345);
  std::vector<int> sorted = RandomExtension::ShuffledArray(50, rng);
  // Once sorted, the 50 values have to read 0 to 49, which shows that none is missing or repeated.
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> expected(50);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(sorted, expected);

  // Every order of three elements is about equally likely. (A shuffle that
  // only draws partners for the first half of the positions reaches just
  // three of the six orders.)
  std::map<std::vector<int>, int> seen;
  // Six orders share 60000 draws, so 10000 are expected for each, with 1000 allowed either way.
  const int draws = 60000;
  for (int i = 0; i < draws; ++i) ++seen[RandomExtension::ShuffledArray(3, rng)];
  ASSERT_EQ(seen.size(), 6u);
  for (const auto& [order, count] : seen) EXPECT_NEAR(count, draws / 6, draws / 60) << order[0] << order[1] << order[2];
  // The first element is uniform over all values for a longer array too.
  std::vector<int> first(8);
  for (int i = 0; i < 16000; ++i) ++first[static_cast<std::size_t>(RandomExtension::ShuffledArray(8, rng)[0])];
  for (const int count : first) EXPECT_NEAR(count, 2000, 250);
}

TEST(RandomExtension, GlobalGeneratorIsRepeatable) {
  Engine::Random::InitState(99);
  const std::vector<int> a = RandomExtension::ShuffledArray(20);
  Engine::Random::InitState(99);
  EXPECT_EQ(RandomExtension::ShuffledArray(20), a);
  // A separate generator with the same seed gives the same array, so the overload without a
  // generator draws from the global one in the same way.
  Engine::RandomGenerator same(99);
  EXPECT_EQ(RandomExtension::ShuffledArray(20, same), a);
}
