/*
 * Checks that RangeString, a slice of a shared string, compares and hashes by its bytes and not by
 * where they are stored.
 */
#include "framework/ui/reddot/RangeString.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace ZEL::RedDot::Runtime;

namespace {

TEST(RangeStringTest, SlicesCompareAndHashByContent) {
  auto path = std::make_shared<const std::string>("主场景/黄金箱");
  // Both ends are inclusive byte positions: 0 to 8 covers nine bytes, and byte 9 is the separator.
  RangeString first(path, 0, 8), second(path, 10, 18);  // 3 CJK characters, 3 bytes each
  EXPECT_EQ(first.ToString(), "主场景");
  EXPECT_EQ(second.ToString(), "黄金箱");
  EXPECT_EQ(first, RangeString("主场景"));
  EXPECT_EQ(first.GetHashCode(), RangeString("主场景").GetHashCode());
  EXPECT_FALSE(first == second);
  EXPECT_FALSE(RangeString("ab") == RangeString("abc"));
  EXPECT_EQ(RangeString(""), RangeString(nullptr, 0, -1));
  EXPECT_FALSE(RangeString("") == RangeString("a"));
  EXPECT_EQ(RangeString(path, 5, 4).GetHashCode(), 0);
  EXPECT_EQ(RangeString("a").GetHashCode(), 'a');
  // Each step multiplies by 31 and adds the next byte: 97 * 31 + 98 = 3105.
  EXPECT_EQ(RangeString("ab").GetHashCode(), 'a' * 31 + 'b');
}

}  // namespace
