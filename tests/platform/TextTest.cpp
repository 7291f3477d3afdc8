/*
 * Checks string helpers that take UTF-8 text but count and index it in UTF-16 units.
 */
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

TEST(Text, SubstringAndIndexByUtf16Units) {
  const std::string s = "道😀心abc";
  EXPECT_EQ(Utf16Substring(s, 0, 1), "道");
  EXPECT_EQ(Utf16Substring(s, 1, 2), "😀");
  EXPECT_EQ(Utf16Substring(s, 3), "心abc");
  EXPECT_EQ(Utf16Substring(s, 2, 1), "");  // inside the pair: nothing cut in half
  EXPECT_EQ(Utf16Substring(s, 100), "");
  // The units before "abc" are 1 + 2 + 1 = 4, since the emoji is a surrogate pair.
  EXPECT_EQ(Utf16IndexOf(s, "abc"), 4);
  EXPECT_EQ(Utf16IndexOf(s, "心", 4), -1);
  EXPECT_EQ(ToUtf8(ToUtf16(s)), s);
}
