/*
 * Exercises rich text in two layers: reading one tag on its own, and finding the tags that take
 * effect inside a whole text. A tag can be well formed and still stay visible, because an opening
 * tag other than a quad counts only when a closing tag of its kind follows. The parser reports
 * tags as byte ranges, and the stripping helpers copy what lies outside them.
 */
#include <gtest/gtest.h>

#include "platform/text/RichText.h"

using namespace Engine;
using namespace Engine::RichText;

TEST(RichText, ReadsWellFormedTags) {
  struct Case {
    const char* text;
    TagKind kind;
    bool closing;
    float size;
  } cases[] = {
      {"<b>", TagKind::Bold, false, 0},          {"</b>", TagKind::Bold, true, 0},
      {"<i>", TagKind::Italic, false, 0},        {"</i>", TagKind::Italic, true, 0},
      {"<size=30>", TagKind::Size, false, 30},   {"<size=1.5>", TagKind::Size, false, 1.5f},
      {"<size='24'>", TagKind::Size, false, 24}, {"<size=.5>", TagKind::Size, false, 0.5f},
      {"</size>", TagKind::Size, true, 0},       {"<color=red>", TagKind::Color, false, 0},
      {"</color>", TagKind::Color, true, 0},     {"<quad/>", TagKind::Quad, false, 0},
  };
  for (const auto& c : cases) {
    Tag tag;
    ASSERT_TRUE(ParseTag(c.text, tag)) << c.text;
    EXPECT_EQ(tag.kind, c.kind) << c.text;
    EXPECT_EQ(tag.closing, c.closing) << c.text;
    if (c.kind == TagKind::Size) {
      EXPECT_FLOAT_EQ(tag.size, c.size) << c.text;
    }
  }
}

// Three hex digits are doubled one by one (#abc becomes AA BB CC), and a colour without alpha
// digits is opaque. Eight digits carry alpha last, so 80 gives 128. Names match in any case,
// unlike tag names, where <B> is refused.
TEST(RichText, ReadsColoursByHexAndName) {
  struct Case {
    const char* text;
    Color32 color;
  } cases[] = {
      {"<color=#43C3FF>", {0x43, 0xC3, 0xFF, 255}}, {"<color=#ff000080>", {255, 0, 0, 128}},
      {"<color=#abc>", {0xAA, 0xBB, 0xCC, 255}},    {"<color=green>", {0, 128, 0, 255}},
      {"<color=Red>", {255, 0, 0, 255}},            {"<color=\"lightblue\">", {0xAD, 0xD8, 0xE6, 255}},
      {"<color=grey>", {128, 128, 128, 255}},       {"<color=orange>", {255, 165, 0, 255}},
  };
  for (const auto& c : cases) {
    Tag tag;
    ASSERT_TRUE(ParseTag(c.text, tag)) << c.text;
    EXPECT_EQ(static_cast<Color32>(tag.color), c.color) << c.text;
  }
}

TEST(RichText, ReadsQuadAttributes) {
  Tag tag;
  ASSERT_TRUE(ParseTag("<quad name=sword size=40 width=1/>", tag));
  EXPECT_EQ(tag.name, "sword");
  EXPECT_FLOAT_EQ(tag.size, 40);
  EXPECT_FLOAT_EQ(tag.width, 1);

  ASSERT_TRUE(ParseTag("<quad material=1 size=50% width=2 x=0 y=0>", tag));
  EXPECT_FLOAT_EQ(tag.size, 0);  // relative to the font size
  EXPECT_FLOAT_EQ(tag.sizeScale, 0.5f);
  EXPECT_FLOAT_EQ(tag.width, 2);

  // The same Tag is used again, so parsing must reset it: the 0.5 left in sizeScale by the
  // previous tag has to be back at 1 here.
  ASSERT_TRUE(ParseTag("<quad name='金 币' width=50%/>", tag));
  EXPECT_EQ(tag.name, "金 币");
  EXPECT_FLOAT_EQ(tag.width, 0.5f);
  EXPECT_FLOAT_EQ(tag.sizeScale, 1);
}

TEST(RichText, RefusesMalformedTags) {
  // Some of these look like numbers but are still refused: 20000 is over the accepted size, and
  // "2." lacks the digits after its point, though ".5" is accepted.
  const char* cases[] = {
      "<B>",         "<u>",           "<size=>",        "<size=0>",         "<size=-3>",   "<size=1e5>",
      "<size=nan>",  "<size=inf>",    "<size=20000>",   "<size=2.>",        "<size=1.2.3>", "<size=20 >",
      "<color=>",    "<color=#12>",   "<color=#GG0000>", "<color=notacolor>", "<color=red",  "</quad>",
      "<quadx>",     "<quad size=abc/>", "<quad size=0/>", "<quad name=\"a/>", "<quad =1/>",  "</bold>",
  };
  for (const char* text : cases) {
    Tag tag;
    EXPECT_FALSE(ParseTag(text, tag)) << text;
  }
}

TEST(RichText, HonoursOnlyMatchedTags) {
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {
      {"<b>a</b>", "a"},
      {"<b>a<i>b</b>c</i>", "abc"},                                // kinds may cross
      {"<b>x", "<b>x"},                                            // never closed
      {"x</b>", "x</b>"},                                          // nothing to close
      {"<color=red>a<color=blue>b</color>", "<color=red>ab"},      // the inner pair closes
      {"<size=20>a</color>", "<size=20>a</color>"},                // other kinds do not pair
      {"<<b>x</b>>", "<x>"},                                       // a stray '<' stays
      {"<b\n>x</b>", "<b\n>x</b>"},                                // a tag never spans lines
      {"a<quad name=x/>b<quad>c", "abc"},                          // quads need no close
      {"<color=#43C3FF>《用户协议》</color> 和 <color=#43C3FF>《隐私政策》</color>",
       "《用户协议》 和 《隐私政策》"},
      {"1 < 2 > 0", "1 < 2 > 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(StripTags(c.text), c.shown) << c.text;
}

TEST(RichText, ParserGivesOffsetsAndReusesItself) {
  TagParser parser;
  const std::string text = "道<b>心</b>";
  const auto& tags = parser.Parse(text);
  ASSERT_EQ(tags.size(), 2u);
  EXPECT_EQ(tags[0].begin, 3u);  // after the 3 bytes of 道
  // Offsets count bytes and the end is exclusive: <b> covers 3 to 6, 心 takes 6 to 9, and </b>
  // covers 9 to 13.
  EXPECT_EQ(tags[0].end, 6u);
  EXPECT_EQ(tags[1].begin, 9u);
  EXPECT_EQ(tags[1].end, 13u);
  // Nothing of the two tags found by the previous call may remain.
  EXPECT_TRUE(parser.Parse("plain").empty());

  std::string out;
  // Byte 4 lies within <b>, which spans 3 to 6; the remaining "b>" must not be shown as text.
  AppendShownText(text, parser.Parse(text), 4, text.size(), out);  // from inside the first tag
  EXPECT_EQ(out, "心");
}
