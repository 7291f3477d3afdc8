/*
 * Checks that random draws can be repeated from a seed, stay inside their bounds and fail cleanly
 * on bad arguments. Most tests build local generators with fixed seeds, so a failure repeats on
 * the next run. The tests of the global stream seed it first, because its state is shared by the
 * whole process and an earlier test may have moved it. Bounds are checked by drawing many times
 * and looking at both the extremes and the set of values seen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

#include "platform/math/Random.h"

using namespace Engine;

namespace {

// Takes the generator by reference, so its stream moves on by n draws and a second call on it
// would continue from there.
std::vector<int> Draws(RandomGenerator& g, int n) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(g.Range(0, 1000));
  return out;
}

}  // namespace

TEST(Random, SameSeedSameSequence) {
  RandomGenerator a(42), b(42), c(43);
  const auto seqA = Draws(a, 50);
  EXPECT_EQ(seqA, Draws(b, 50));
  EXPECT_NE(seqA, Draws(c, 50));

  // The documented seeding and step: state words and the first raw output.
  RandomGenerator known(1);
  // Each word is the previous one times 1812433253 plus 1, in unsigned arithmetic that wraps at 32
  // bits. Seed 1 therefore gives 1812433254 as the second word.
  EXPECT_EQ(known.state(), (RandomState{1u, 1812433254u, 1812433254u * 1812433253u + 1u,
                                         (1812433254u * 1812433253u + 1u) * 1812433253u + 1u}));
  // Copied before the draw, because NextUInt moves the state on and the expected output is built
  // from the old words.
  const RandomState s = known.state();
  std::uint32_t t = s.s0 ^ (s.s0 << 11);
  EXPECT_EQ(known.NextUInt(), s.s3 ^ (s.s3 >> 19) ^ t ^ (t >> 8));

  // The global generator follows the same scheme.
  Random::InitState(42);
  RandomGenerator twin(42);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 1000), twin.Range(0, 1000));
  EXPECT_EQ(Random::value(), twin.value());
}

TEST(Random, SavedStateResumesSequence) {
  Random::InitState(7);
  // Moves past the seeded start, so the saved state is from mid-stream.
  Random::Range(0, 10);
  const Random::State saved = Random::state();
  std::vector<float> first;
  for (int i = 0; i < 10; ++i) first.push_back(Random::Range(-5.0f, 5.0f));

  // Drawing from a temporary seed and restoring leaves the stream untouched.
  Random::InitState(12345);
  Random::Range(0, 100);
  Random::SetState(saved);
  std::vector<float> again;
  for (int i = 0; i < 10; ++i) again.push_back(Random::Range(-5.0f, 5.0f));
  EXPECT_EQ(first, again);

  // The all-zero state is refused and changes nothing.
  const Random::State current = Random::state();
  EXPECT_THROW(Random::SetState(RandomState{}), std::invalid_argument);
  EXPECT_EQ(Random::state(), current);
}

TEST(Random, RangeBounds) {
  RandomGenerator g(2024);
  // The second argument is excluded even when the ends are reversed: 0, 3 gives 0 to 2, while 10,
  // 5 gives 6 to 10. Equal ends give that value.
  struct Case {
    int min, max, lo, hi;  // results must lie in [lo, hi]
  } cases[] = {{0, 3, 0, 2},   {-5, 5, -5, 4},  {7, 7, 7, 7},         {10, 5, 6, 10},
               {0, 1, 0, 0},   {INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1}, {5, -5, -4, 5}};
  for (const auto& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int v = g.Range(c.min, c.max);
      ASSERT_GE(v, c.lo) << c.min << ".." << c.max;
      ASSERT_LE(v, c.hi) << c.min << ".." << c.max;
      seen.insert(v);
    }
    // Widened because INT_MAX - 1 minus INT_MIN overflows int. Only the narrow ranges, of at most
    // ten values here, can be expected to show every value in 2000 draws.
    if (c.hi - static_cast<long long>(c.lo) < 20) {
      EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.hi - c.lo + 1)) << c.min << ".." << c.max;  // all reached
    }
  }

  // Start at the opposite ends so that draws pull them apart.
  float lo = 1, hi = 0;
  for (int i = 0; i < 20000; ++i) {
    const float v = g.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lo = std::min(lo, v), hi = std::max(hi, v);
    const float r = g.Range(2.0f, -3.0f);  // reversed ends are fine
    ASSERT_GE(r, -3.0f);
    ASSERT_LE(r, 2.0f);
  }
  EXPECT_LT(lo, 0.001f);
  EXPECT_GT(hi, 0.999f);
  EXPECT_EQ(g.Range(1.5f, 1.5f), 1.5f);
  const float mixed = g.Range(0, 0.5f);  // mixed int/float is a float draw
  EXPECT_LE(mixed, 0.5f);
}

TEST(Random, ShapesAndRotations) {
  RandomGenerator g(9);
  for (int i = 0; i < 500; ++i) {
    EXPECT_LE(g.insideUnitCircle().magnitude(), 1.0f + 1e-5f);
    EXPECT_LE(g.insideUnitSphere().magnitude(), 1.0f + 1e-5f);
    EXPECT_NEAR(g.onUnitSphere().magnitude(), 1.0f, 1e-5f);
    const Quaternion q = g.rotation();
    EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
  }
}

TEST(Random, GeneralPurposeDraws) {
  RandomGenerator g(11), h(11);
  for (int i = 0; i < 1000; ++i) {
    const int n = g.Next();
    ASSERT_GE(n, 0);
    ASSERT_LT(n, INT_MAX);
    const int m = g.Next(10);
    ASSERT_GE(m, 0);
    ASSERT_LT(m, 10);
    const int k = g.Next(-3, 3);
    ASSERT_GE(k, -3);
    ASSERT_LT(k, 3);
    const double d = g.NextDouble();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
  }
  // An empty range returns its lower bound; unlike Range, Next rejects reversed ends.
  EXPECT_EQ(g.Next(4, 4), 4);
  EXPECT_EQ(g.Next(0), 0);
  EXPECT_THROW(g.Next(-1), std::out_of_range);
  EXPECT_THROW(g.Next(5, 4), std::out_of_range);
  // h has not been drawn from yet, so it still stands at the start of seed 11.
  EXPECT_EQ(h.NextDouble(), RandomGenerator(11).NextDouble());

  // Unseeded generators made back to back still differ.
  RandomGenerator x, y;
  EXPECT_NE(x.state(), y.state());
}
