/*
 * Checks the weighted draws and the reward weight boost of StaticHelper. Draws are tested with
 * weights that allow one result, with empty or all-zero lists, and by counting many draws against
 * the expected share. The boost is tested with a table of exact results, rounding included.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/core/helpers/StaticHelper.h"
#include "tests/support/game/GameFixture.h"
#include "tests/support/game/RunRows.h"

namespace {

using App::Runtime::StaticHelper;
using cfg::TypeQuality;
using GameTest::Weights;

class StaticHelperDrawTest : public GameTest::GameFixture {
 protected:
  // Turns the weights into pairs, which compare with == and can be written out as expected values.
  static std::vector<std::pair<TypeQuality, int>> Plain(const std::vector<cfg::RewardWeight>& list) {
    std::vector<std::pair<TypeQuality, int>> out;
    for (const auto& w : list) out.emplace_back(w.Type(), w.Value());
    return out;
  }
};

TEST_F(StaticHelperDrawTest, WeightedIndex) {
  for (int i = 0; i < 200; ++i) EXPECT_EQ(StaticHelper::GetWeightRandomValue({0, 0, 5}), 2);
  // Index 0 is also the answer for an empty list, so a caller must check for that before using it
  // as an index.
  EXPECT_EQ(StaticHelper::GetWeightRandomValue({0, 0, 0}), 0);
  EXPECT_EQ(StaticHelper::GetWeightRandomValue({}), 0);
  int second = 0;
  // Weight 3 of 4 should win about 3000 of 4000 draws. The spread is about 27, so a margin of 150
  // hardly ever fails by chance.
  for (int i = 0; i < 4000; ++i) second += StaticHelper::GetWeightRandomValue({1, 3}) == 1 ? 1 : 0;
  EXPECT_NEAR(second, 3000, 150);
}

TEST_F(StaticHelperDrawTest, QualityDrawsFromOneToTheTotal) {
  // An empty list falls back to B, while a list whose weights are all 0 gives its first entry,
  // here A.
  EXPECT_EQ(StaticHelper::RandomTypeQuality({}), TypeQuality::B);
  EXPECT_EQ(StaticHelper::RandomTypeQuality(Weights({{TypeQuality::A, 0}, {TypeQuality::S, 0}})), TypeQuality::A);
  // A draw from 0 would give the first entry now and then; from 1 it never does.
  const auto firstEmpty = Weights({{TypeQuality::B, 0}, {TypeQuality::A, 1}});
  for (int i = 0; i < 200; ++i) EXPECT_EQ(StaticHelper::RandomTypeQuality(firstEmpty), TypeQuality::A);
  const auto lastOne = Weights({{TypeQuality::B, 2}, {TypeQuality::SS, 1}});
  int ss = 0;
  // Weight 1 of 3 should give about 1000 of 3000 draws, which also shows that the last entry can
  // be reached.
  for (int i = 0; i < 3000; ++i) ss += StaticHelper::RandomTypeQuality(lastOne) == TypeQuality::SS ? 1 : 0;
  EXPECT_NEAR(ss, 1000, 100);
}

TEST_F(StaticHelperDrawTest, QualityCountOfItems) {
  // The standard items are of quality A.
  EXPECT_EQ(StaticHelper::GetItemQualityCount({4005013, 110101, 999999, 4005005}, TypeQuality::A), 3);
  EXPECT_EQ(StaticHelper::GetItemQualityCount({4005013, 110101}, TypeQuality::B), 0);
  EXPECT_EQ(StaticHelper::GetItemQualityCount({}, TypeQuality::A), 0);
}

// The target's share grows by addP percent and is capped at the whole; the others split the rest
// by their old weights. With 75 and 25 and +100, A goes from 0.25 to 0.5 and B gets the other 0.5.
// With +1000, A would reach 2.75, so it stops at 1000 thousandths and B falls to 0.
TEST_F(StaticHelperDrawTest, RewardWeightsInThousandthsInSinglePrecision) {
  using L = std::vector<std::pair<TypeQuality, int>>;
  struct Case {
    L weights;
    TypeQuality target;
    int addP;
    L expected;
  } cases[] = {
      {{{TypeQuality::B, 75}, {TypeQuality::A, 25}}, TypeQuality::A, 100, {{TypeQuality::B, 500}, {TypeQuality::A, 500}}},
      // 0.45 in single precision is a little above: one thousandth more.
      {{{TypeQuality::B, 70}, {TypeQuality::A, 30}}, TypeQuality::A, 50, {{TypeQuality::B, 550}, {TypeQuality::A, 451}}},
      {{{TypeQuality::B, 75}, {TypeQuality::A, 25}}, TypeQuality::A, 1000, {{TypeQuality::B, 0}, {TypeQuality::A, 1000}}},
      {{{TypeQuality::B, 0}, {TypeQuality::A, 10}}, TypeQuality::A, 50, {{TypeQuality::B, 0}, {TypeQuality::A, 1000}}},
      // Every entry of the target quality gets the target's share; B's
      // 0.6 x 0.75 lands a little above 0.45 again.
      {{{TypeQuality::A, 20}, {TypeQuality::B, 60}, {TypeQuality::A, 20}}, TypeQuality::A, 100,
       {{TypeQuality::A, 400}, {TypeQuality::B, 451}, {TypeQuality::A, 400}}},
      // Unchanged: no boost, no such quality, a target of weight 0.
      {{{TypeQuality::B, 75}, {TypeQuality::A, 25}}, TypeQuality::A, 0, {{TypeQuality::B, 75}, {TypeQuality::A, 25}}},
      {{{TypeQuality::B, 75}, {TypeQuality::A, 25}}, TypeQuality::SS, 50, {{TypeQuality::B, 75}, {TypeQuality::A, 25}}},
      {{{TypeQuality::B, 75}, {TypeQuality::SS, 0}}, TypeQuality::SS, 50, {{TypeQuality::B, 75}, {TypeQuality::SS, 0}}},
      {{}, TypeQuality::SS, 50, {}},
  };
  for (const auto& c : cases) {
    const auto changed = StaticHelper::ChangeRewardWeight(Weights(c.weights), c.target, c.addP);
    // A failure prints the target and the boost, which together with the weights shown tell which
    // row of the table broke.
    EXPECT_EQ(Plain(changed), c.expected) << static_cast<int>(c.target) << " +" << c.addP;
  }
}

}  // namespace
