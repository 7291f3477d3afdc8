/*
 * Exercises the random helpers: weighted draws, unform samples and in-place shuffles, with their
 * answers to impossible requests. Weighted entries carry their starting position as data, so
 * results can be counted even though a draw reorders the list. Seeding in the fixture makes a
 * sequence of draws repeatable. Failed requests are judged by an empty result, an unchanged list
 * and the number of logged errors.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "game/core/random/RandomHelper.h"
#include "platform/core/Log.h"
#include "tests/support/game/GameFixture.h"

namespace {

using App::Runtime::RandomHelper;
using Engine::LogCapture;
using Engine::LogType;

class RandomHelperTest : public GameTest::GameFixture {
 protected:
  // Entry i holds i as its data, so a winner can be used directly as an index into the counts.
  static RandomHelper::WeightList<int> Weights(const std::vector<float>& weights) {
    RandomHelper::WeightList<int> list;
    for (std::size_t i = 0; i < weights.size(); ++i) list.push_back(RandomHelper::Weighted(static_cast<int>(i), weights[i]));
    return list;
  }
  // How often each entry wins `draws` single draws.
  static std::vector<int> Wins(const std::vector<float>& weights, int draws) {
    // One list serves all draws. Its order changes on the way, but the counts go by the data in
    // each entry and not by its place.
    auto list = Weights(weights);
    std::vector<int> wins(weights.size(), 0);
    for (int i = 0; i < draws; ++i) ++wins[static_cast<std::size_t>(RandomHelper::SampleWeight(list))];
    return wins;
  }
};

// With 20000 draws the standard deviation is about 0.003 for a share of 0.25 and 0.0035 for 0.5,
// so 0.015 leaves more than four deviations of room.
TEST_F(RandomHelperTest, WeightedDrawsFollowTheWeights) {
  constexpr int kDraws = 20000;
  const std::vector<int> wins = Wins({1, 1, 2}, kDraws);
  EXPECT_NEAR(wins[0] / double(kDraws), 0.25, 0.015);
  EXPECT_NEAR(wins[1] / double(kDraws), 0.25, 0.015);
  EXPECT_NEAR(wins[2] / double(kDraws), 0.50, 0.015);

  EXPECT_EQ(Wins({0, 0, 5}, 2000), (std::vector<int>{0, 0, 2000}));
  // A negative weight counts as 0 instead of beating every positive one.
  EXPECT_EQ(Wins({-1, 3, -50}, 2000)[0] + Wins({-1, 3, -50}, 2000)[2], 0);
}

TEST_F(RandomHelperTest, TheSameSeedGivesTheSameDraws) {
  SeedRandom(7);
  const std::vector<int> first = Wins({1, 2, 3, 4}, 50);
  auto list = Weights({1, 2, 3, 4});
  std::vector<int> picks;
  for (int i = 0; i < 20; ++i) picks.push_back(RandomHelper::SampleWeight(list));
  // The replay must make the same calls in the same order, 50 draws and then 20, because both
  // parts consume one random sequence.
  SeedRandom(7);
  EXPECT_EQ(Wins({1, 2, 3, 4}, 50), first);
  // A fresh list restores the starting order, which the earlier draws changed; the same random
  // numbers would otherwise meet different entries.
  list = Weights({1, 2, 3, 4});
  std::vector<int> again;
  for (int i = 0; i < 20; ++i) again.push_back(RandomHelper::SampleWeight(list));
  EXPECT_EQ(again, picks);
}

TEST_F(RandomHelperTest, AWeightedDrawSortsTheCallersListByItsKeys) {
  auto list = Weights({1, 5, 2, 8});
  auto held = list;  // entries are shared with the caller
  const int winner = RandomHelper::SampleWeight(list);
  EXPECT_EQ(list.front()->Data, winner);
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->GetW() > b->GetW(); }));
  for (const auto& entry : held) EXPECT_EQ(entry->GetW(), entry->w);

  // The result is the head of the newly sorted list, so its entries are distinct.
  const std::vector<int> two = RandomHelper::SampleWeightSize(list, 2);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0], list[0]->Data);
  EXPECT_EQ(two[1], list[1]->Data);
  EXPECT_NE(two[0], two[1]);
  // Asking for exactly as many as the list holds is allowed; one more is refused.
  EXPECT_EQ(RandomHelper::SampleWeightSize(list, 4).size(), 4u);
}

TEST_F(RandomHelperTest, DrawsThatCannotBeMadeGiveEmptyResultsWithADiagnostic) {
  LogCapture log;
  RandomHelper::WeightList<std::string> none;
  EXPECT_EQ(RandomHelper::SampleWeight(none), "");
  EXPECT_TRUE(log.Contains(LogType::Error, "SampleWeight"));

  auto list = Weights({1, 2});
  auto before = list;
  log.Clear();
  // Three out of two and a negative count are both refused, with one error each.
  EXPECT_TRUE(RandomHelper::SampleWeightSize(list, 3).empty());
  EXPECT_TRUE(RandomHelper::SampleWeightSize(list, -1).empty());
  EXPECT_EQ(log.Count(LogType::Error), 2u);
  EXPECT_EQ(list, before);  // left as it was

  std::vector<int> items = {1, 2, 3};
  log.Clear();
  EXPECT_TRUE(RandomHelper::ShuffleSelf(items, 4).empty());
  EXPECT_TRUE(RandomHelper::SampleSize(items, -2).empty());
  EXPECT_EQ(log.Count(LogType::Error), 2u);
  EXPECT_EQ(items, (std::vector<int>{1, 2, 3}));

  log.Clear();
  EXPECT_TRUE(RandomHelper::SampleWeightSize(none, 0).empty());  // nothing asked: no diagnostic
  EXPECT_EQ(log.Count(LogType::Error), 0u);
}

TEST_F(RandomHelperTest, UniformDraws) {
  // An empty source yields the default value of its type, 0 or an empty string.
  EXPECT_EQ(RandomHelper::Sample(std::vector<int>{}), 0);
  EXPECT_EQ(RandomHelper::Sample(std::vector<std::string>{}), "");
  for (int i = 0; i < 20; ++i) EXPECT_EQ(RandomHelper::Sample(std::vector<int>{42}), 42);

  EXPECT_TRUE(RandomHelper::SampleSize(std::vector<int>{}, 3).empty());
  const std::vector<int> source = {1, 2, 3, 4, 5};
  EXPECT_TRUE(RandomHelper::SampleSize(source, 0).empty());
  std::vector<int> three = RandomHelper::SampleSize(source, 3);
  ASSERT_EQ(three.size(), 3u);
  std::sort(three.begin(), three.end());
  // The source has no repeated values, so equal neighbours after sorting would mean one position
  // was drawn twice.
  EXPECT_EQ(std::adjacent_find(three.begin(), three.end()), three.end());  // distinct positions
  // SampleSize leaves its source alone, unlike ShuffleSelf below.
  EXPECT_EQ(source, (std::vector<int>{1, 2, 3, 4, 5}));

  std::vector<int> list = source;
  const std::vector<int> all = RandomHelper::ShuffleSelf(list, 5);
  EXPECT_EQ(all, list);  // the list is left in the shuffled order
  EXPECT_TRUE(std::is_permutation(all.begin(), all.end(), source.begin()));
}

}  // namespace
