/*
 * Checks that popping returns the last element and removes it, yields a default value on an empty
 * list, and works for move-only elements such as unique_ptr.
 */
#include "framework/extensions/ListExtension.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ZEL::Core::Extensions;

TEST(ListExtension, Pop) {
  std::vector<int> empty;
  EXPECT_EQ(ListExtension::Pop(empty), 0);
  EXPECT_TRUE(empty.empty());
  std::vector<std::string> list{"a", "b"};
  EXPECT_EQ(ListExtension::Pop(list), "b");
  EXPECT_EQ(list, std::vector<std::string>{"a"});
  std::vector<std::unique_ptr<int>> owned;
  owned.push_back(std::make_unique<int>(3));
  EXPECT_EQ(*ListExtension::Pop(owned), 3);
}
