/*
 * Checks the index test at the borders of three sizes. One table of indexes runs against an empty
 * array, a built-in array of three and a vector of two.
 */
#include "framework/extensions/ArrayExtension.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <vector>

#include "framework/extensions/IListExtension.h"

using namespace ZEL::Core::Extensions;

TEST(ArrayExtension, HasIndex) {
  const std::array<int, 0> none{};
  const int three[] = {1, 2, 3};
  const std::vector<int> list{1, 2};
  // Index 2 tells the two sizes apart: it is the last slot of the array but one past the end of
  // the vector.
  struct Case {
    int index;
    bool none, three, list;
  } cases[] = {{-1, false, false, false}, {0, false, true, true}, {1, false, true, true},
               {2, false, true, false},   {3, false, false, false}, {INT_MAX, false, false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(ArrayExtension::HasIndex(none, c.index), c.none) << c.index;
    EXPECT_EQ(ArrayExtension::HasIndex(three, c.index), c.three) << c.index;
    EXPECT_EQ(IListExtension::HasIndex(list, c.index), c.list) << c.index;
  }
}
