#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/text/Text.h"
#include "platform/text/TextGenerator.h"

using namespace Engine;

namespace {

// Size 20: half-width characters advance 10, full-width 20, lines are 24 high
// and the baseline lies 18 below a line's top.
TextGenerationSettings Settings(float width = 200, float height = 100) {
  TextGenerationSettings s;
  s.fontSize = 20;
  s.generationExtents = {width, height};
  s.pivot = {0.0f, 1.0f};  // origin at the top left: x grows right, y down is negative
  return s;
}

// True when quad q is four equal vertices.
bool IsEmpty(const TextGenerator& g, int q) {
  const auto& v = g.verts();
  return v[4 * q].position == v[4 * q + 1].position && v[4 * q].position == v[4 * q + 2].position &&
         v[4 * q].position == v[4 * q + 3].position;
}

}  // namespace

TEST(TextGenerator, PreferredWidthOfMixedChineseAndAsciiWithTags) {
  TextGenerator g;
  TextGenerationSettings s = Settings();
  const std::string text = "修仙<color=red>abc</color><size=40>道</size> x";
  // 修仙 40 + abc 30 + 道 at 40: 40 + " x" 20
  EXPECT_FLOAT_EQ(g.GetPreferredWidth(text, s), 130);
  s.richText = false;  // the 35 characters of the tags count too, and 道 is 20
  EXPECT_FLOAT_EQ(g.GetPreferredWidth(text, s), 460);

  s.richText = true;
  // the widest hard line; the second line takes the height of its size 40
  EXPECT_FLOAT_EQ(g.GetPreferredWidth("ab\n<size=40>宗门</size>", s), 80);
  EXPECT_FLOAT_EQ(g.GetPreferredHeight("ab\n<size=40>宗门</size>", s), 24 + 48);
  EXPECT_FLOAT_EQ(g.GetPreferredHeight("", s), 0);
  EXPECT_FLOAT_EQ(g.GetPreferredHeight("ab\n", s), 48);  // a final line feed opens an empty line
  // with the quad: 修 20 + a box as wide as 2 x 30
  EXPECT_FLOAT_EQ(g.GetPreferredWidth("修<quad name=a size=30 width=2/>", s), 80);

  // preferred height wraps at the settings' width: 10 characters of 20 in 90
  // make lines of 4, 4 and 2
  s.generationExtents = {90, 0};
  EXPECT_FLOAT_EQ(g.GetPreferredHeight("一二三四五六七八九十", s), 3 * 24);
  s.lineSpacing = 1.5f;
  EXPECT_FLOAT_EQ(g.GetPreferredHeight("一二三四五六七八九十", s), 3 * 36);
  s.horizontalOverflow = HorizontalOverflow::Overflow;
  EXPECT_FLOAT_EQ(g.GetPreferredHeight("一二三四五六七八九十", s), 36);
}

TEST(TextGenerator, OneQuadPerUtf16UnitWithAndWithoutRichText) {
  struct Case {
    const char* text;
    int drawnRich;   // drawn quads with rich text on
    int drawnPlain;  // and off
  } cases[] = {
      {"", 0, 0},
      {"abc", 3, 3},
      {"<b>攻击</b>+5", 4, 11},
      {"<color=#FF0000>红</color> 字\n", 2, 25},
      {"图<quad name=coin size=28 width=1/>x", 3, 32},
      {"a😀b", 3, 3},     // the emoji is two units: a box and an empty quad
      {"<b>open", 7, 7},  // an unclosed tag is text
      {"\t \n\u200B", 0, 0},
  };
  for (const auto& c : cases) {
    const int units = static_cast<int>(Utf16::Utf16Length(c.text));
    for (bool rich : {true, false}) {
      TextGenerator g;
      TextGenerationSettings s = Settings(1000, 1000);
      s.richText = rich;
      g.Populate(c.text, s);
      EXPECT_EQ(g.vertexCount(), 4 * units) << c.text << " rich " << rich;
      EXPECT_EQ(g.characterCount(), units) << c.text;
      EXPECT_EQ(g.drawnCount(), rich ? c.drawnRich : c.drawnPlain) << c.text << " rich " << rich;
      int drawn = 0;
      for (int q = 0; q < units; ++q) {
        EXPECT_EQ(g.characters()[q].drawn, !IsEmpty(g, q)) << c.text << " unit " << q;
        drawn += g.characters()[q].drawn;
      }
      EXPECT_EQ(drawn, g.drawnCount());
    }
  }
}

