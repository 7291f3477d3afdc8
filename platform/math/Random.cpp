/*
 * Turns a four-word state into integers, floats, points and rotations. Every draw ends in
 * NextUInt, the one place that advances the state, and the other draws scale or combine its
 * outputs. The number and order of NextUInt calls in each method are therefore part of its result:
 * changing either shifts everything a seeded or restored generator gives afterwards.
 */
#include "platform/math/Random.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace Engine {

namespace {

// A draw in [0, span) from one 32-bit output: the high half of u * span.
std::uint32_t Scale32(std::uint32_t u, std::uint32_t span) {
  // The product is below span * 2^32, so the result stays under span: u = 0x80000000 with span 10
  // gives 5, and the largest u gives 9.
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(u) * span) >> 32);
}

int ClockSeed() {
  static std::atomic<std::uint64_t> counter{0};
  std::uint64_t z = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                    static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  // Adding 1 makes even the first call mix in a nonzero step. Relaxed order is enough, since only
  // distinct counter values matter.
  z += 0x9E3779B97F4A7C15ull * (counter.fetch_add(1, std::memory_order_relaxed) + 1);
  // splitmix64 finaliser, so neighbouring clock values give unrelated seeds
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<int>(static_cast<std::uint32_t>(z));
}

}  // namespace

RandomGenerator::RandomGenerator() { InitState(ClockSeed()); }

void RandomGenerator::InitState(int seed) {
  constexpr std::uint32_t kMultiplier = 1812433253u;
  // Seed 0 is fine: s1 then becomes 1, so the state is not all zero.
  _state.s0 = static_cast<std::uint32_t>(seed);
  _state.s1 = _state.s0 * kMultiplier + 1u;
  _state.s2 = _state.s1 * kMultiplier + 1u;
  _state.s3 = _state.s2 * kMultiplier + 1u;
}

void RandomGenerator::SetState(const State& state) {
  if (state.s0 == 0 && state.s1 == 0 && state.s2 == 0 && state.s3 == 0)
    throw std::invalid_argument("Random state must not be all zero");
  _state = state;
}

std::uint32_t RandomGenerator::NextUInt() {
  // The oldest word must be read before the shift of words below overwrites it.
  std::uint32_t t = _state.s0;
  t ^= t << 11;
  _state.s0 = _state.s1;
  _state.s1 = _state.s2;
  _state.s2 = _state.s3;
  _state.s3 = _state.s3 ^ (_state.s3 >> 19) ^ t ^ (t >> 8);
  return _state.s3;
}

int RandomGenerator::Range(int minInclusive, int maxExclusive) {
  // Drawn before the equality test, so an empty range uses up one output like any other.
  const std::uint32_t u = NextUInt();
  if (maxExclusive == minInclusive) return minInclusive;
  // Spans and offsets in 64 bits: max - min can exceed the int range.
  if (maxExclusive > minInclusive) {
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + Scale32(u, span));
  }
  // Reversed bounds count down from the first: Range(5, 2) has span 3 and gives 5, 4 or 3.
  const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(minInclusive) - maxExclusive);
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) - Scale32(u, span));
}

// The low 23 bits fit a float exactly, and dividing by 2^23 - 1 lets the top value reach 1.
float RandomGenerator::value() { return static_cast<float>(NextUInt() & 0x7FFFFFu) / 8388607.0f; }

float RandomGenerator::Range(float minInclusive, float maxInclusive) {
  const float v = value();
  const float r = (1.0f - v) * minInclusive + v * maxInclusive;
  // Rounding may step an ulp past an end; keep the result between them.
  const float lo = Mathf::Min(minInclusive, maxInclusive);
  const float hi = Mathf::Max(minInclusive, maxInclusive);
  return Mathf::Clamp(r, lo, hi);
}

Vector2 RandomGenerator::insideUnitCircle() {
  // Area grows with the square of the radius, so the root evens out the density: a draw of 0.25
  // gives radius 0.5, which encloses a quarter of the disc.
  const float radius = std::sqrt(value());
  const float angle = value() * 2.0f * Mathf::PI;
  return {radius * std::cos(angle), radius * std::sin(angle)};
}

Vector3 RandomGenerator::onUnitSphere() {
  // Equal slices of height on a sphere have equal area, so a uniform z with a uniform angle covers
  // the surface evenly.
  const float z = Range(-1.0f, 1.0f);
  const float angle = value() * 2.0f * Mathf::PI;
  const float r = std::sqrt(Mathf::Max(0.0f, 1.0f - z * z));
  return {r * std::cos(angle), r * std::sin(angle), z};
}

Vector3 RandomGenerator::insideUnitSphere() {
  const Vector3 direction = onUnitSphere();
  // Volume grows with the cube of the radius, hence the cube root: 0.125 gives 0.5.
  return direction * std::cbrt(value());
}

Quaternion RandomGenerator::rotation() {
  // Shoemake's uniform rotation from three uniform numbers.
  const float u1 = value();
  const float a2 = value() * 2.0f * Mathf::PI;
  const float a3 = value() * 2.0f * Mathf::PI;
  const float s1 = std::sqrt(1.0f - u1);
  const float s2 = std::sqrt(u1);
  return Quaternion::Normalize({s1 * std::sin(a2), s1 * std::cos(a2), s2 * std::sin(a3), s2 * std::cos(a3)});
}

int RandomGenerator::Next() { return static_cast<int>(Scale32(NextUInt(), 0x7FFFFFFFu)); }

int RandomGenerator::Next(int maxExclusive) {
  if (maxExclusive < 0) throw std::out_of_range("maxValue must not be negative");
  return Next(0, maxExclusive);
}

int RandomGenerator::Next(int minInclusive, int maxExclusive) {
  // Checked here because Range would accept reversed bounds and count down. Throwing comes before
  // the draw, so the state is unchanged.
  if (minInclusive > maxExclusive) throw std::out_of_range("minValue must not be greater than maxValue");
  return Range(minInclusive, maxExclusive);
}

double RandomGenerator::NextDouble() {
  const std::uint32_t a = NextUInt() >> 5;  // 27 bits
  const std::uint32_t b = NextUInt() >> 6;  // 26 bits
  // a * 2^26 + b is a 53-bit integer, divided by 2^53; the largest result is 1 - 2^-53. Each call
  // uses two outputs, high part first.
  return (a * 67108864.0 + b) * (1.0 / 9007199254740992.0);
}

RandomGenerator& Random::Global() {
  static RandomGenerator generator;
  return generator;
}

}  // namespace Engine
