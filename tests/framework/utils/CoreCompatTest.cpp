/*
 * Checks that ConvertAll returns a vector of converted elements in input order, gives an empty one
 * for empty input, and lets the converter's exception through.
 */
#include "framework/utils/CoreCompat.h"

#include <gtest/gtest.h>

#include <list>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ZEL::Core::Utils::CoreCompat;

TEST(CoreCompat, ConvertsInOrder) {
  const std::list<int> in{3, 1, 2};
  EXPECT_EQ(CoreCompat::ConvertAll(in, [](int x) { return std::to_string(x * 2); }),
            (std::vector<std::string>{"6", "2", "4"}));
  EXPECT_TRUE(CoreCompat::ConvertAll(std::vector<int>{}, [](int x) { return x; }).empty());
  // Input 3 converts normally; the throw comes at the second element.
  EXPECT_THROW(CoreCompat::ConvertAll(in, [](int x) { return x == 1 ? throw std::runtime_error("bad") : x; }),
               std::runtime_error);
}

}  // namespace
