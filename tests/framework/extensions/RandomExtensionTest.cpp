#include "framework/extensions/RandomExtension.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <stdexcept>
#include <vector>

using namespace ZEL::Core::Extensions;

TEST(RandomExtension, ShuffledArrayIsAnUnbiasedPermutation) {
  EXPECT_TRUE(RandomExtension::ShuffledArray(0).empty());
  EXPECT_EQ(RandomExtension::ShuffledArray(1), std::vector<int>{0});
  EXPECT_THROW(RandomExtension::ShuffledArray(-1), std::overflow_error);

  Engine::RandomGenerator rng(12345);
  std::vector<int> sorted = RandomExtension::ShuffledArray(50, rng);
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> expected(50);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(sorted, expected);

  // Every order of three elements is about equally likely. (A shuffle that
  // only draws partners for the first half of the positions reaches just
  // three of the six orders.)
  std::map<std::vector<int>, int> seen;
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
  Engine::RandomGenerator same(99);
  EXPECT_EQ(RandomExtension::ShuffledArray(20, same), a);
}
