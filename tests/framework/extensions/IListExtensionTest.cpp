/*
 * Exercises in-place operations on list-like containers: swapping, shuffling, rotating and
 * dropping null or default entries. The cases change a local container and compare its contents
 * afterwards. The shuffles take a seed, a caller's generator or neither, and the seeded form has
 * to leave the global random sequence where it was.
 */
#include "framework/extensions/IListExtension.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <deque>
#include <map>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <vector>

using namespace ZEL::Core::Extensions;

TEST(IListExtension, Swap) {
  std::vector<int> list{1, 2, 3};
  IListExtension::Swap(list, 0, 2);
  EXPECT_EQ(list, (std::vector<int>{3, 2, 1}));
  IListExtension::Swap(list, 1, 1);
  EXPECT_EQ(list, (std::vector<int>{3, 2, 1}));
  EXPECT_THROW(IListExtension::Swap(list, 0, 3), std::out_of_range);
  EXPECT_THROW(IListExtension::Swap(list, -1, 0), std::out_of_range);
  // The count is checked even when both indices are valid and equal, so a one-element list is
  // refused rather than treated as a swap without effect.
  std::vector<int> one{1};
  try {
    IListExtension::Swap(one, 0, 0);
    ADD_FAILURE() << "no error";
  } catch (const ArgumentError& e) {
    EXPECT_EQ(e.Message(), "List count should be at least 2 for a swap.");
  }
}

TEST(IListExtension, SeededShuffleRepeatsAndLeavesTheGlobalSequenceAlone) {
  Engine::Random::InitState(3);
  // Records what the global generator yields first after seed 3; the same number has to come out
  // again below, with two seeded shuffles run in between.
  const int expectedNext = Engine::Random::Range(0, 1000000);

  Engine::Random::InitState(3);
  std::vector<int> a(20), b(20);
  std::iota(a.begin(), a.end(), 0);
  std::iota(b.begin(), b.end(), 0);
  IListExtension::Shuffle(a, 7);
  IListExtension::Shuffle(b, 7);
  EXPECT_EQ(a, b);
  EXPECT_TRUE(std::ranges::is_permutation(a, b));
  EXPECT_EQ(Engine::Random::Range(0, 1000000), expectedNext);

  std::vector<int> single{42};
  IListExtension::Shuffle(single, 7);
  IListExtension::Shuffle(single);
  EXPECT_EQ(single, std::vector<int>{42});

  std::deque<int> deque{1, 2, 3, 4, 5};
  IListExtension::Shuffle(deque);
  EXPECT_TRUE(std::ranges::is_permutation(deque, std::vector<int>{1, 2, 3, 4, 5}));

  Engine::RandomGenerator rng(11);
  std::map<std::vector<int>, int> seen;
  for (int i = 0; i < 6000; ++i) {
    std::vector<int> list{1, 2, 3};
    IListExtension::Shuffle(list, rng);
    ++seen[list];
  }
  ASSERT_EQ(seen.size(), 6u);
  for (const auto& [order, count] : seen) EXPECT_NEAR(count, 1000, 150);
}

// A count past the length wraps around, so 4 on three elements acts like 1, while zero and
// negative counts leave the list alone. The empty row has no length to wrap by and stays empty.
TEST(IListExtension, Rotations) {
  struct Case {
    std::vector<int> list;
    int count;
    std::vector<int> left, right;
  } cases[] = {
      {{1, 2, 3}, 1, {2, 3, 1}, {3, 1, 2}},
      {{1, 2, 3}, 4, {2, 3, 1}, {3, 1, 2}},
      {{1, 2, 3}, 3, {1, 2, 3}, {1, 2, 3}},
      {{1, 2, 3}, 0, {1, 2, 3}, {1, 2, 3}},
      {{1, 2, 3}, -2, {1, 2, 3}, {1, 2, 3}},
      {{1, 2, 3}, INT_MAX, {2, 3, 1}, {3, 1, 2}},  // 2^31 - 1 = 1 (mod 3)
      {{9}, 5, {9}, {9}},
      {{}, 5, {}, {}},
  };
  for (auto& c : cases) {
    std::vector<int> left = c.list, right = c.list;
    IListExtension::RotateLeft(left, c.count);
    IListExtension::RotateRight(right, c.count);
    EXPECT_EQ(left, c.left) << c.count;
    EXPECT_EQ(right, c.right) << c.count;
  }
}

TEST(IListExtension, RemoveNullAndDefaultEntries) {
  std::vector<int> numbers{0, 5, 0, 7};
  IListExtension::RemoveDefaultValues(numbers);
  EXPECT_EQ(numbers, (std::vector<int>{5, 7}));

  struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
  };
  // {1, 0} stays although one member is zero: an element is dropped only when it equals a default
  // Point as a whole.
  std::vector<Point> points{{0, 0}, {1, 0}, {0, 0}};
  IListExtension::RemoveDefaultValues(points);
  EXPECT_EQ(points, (std::vector<Point>{{1, 0}}));

  auto a = std::make_shared<int>(1), b = std::make_shared<int>(2);
  std::vector<std::shared_ptr<int>> refs{nullptr, a, nullptr, b, nullptr};
  IListExtension::RemoveNullEntries(refs);
  EXPECT_EQ(refs, (std::vector<std::shared_ptr<int>>{a, b}));
}
