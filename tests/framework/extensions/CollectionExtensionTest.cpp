/*
 * Exercises the collection helpers: index tests, unique adding, removal, null and empty checks,
 * lazy and in-place shuffles, swaps, rotations and popping. Most tests build a small container,
 * call a helper and compare the whole content, so order is checked along with membership. Shuffle
 * tests use seeded generators, which makes the draws repeatable and lets a test compare generator
 * states. Some tests share the global random sequence, so they seed it before relying on its next
 * value.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <deque>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <ranges>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/extensions/ArrayExtension.h"
#include "framework/extensions/ICollectionExtension.h"
#include "framework/extensions/IEnumerableExtension.h"
#include "framework/extensions/IListExtension.h"
#include "framework/extensions/ListExtension.h"

using namespace ZEL::Core::Extensions;

namespace {

// Takes both vectors by value so that sorting leaves the caller's order intact. Equal sorted
// copies mean the same elements with the same number of repeats.
bool IsPermutationOf(std::vector<int> a, std::vector<int> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

// Takes a forwarding reference because a lazy view may need to be non-const to be iterated. One
// call is one full walk, so calling it twice on a shuffle view gives two separate draws.
template <class R>
std::vector<int> Walk(R&& range) {
  std::vector<int> out;
  for (const int v : range) out.push_back(v);
  return out;
}

}  // namespace

TEST(ArrayExtension, HasIndex) {
  const std::array<int, 0> none{};
  const int three[] = {1, 2, 3};
  const std::vector<int> list{1, 2};
  // Valid indexes run from 0 to size minus 1, so the rows hit the last slot and the one after it:
  // 2 and 3 for the array, 1 and 2 for the vector.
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

TEST(ICollectionExtension, AddUniqueAndTryRemove) {
  // The list already holds 1 twice; adding checks just the new value and leaves earlier duplicates
  // in place.
  std::vector<int> list{1, 2, 1};
  EXPECT_FALSE(ICollectionExtension::AddUnique(list, 2));
  EXPECT_EQ(list.size(), 3u);
  EXPECT_TRUE(ICollectionExtension::AddUnique(list, 3));
  EXPECT_EQ(list, (std::vector<int>{1, 2, 1, 3}));
  EXPECT_TRUE(ICollectionExtension::TryRemove(list, 1));  // the first equal element only
  EXPECT_EQ(list, (std::vector<int>{2, 1, 3}));
  EXPECT_FALSE(ICollectionExtension::TryRemove(list, 9));

  // A set has no push_back and rejects duplicates by itself, so the same helpers must also work
  // through its own insert and erase.
  std::set<std::string> set{"a"};
  EXPECT_FALSE(ICollectionExtension::AddUnique(set, std::string("a")));
  EXPECT_TRUE(ICollectionExtension::AddUnique(set, std::string("b")));
  EXPECT_TRUE(ICollectionExtension::TryRemove(set, std::string("a")));
  EXPECT_EQ(set, (std::set<std::string>{"b"}));
}

TEST(ICollectionExtension, IsNullOrIncomplete) {
  // A typed null pointer stands for a missing collection and counts as incomplete, as an empty one
  // does.
  const std::vector<int>* none = nullptr;
  EXPECT_TRUE(ICollectionExtension::IsNullOrIncomplete(none));
  EXPECT_TRUE(ICollectionExtension::IsNullOrIncomplete(std::vector<int>{}));
  EXPECT_FALSE(ICollectionExtension::IsNullOrIncomplete(std::vector<int>{0}));  // values are never null
  EXPECT_TRUE(ICollectionExtension::IsNullOrIncomplete(std::vector<const char*>{"a", nullptr}));
  EXPECT_FALSE(ICollectionExtension::IsNullOrIncomplete(std::vector<const char*>{"a", "b"}));
  // One empty entry is enough to make the collection incomplete, whether it is a raw pointer, a
  // shared pointer or an optional.
  EXPECT_TRUE(ICollectionExtension::IsNullOrIncomplete(std::vector<std::shared_ptr<int>>{std::make_shared<int>(1), {}}));
  EXPECT_TRUE(ICollectionExtension::IsNullOrIncomplete(std::vector<std::optional<int>>{1, std::nullopt}));
  const std::vector<std::string> names{"a"};
  // A pointer to a real collection is looked through, so the answer depends on its entries.
  EXPECT_FALSE(ICollectionExtension::IsNullOrIncomplete(&names));
}

TEST(IEnumerableExtension, IsNullOrEmptyLooksAtOneElementAtMost) {
  const std::vector<int>* none = nullptr;
  EXPECT_TRUE(IEnumerableExtension::IsNullOrEmpty(none));
  EXPECT_TRUE(IEnumerableExtension::IsNullOrEmpty(std::vector<int>{}));
  int produced = 0;
  // The source is endless and throws on its second element, so a helper that counted or copied it
  // would fail here.
  auto failsAfterFirst = std::views::iota(0) | std::views::transform([&produced](int i) {
                           ++produced;
                           if (i > 0) throw std::runtime_error("walked too far");
                           return i;
                         });
  EXPECT_FALSE(IEnumerableExtension::IsNullOrEmpty(failsAfterFirst));
  // Zero is accepted as well as one, because comparing begin with end needs no element to be
  // produced.
  EXPECT_LE(produced, 1);
}

TEST(IEnumerableExtension, RemoveDuplicatesKeepsFirstAppearance) {
  const std::vector<int> source{3, 1, 3, 2, 1};
  // The result is a new vector, and the source must stay as it was. From 3, 1, 3, 2, 1 the second
  // 3 and the second 1 are dropped.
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
  // The view refers to the source instead of owning a copy, so an element added before the first
  // walk must show up in it.
  source.push_back(4);
  const std::vector<int> first = Walk(shuffled);
  EXPECT_TRUE(IsPermutationOf(first, {1, 2, 3, 4}));

  // The walk is the forward Fisher-Yates draw on a copy.
  Engine::RandomGenerator replay(7);
  // Replays the draw by hand with an equal seed. If the first j is 2, the value 3 is emitted and
  // slot 2 receives the 1 from slot 0. Later draws start at slot 1, so the pool still holds 2, 1
  // and 4.
  std::vector<int> buffer{1, 2, 3, 4}, expected;
  for (int i = 0; i < 4; ++i) {
    const int j = replay.Next(i, 4);
    expected.push_back(buffer[static_cast<std::size_t>(j)]);
    buffer[static_cast<std::size_t>(j)] = buffer[static_cast<std::size_t>(i)];
  }
  EXPECT_EQ(first, expected);
  EXPECT_EQ(source, (std::vector<int>{1, 2, 3, 4}));

  // A second walk draws afresh from the same generator.
  EXPECT_EQ(rng.state(), replay.state());
  // The states matched just before this walk, so the difference checked afterwards shows that the
  // view draws from the caller's generator and not from a private copy.
  const std::vector<int> second = Walk(shuffled);
  EXPECT_TRUE(IsPermutationOf(second, {1, 2, 3, 4}));
  EXPECT_NE(rng.state(), replay.state());

  // An abandoned walk is fine; an owned temporary source works too.
  for (const int v : IEnumerableExtension::Shuffle(std::vector<int>{5, 6, 7}, rng)) {
    EXPECT_GE(v, 5);
    break;
  }
  EXPECT_TRUE(Walk(IEnumerableExtension::Shuffle(std::vector<int>{})).empty());
  // The view can be piped into other range adaptors; taking two of the four elements ends the walk
  // early.
  EXPECT_EQ(Walk(IEnumerableExtension::Shuffle(source, rng) | std::views::take(2)).size(), 2u);

  std::map<std::vector<int>, int> seen;
  const std::vector<int> three{1, 2, 3};
  auto orders = IEnumerableExtension::Shuffle(three, rng);
  // Three elements have 6 orders, so 6000 walks should give about 1000 of each. The standard
  // deviation is about 29, which puts the tolerance of 150 beyond five deviations.
  for (int i = 0; i < 6000; ++i) ++seen[Walk(orders)];
  ASSERT_EQ(seen.size(), 6u);
  for (const auto& [order, count] : seen) EXPECT_NEAR(count, 1000, 150);
}

TEST(IListExtension, Swap) {
  std::vector<int> list{1, 2, 3};
  IListExtension::Swap(list, 0, 2);
  EXPECT_EQ(list, (std::vector<int>{3, 2, 1}));
  // Swapping a slot with itself is allowed and changes nothing, provided the list has two elements
  // or more.
  IListExtension::Swap(list, 1, 1);
  EXPECT_EQ(list, (std::vector<int>{3, 2, 1}));
  EXPECT_THROW(IListExtension::Swap(list, 0, 3), std::out_of_range);
  EXPECT_THROW(IListExtension::Swap(list, -1, 0), std::out_of_range);
  std::vector<int> one{1};
  // Both indexes are valid for one element, so the error must come from the check on the count.
  // The exception is caught by hand because its message is compared too.
  try {
    IListExtension::Swap(one, 0, 0);
    ADD_FAILURE() << "no error";
  } catch (const ArgumentError& e) {
    EXPECT_EQ(e.Message(), "List count should be at least 2 for a swap.");
  }
}

TEST(IListExtension, SeededShuffleRepeatsAndLeavesTheGlobalSequenceAlone) {
  Engine::Random::InitState(3);
  // Records the first global draw after seed 3. The same seed is set again below, so an equal draw
  // after the seeded shuffles proves that they neither advanced nor reseeded the global sequence.
  const int expectedNext = Engine::Random::Range(0, 1000000);

  Engine::Random::InitState(3);
  // Both lists start as 0 to 19; equal seeds must then give equal orders.
  std::vector<int> a(20), b(20);
  std::iota(a.begin(), a.end(), 0);
  std::iota(b.begin(), b.end(), 0);
  IListExtension::Shuffle(a, 7);
  IListExtension::Shuffle(b, 7);
  EXPECT_EQ(a, b);
  EXPECT_TRUE(IsPermutationOf(a, b));
  EXPECT_EQ(Engine::Random::Range(0, 1000000), expectedNext);

  std::vector<int> single{42};
  IListExtension::Shuffle(single, 7);
  // The unseeded form is called after the global sequence has been compared, so any draws it makes
  // cannot disturb that check.
  IListExtension::Shuffle(single);
  EXPECT_EQ(single, std::vector<int>{42});

  // A deque is not stored in one block, so the shuffle has to work through indexing or iterators.
  std::deque<int> deque{1, 2, 3, 4, 5};
  IListExtension::Shuffle(deque);
  EXPECT_TRUE(IsPermutationOf({deque.begin(), deque.end()}, {1, 2, 3, 4, 5}));

  Engine::RandomGenerator rng(11);
  std::map<std::vector<int>, int> seen;
  for (int i = 0; i < 6000; ++i) {
    // Starts from the same order each time, so the counts measure a single shuffle and not the sum
    // of earlier ones.
    std::vector<int> list{1, 2, 3};
    IListExtension::Shuffle(list, rng);
    ++seen[list];
  }
  ASSERT_EQ(seen.size(), 6u);
  for (const auto& [order, count] : seen) EXPECT_NEAR(count, 1000, 150);
}

TEST(IListExtension, Rotations) {
  // Counts above the size wrap around: 4 on three elements acts as 4 mod 3 = 1. Zero and negative
  // counts leave the list alone in both directions, and an empty list must not lead to a division
  // by its size.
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
    // Rotation works in place, so each direction needs its own copy of the input.
    std::vector<int> left = c.list, right = c.list;
    IListExtension::RotateLeft(left, c.count);
    IListExtension::RotateRight(right, c.count);
    EXPECT_EQ(left, c.left) << c.count;
    EXPECT_EQ(right, c.right) << c.count;
  }
}

TEST(IListExtension, RemoveNullAndDefaultEntries) {
  // The default of int is 0, so both zeros go and the survivors keep their order.
  std::vector<int> numbers{0, 5, 0, 7};
  IListExtension::RemoveDefaultValues(numbers);
  EXPECT_EQ(numbers, (std::vector<int>{5, 7}));

  // Equality compares both fields, so {1, 0} stays although its y has the default value.
  struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
  };
  std::vector<Point> points{{0, 0}, {1, 0}, {0, 0}};
  IListExtension::RemoveDefaultValues(points);
  EXPECT_EQ(points, (std::vector<Point>{{1, 0}}));

  auto a = std::make_shared<int>(1), b = std::make_shared<int>(2);
  // Nulls stand at the front, in the middle and at the end, so a loop that skips an element after
  // removing one would be caught.
  std::vector<std::shared_ptr<int>> refs{nullptr, a, nullptr, b, nullptr};
  IListExtension::RemoveNullEntries(refs);
  EXPECT_EQ(refs, (std::vector<std::shared_ptr<int>>{a, b}));
}

TEST(ListExtension, Pop) {
  std::vector<int> empty;
  // Popping an empty list is no error: it gives the default value, 0 for int, and leaves the list
  // empty.
  EXPECT_EQ(ListExtension::Pop(empty), 0);
  EXPECT_TRUE(empty.empty());
  std::vector<std::string> list{"a", "b"};
  EXPECT_EQ(ListExtension::Pop(list), "b");
  EXPECT_EQ(list, std::vector<std::string>{"a"});
  // A unique_ptr cannot be copied, so this compiles only if the last element is moved out before
  // it is removed.
  std::vector<std::unique_ptr<int>> owned;
  owned.push_back(std::make_unique<int>(3));
  EXPECT_EQ(*ListExtension::Pop(owned), 3);
}