TEST(TextGenerator, QuadCornersAndTagUnits) {
  TextGenerator g;
  g.Populate("a<b>b</b><quad size=30 width=2/>", Settings());
  const auto& v = g.verts();
  // the line is 36 high for the quad of 30, so its baseline lies at -27.
  // 'a': top left, top right, bottom right, bottom left
  EXPECT_EQ(v[0].position, (Vector3{0, -11, 0}));
  EXPECT_EQ(v[1].position, (Vector3{10, -11, 0}));
  EXPECT_EQ(v[2].position, (Vector3{10, -31, 0}));
  EXPECT_EQ(v[3].position, (Vector3{0, -31, 0}));
  EXPECT_EQ(v[0].uv0, (Vector2{0, 1}));
  EXPECT_EQ(v[2].uv0, (Vector2{1, 0}));
  // the <b> units sit empty at the pen, on the baseline
  for (int q = 1; q <= 3; ++q) {
    EXPECT_TRUE(IsEmpty(g, q));
    EXPECT_EQ(v[4 * q].position, (Vector3{10, -27, 0}));
  }
  EXPECT_EQ(v[16].position, (Vector3{10, -11, 0}));  // 'b'
  // the quad's first unit (index 9) is its placeholder box: 60 wide, 30 high
  EXPECT_EQ(v[36].position, (Vector3{20, -3, 0}));
  EXPECT_EQ(v[38].position, (Vector3{80, -33, 0}));
  for (int q = 10; q < g.characterCount(); ++q) EXPECT_TRUE(IsEmpty(g, q));
  EXPECT_EQ(g.characters()[4].style, FontStyle::Bold);
  EXPECT_EQ(g.characters()[0].style, FontStyle::Normal);
  const Rect box = g.rectExtents();
  EXPECT_EQ((Vector2{box.x, box.y}), (Vector2{0, -33}));
  EXPECT_EQ((Vector2{box.width, box.height}), (Vector2{80, 30}));
}

TEST(TextGenerator, ColoursFromTagsAndSettings) {
  TextGenerator g;
  TextGenerationSettings s = Settings();
  s.color = Color{1, 1, 1, 0.5f};
  g.Populate("a<color=#00FF00>b<color=blue>c</color></color>d", s);
  const auto colorOf = [&](int unit) { return g.verts()[4 * unit].color; };
  EXPECT_EQ(colorOf(0), (Color32{255, 255, 255, 128}));
  EXPECT_EQ(colorOf(16), (Color32{0, 255, 0, 128}));  // tag alpha times the element's
  EXPECT_EQ(colorOf(29), (Color32{0, 0, 255, 128}));
  EXPECT_EQ(colorOf(46), (Color32{255, 255, 255, 128}));
}

TEST(TextGenerator, WrapsAtSpacesBetweenCjkAndInsideLongWords) {
  struct Case {
    const char* text;
    float width;
    std::vector<std::string> lines;  // as shown
  } cases[] = {
      {"天地玄黄宇宙洪荒", 70, {"天地玄", "黄宇宙", "洪荒"}},
      {"hello world", 60, {"hello ", "world"}},  // the space hangs at the end of the first
      {"abcdefgh", 35, {"abc", "def", "gh"}},
      {"<color=red>hello world</color>", 60, {"hello ", "world"}},
      {"修仙abc道", 50, {"修仙", "abc道"}},
      {"ab\n\ncd", 200, {"ab", "", "cd"}},
      {"一二。", 45, {"一二", "。"}},
      {"中", 0, {"中"}},  // a line always takes one character
  };
  for (const auto& c : cases) {
    TextGenerator g;
    g.Populate(c.text, Settings(c.width, 1000));
    ASSERT_EQ(g.lineCount(), static_cast<int>(c.lines.size())) << c.text;
    for (int l = 0; l < g.lineCount(); ++l) EXPECT_EQ(g.LineText(l), c.lines[l]) << c.text << " line " << l;
  }
  TextGenerator g;
  g.Populate("<color=red>hello world</color>", Settings(60, 1000));
  EXPECT_EQ(g.LineSource(0), "<color=red>hello ");
  EXPECT_EQ(g.LineSource(1), "world</color>");
  EXPECT_FLOAT_EQ(g.lines()[0].width, 50);  // the hanging space is not counted
  EXPECT_EQ(g.lines()[1].startCharIdx, 17);
  EXPECT_FLOAT_EQ(g.lines()[1].topY, -24);
  EXPECT_EQ(g.characters()[17].cursorPos, (Vector2{0, -24}));
}

TEST(TextGenerator, AlignsInTheRectangle) {
  struct Case {
    TextAlignment alignment;
    Vector2 topLeft;  // of the glyph 'a' (10 x 20 at size 20) in a 100 x 60 rect centred on the origin
  } cases[] = {
      {TextAlignment::UpperLeft, {-50, 28}},  {TextAlignment::UpperCenter, {-5, 28}},
      {TextAlignment::UpperRight, {40, 28}},  {TextAlignment::MiddleLeft, {-50, 10}},
      {TextAlignment::MiddleCenter, {-5, 10}}, {TextAlignment::MiddleRight, {40, 10}},
      {TextAlignment::LowerLeft, {-50, -8}},  {TextAlignment::LowerCenter, {-5, -8}},
      {TextAlignment::LowerRight, {40, -8}},
  };
  for (const auto& c : cases) {
    TextGenerator g;
    TextGenerationSettings s = Settings(100, 60);
    s.pivot = {0.5f, 0.5f};
    s.alignment = c.alignment;
    g.Populate("a", s);
    const Vector3 p = g.verts()[0].position;
    EXPECT_EQ((Vector2{p.x, p.y}), c.topLeft) << static_cast<int>(c.alignment);
  }
}

