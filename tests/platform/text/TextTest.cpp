#include <gtest/gtest.h>

#include "platform/text/Text.h"

using namespace Engine::Utf16;

TEST(Text, CountsUtf16Units) {
  struct Case {
    const char* text;
    std::size_t units;
  } cases[] = {{"", 0}, {"abc", 3}, {"修仙", 2}, {"a😀b", 4}, {"\xff", 1}};
  for (const auto& c : cases) EXPECT_EQ(Utf16Length(c.text), c.units) << c.text;
}

TEST(Text, ValidatesStrictUtf8AsTheDecoderReadsIt) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain ascii text, long enough for the wide loop", true},
      {"修仙之路，灵异世界", true},
      {"道😀心", true},
      {"\xE0\xA0\x80", true},       // smallest three-byte form
      {"\xED\x9F\xBF", true},       // just below the surrogates
      {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
      {"\xC2\x80", true},           // U+0080
      {"\xE0\x80\x80", false},      // overlong three-byte form
      {"修仙\xE0\x80\x80修仙", false},  // the same inside a run of three-byte characters
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF0\x8F\xBF\xBF", false},  // overlong four-byte form
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xC0\xAF", false},          // overlong two-byte form
      {"修\xE4\xBD", false},         // cut in the middle of a character
      {"abcdefghij\x80xyz", false},  // a stray continuation byte after an ASCII run
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
}

TEST(Text, SubstringAndIndexByUtf16Units) {
  const std::string s = "道😀心abc";
  EXPECT_EQ(Utf16Substring(s, 0, 1), "道");
  EXPECT_EQ(Utf16Substring(s, 1, 2), "😀");
  EXPECT_EQ(Utf16Substring(s, 3), "心abc");
  EXPECT_EQ(Utf16Substring(s, 2, 1), "");  // inside the pair: nothing cut in half
  EXPECT_EQ(Utf16Substring(s, 100), "");
  EXPECT_EQ(Utf16IndexOf(s, "abc"), 4);
  EXPECT_EQ(Utf16IndexOf(s, "心", 4), -1);
  EXPECT_EQ(ToUtf8(ToUtf16(s)), s);
}
