/*
 * Checks the Regex wrapper on UTF-8 text: matching, groups, replacement, empty matches and
 * options. A failed match or an absent group is reported through Success, whereas a malformed
 * pattern throws on construction.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/utils/Regex.h"

using ZEL::Core::Utils::Regex;
using ZEL::Core::Utils::RegexMatch;
using ZEL::Core::Utils::RegexOptions;

TEST(Regex, LazyQuantifiersAndLookAround) {
  EXPECT_EQ(Regex("<.*?>").Replace("<b>粗体</b>与<i>斜体</i>", ""), "粗体与斜体");
  EXPECT_EQ(Regex("<.*>").Replace("<b>x</b>", ""), "");  // greedy for contrast

  const Regex price(R"((?<=\$)\d+)");
  const RegexMatch m = price.Match("cost $42 or €7");
  ASSERT_TRUE(m.Success());
  EXPECT_EQ(m.Value(), "42");
  EXPECT_EQ(m.Index(), 6u);
  // The lookbehind rejects the 4 because a dollar sign precedes it, and \b stops the search from
  // settling for the 2.
  EXPECT_FALSE(Regex(R"((?<!\$)\b\d+)").Match("$42").Success());
  EXPECT_TRUE(Regex("ab(?=c)").IsMatch("abc"));
  EXPECT_FALSE(Regex("ab(?=c)").IsMatch("abd"));
}

TEST(Regex, GroupsAndReplacement) {
  const Regex link(R"(<link=(?<id>\w+)>(.*?)</link>)");
  EXPECT_EQ(link.GroupCount(), 2);
  // Named groups are numbered along with plain ones, so id is 1 and the unnamed group is 2.
  EXPECT_EQ(link.GroupNumber("id"), 1);
  EXPECT_EQ(link.GroupNumber("missing"), -1);
  const RegexMatch m = link.Match("see <link=法宝>宝物</link>!");
  ASSERT_TRUE(m.Success());
  EXPECT_EQ(m.Group("id").Value, "法宝");
  EXPECT_EQ(m.Group(2).Value, "宝物");
  EXPECT_FALSE(m.Group(7).Success);

  // $$ stands for one dollar sign and $& for the whole match. References to groups that do not
  // exist stay in the text as written.
  struct Case {
    const char* replacement;
    const char* expected;
  } cases[] = {
      {"[$2]", "see [宝物]!"},     {"${id}:$1", "see 法宝:法宝!"}, {"$$", "see $!"},
      {"<$&>", "see <<link=法宝>宝物</link>>!"}, {"$9", "see $9!"},  {"${nope}", "see ${nope}!"},
  };
  for (const auto& c : cases) EXPECT_EQ(link.Replace("see <link=法宝>宝物</link>!", c.replacement), c.expected) << c.replacement;

  const std::string upper =
      Regex("[a-z]+").Replace("ab 12 cd", [](const RegexMatch& x) { return "(" + x.Value() + ")"; });
  EXPECT_EQ(upper, "(ab) 12 (cd)");

  const Regex optional("(a)|(b)");
  const RegexMatch b = optional.Match("b");
  // The branch not taken leaves its group unset, but the other group keeps its number.
  EXPECT_FALSE(b.Group(1).Success);
  EXPECT_EQ(b.Group(2).Value, "b");
}

TEST(Regex, EmptyMatchesStepOn) {
  const auto matches = Regex("a*").Matches("baaa");
  // An empty match before the b, then "aaa" from index 1, then an empty one at the end, index 4.
  // Each empty match has to move the search on, or it would never finish.
  ASSERT_EQ(matches.size(), 3u);
  EXPECT_EQ(matches[0].Index(), 0u);
  EXPECT_EQ(matches[1].Value(), "aaa");
  EXPECT_EQ(matches[2].Index(), 4u);
  EXPECT_EQ(Regex("x*").Replace("修仙", "-"), "-修-仙-");  // never inside a character
}

TEST(Regex, UnicodeAwareClassesAndBadInput) {
  EXPECT_TRUE(Regex(R"(^\w+$)").IsMatch("修仙abc_1"));
  EXPECT_TRUE(Regex("^.$").IsMatch("😀"));  // one character, four bytes
  EXPECT_TRUE(Regex("^[a-z]+$", RegexOptions::IgnoreCase).IsMatch("AbC"));
  EXPECT_TRUE(Regex("^b$", RegexOptions::Multiline).IsMatch("a\nb\nc"));
  // By default $ also matches just before a final newline; DollarEndOnly turns that off.
  EXPECT_TRUE(Regex("^a$").IsMatch("a\n"));
  EXPECT_FALSE(Regex("^a$", RegexOptions::DollarEndOnly).IsMatch("a\n"));
  EXPECT_THROW(Regex("(unclosed"), std::invalid_argument);
  EXPECT_TRUE(Regex("b").IsMatch("a\xff" "b"));  // invalid UTF-8 does not fail the search
  // A start offset past the end of the text gives no match rather than an error.
  EXPECT_FALSE(Regex("a").IsMatch("abc", 10));
}