TEST(TextGenerator, TruncatesLinesThatDoNotFit) {
  const std::string text = "ab\ncd\nef";
  TextGenerationSettings s = Settings(100, 50);  // room for two lines of 24
  TextGenerator g;
  g.Populate(text, s);
  EXPECT_EQ(g.lineCount(), 2);
  EXPECT_EQ(g.vertexCount(), 4 * 6);  // "ab\n" "cd\n": the quads of "ef" are missing
  EXPECT_EQ(g.characterCount(), 6);

  s.verticalOverflow = VerticalOverflow::Overflow;
  g.Populate(text, s);
  EXPECT_EQ(g.vertexCount(), 4 * 8);
  s.verticalOverflow = VerticalOverflow::Truncate;
  s.generateOutOfBounds = true;
  g.Populate(text, s);
  EXPECT_EQ(g.vertexCount(), 4 * 8);

  s.generateOutOfBounds = false;
  s.generationExtents = {100, 10};  // not even one line fits
  g.Populate(text, s);
  EXPECT_EQ(g.lineCount(), 0);
  EXPECT_EQ(g.vertexCount(), 0);
  EXPECT_EQ(g.rectExtents(), Rect::zero);
}

TEST(TextGenerator, BestFitPicksTheLargestSizeThatFits) {
  TextGenerationSettings s = Settings(100, 30);
  s.resizeTextForBestFit = true;
  s.resizeTextMinSize = 10;
  s.resizeTextMaxSize = 40;
  s.horizontalOverflow = HorizontalOverflow::Overflow;
  TextGenerator g;
  g.Populate("一二三四五", s);  // 5 x size <= 100 and 1.2 x size <= 30
  EXPECT_EQ(g.fontSizeUsedForBestFit(), 20);
  EXPECT_FLOAT_EQ(g.rectExtents().width, 100);

  s.horizontalOverflow = HorizontalOverflow::Wrap;
  s.generationExtents = {100, 100};
  g.Populate("一二三四五六七八九十", s);  // 25: 4 per line, 3 lines of 30; 26: 3 per line, 4 lines of 31.2
  EXPECT_EQ(g.fontSizeUsedForBestFit(), 25);

  s.generationExtents = {5, 5};  // nothing fits: the minimum
  g.Populate("一二三", s);
  EXPECT_EQ(g.fontSizeUsedForBestFit(), 10);

  s.resizeTextForBestFit = false;
  g.Populate("一二三", s);
  EXPECT_EQ(g.fontSizeUsedForBestFit(), 20);
}

TEST(TextGenerator, ScaleFactorScalesTheOutputNotThePreferredSize) {
  TextGenerationSettings s = Settings(100, 50);
  s.scaleFactor = 2;
  TextGenerator g;
  g.Populate("ab", s);
  EXPECT_EQ(g.verts()[1].position, (Vector3{20, -4, 0}));
  EXPECT_FLOAT_EQ(g.characters()[1].charWidth, 20);
  EXPECT_FLOAT_EQ(g.lines()[0].height, 48);
  EXPECT_FLOAT_EQ(g.GetPreferredWidth("ab", s), 20);
}

TEST(TextGenerator, RepeatedAndMeasuringCallsKeepResults) {
  TextGenerator g;
  TextGenerationSettings s = Settings();
  g.Populate("abc", s);
  const Vector3 before = g.verts()[4].position;
  EXPECT_FLOAT_EQ(g.GetPreferredWidth("一二三四", s), 80);
  EXPECT_FLOAT_EQ(g.GetPreferredHeight("x\ny", s), 48);
  EXPECT_EQ(g.vertexCount(), 12);
  EXPECT_EQ(g.verts()[4].position, before);

  s.alignment = TextAlignment::UpperRight;  // same text, new settings: laid out again
  g.Populate("abc", s);
  EXPECT_EQ(g.verts()[0].position.x, 170);
  g.Populate("ab", s);
  EXPECT_EQ(g.vertexCount(), 8);
}

TEST(TextGenerator, BadSettingsDoNotFail) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  TextGenerationSettings s = Settings(nan, -5);
  s.fontSize = -3;
  s.lineSpacing = nan;
  s.scaleFactor = 0;
  s.pivot = {nan, nan};
  s.verticalOverflow = VerticalOverflow::Overflow;
  TextGenerator g;
  g.Populate("修仙 abc", s);
  EXPECT_EQ(g.vertexCount(), 4 * 6);
  for (const auto& v : g.verts()) EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));
  EXPECT_FLOAT_EQ(g.GetPreferredWidth("修仙 abc", s), 0);
  EXPECT_FLOAT_EQ(g.GetPreferredHeight("修仙 abc", s), 0);
  g.Populate("\xff\xfe<b>", s);  // invalid bytes: one replacement character each
  EXPECT_EQ(g.vertexCount(), 4 * 5);
}
