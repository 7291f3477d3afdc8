/*
 * Checks the emptiness test, duplicate removal and shuffling of ranges, with attention to how much
 * of a range is consumed and when. The shuffle is a lazy view: building it takes no random
 * numbers, and each walk draws from the shared generator. Order matters in that test, since a
 * second generator with the same seed replays the first walk and the two states are compared
 * before and after the next one.
 */
#include "framework/extensions/IEnumerableExtension.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ranges>
#include <stdexcept>
#include <string>
#include <vector>

using namespace ZEL::Core::Extensions;

namespace {

// Collects one complete walk, so a second call on the same shuffled view starts over with new
// draws.
template <class R>
std::vector<int> Walk(R&& range) {
  std::vector<int> out;
  for (const int v : range) out.push_back(v);
  return out;
}

}  // namespace

TEST(IEnumerableExtension, IsNullOrEmptyLooksAtOneElementAtMost) {
  const std::vector<int>* none = nullptr;
  EXPECT_TRUE(IEnumerableExtension::IsNullOrEmpty(none));
  EXPECT_TRUE(IEnumerableExtension::IsNullOrEmpty(std::vector<int>{}));
  int produced = 0;
  // The endless source throws as soon as its second element is produced, so looking past the first
  // one fails the test.
  auto failsAfterFirst = std::views::iota(0) | std::views::transform([&produced](int i) {
                           ++produced;
                           if (i > 0) throw std::runtime_error("walked too far");
                           return i;
                         });
  EXPECT_FALSE(IEnumerableExtension::IsNullOrEmpty(failsAfterFirst));
  EXPECT_LE(produced, 1);
}

TEST(IEnumerableExtension, RemoveDuplicatesKeepsFirstAppearance) {
  const std::vector<int> source{3, 1, 3, 2, 1};
  EXPECT_EQ(IEnumerableExtension::RemoveDuplicates(source), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(source, (std::vector<int>{3, 1, 3, 2, 1}));
  EXPECT_EQ(IEnumerableExtension::RemoveDuplicates(std::vector<std::string>{"b", "a", "b"}),
            (std::vector<std::string>{"b", "a"}));
}

TEST(IEnumerableExtension, LazyShuffle) {
  std::vector<int> source{1, 2, 3};
  Engine::RandomGenerator rng(7);
  auto shuffled = IEnumerableExtension::Shuffle(source, rng);
  static_assert(std::ranges::input_range<decltype(shuffled)> && std::ranges::view<decltype(shuffled)>);
  // Nothing is copied or drawn until a walk starts.
  EXPECT_EQ(rng.state(), Engine::RandomGenerator(7).state());
  // Added after the view was built, 4 still has to appear in the first walk.
  source.push_back(4);
  const std::vector<int> first = Walk(shuffled);
  EXPECT_TRUE(std::ranges::is_permutation(first, std::vector<int>{1, 2, 3, 4}));

  // The walk is the forward Fisher-Yates draw on a copy.
  Engine::RandomGenerator replay(7);
  std::vector<int> buffer{1, 2, 3, 4}, expected;
  for (int i = 0; i < 4; ++i) {
    const int j = replay.Next(i, 4);
    expected.push_back(buffer[static_cast<std::size_t>(j)]);
    // The drawn slot takes over the value at i, which would otherwise be lost, because later draws
    // start at i + 1.
    buffer[static_cast<std::size_t>(j)] = buffer[static_cast<std::size_t>(i)];
  }
  EXPECT_EQ(first, expected);
  EXPECT_EQ(source, (std::vector<int>{1, 2, 3, 4}));

  // A second walk draws afresh from the same generator.
  EXPECT_EQ(rng.state(), replay.state());
  const std::vector<int> second = Walk(shuffled);
  EXPECT_TRUE(std::ranges::is_permutation(second, std::vector<int>{1, 2, 3, 4}));
  EXPECT_NE(rng.state(), replay.state());

  // An abandoned walk is fine; an owned temporary source works too.
  for (const int v : IEnumerableExtension::Shuffle(std::vector<int>{5, 6, 7}, rng)) {
    EXPECT_GE(v, 5);
    break;
  }
  EXPECT_TRUE(Walk(IEnumerableExtension::Shuffle(std::vector<int>{})).empty());
  EXPECT_EQ(Walk(IEnumerableExtension::Shuffle(source, rng) | std::views::take(2)).size(), 2u);

  // 6000 walks over 3! = 6 orders give about 1000 each; 150 is roughly five standard deviations,
  // as sqrt(6000 * 1/6 * 5/6) is about 29.
  std::map<std::vector<int>, int> seen;
  const std::vector<int> three{1, 2, 3};
  auto orders = IEnumerableExtension::Shuffle(three, rng);
  for (int i = 0; i < 6000; ++i) ++seen[Walk(orders)];
  ASSERT_EQ(seen.size(), 6u);
  for (const auto& [order, count] : seen) EXPECT_NEAR(count, 1000, 150);
}
