#pragma once
// Pseudo-random numbers.
//
// Generator: xorshift128 (Marsaglia 2003) over four 32-bit words:
//   t = s0 ^ (s0 << 11); s0 = s1; s1 = s2; s2 = s3;
//   s3 = s3 ^ (s3 >> 19) ^ t ^ (t >> 8); the output is the new s3.
// Seeding from an int seed: s0 = (uint32)seed, then each next word is
// previous * 1812433253 + 1 (mod 2^32). The four words are never all zero.
//
// Draws from one 32-bit output u:
// - Range(int min, int max): min + floor(u * (max - min) / 2^32), i.e. min
//   inclusive, max exclusive; min when max == min; when max < min the result
//   lies in (max, min]: min - floor(u * (min - max) / 2^32).
// - value(): (u & 0x7FFFFF) / 8388607, so 0 and 1 are both possible.
// - Range(float min, float max): (1 - v) * min + v * max with v = value(),
//   both ends inclusive.
//
// Engine::Random is the process-wide generator, seeded from the clock when
// first used; InitState(seed) makes it repeatable, state()/SetState() save
// and resume it. It is not locked: use it from the main thread only. Code
// that wants its own stream (or a worker thread) keeps a RandomGenerator.
#include <cstdint>

#include "platform/math/Math.h"

namespace Engine {

// The saveable state of a generator: its four words.
struct RandomState {
  std::uint32_t s0 = 0;
  std::uint32_t s1 = 0;
  std::uint32_t s2 = 0;
  std::uint32_t s3 = 0;
  friend bool operator==(const RandomState&, const RandomState&) = default;
};

class RandomGenerator {
 public:
  using State = RandomState;

  // Seeded from the clock mixed with a per-process counter, so two
  // generators made in the same instant still differ.
  RandomGenerator();
  explicit RandomGenerator(int seed) { InitState(seed); }

  void InitState(int seed);
  State state() const { return _state; }
  // Throws std::invalid_argument for the all-zero state (the generator would
  // only ever give zeros); the current state is then kept.
  void SetState(const State& state);

  // The next raw 32-bit output.
  std::uint32_t NextUInt();

  int Range(int minInclusive, int maxExclusive);
  float Range(float minInclusive, float maxInclusive);
  // A mixed call (Range(0, 1.5f)) is a float draw.
  template <class A, class B>
    requires detail::AnyFloatArgs<A, B>
  float Range(A min, B max) {
    return Range(static_cast<float>(min), static_cast<float>(max));
  }
  float value();
  // A point in the unit disc (radius up to 1, uniform over the area).
  Vector2 insideUnitCircle();
  // A point in the unit ball (uniform over the volume).
  Vector3 insideUnitSphere();
  // A point on the unit sphere (uniform over the surface).
  Vector3 onUnitSphere();
  // A uniformly distributed rotation.
  Quaternion rotation();

  // Draws in the manner of a general-purpose random object:
  // Next() in [0, INT_MAX); Next(max) in [0, max), std::out_of_range for
  // max < 0; Next(min, max) in [min, max), min when equal,
  // std::out_of_range for min > max; NextDouble() in [0, 1) with 53 bits.
  int Next();
  int Next(int maxExclusive);
  int Next(int minInclusive, int maxExclusive);
  double NextDouble();

 private:
  State _state;
};

// The process-wide generator. Main thread only.
class Random {
 public:
  using State = RandomState;
  Random() = delete;

  static void InitState(int seed) { Global().InitState(seed); }
  static State state() { return Global().state(); }
  static void SetState(const State& state) { Global().SetState(state); }

  static int Range(int minInclusive, int maxExclusive) { return Global().Range(minInclusive, maxExclusive); }
  static float Range(float minInclusive, float maxInclusive) { return Global().Range(minInclusive, maxInclusive); }
  template <class A, class B>
    requires detail::AnyFloatArgs<A, B>
  static float Range(A min, B max) {
    return Global().Range(static_cast<float>(min), static_cast<float>(max));
  }
  static float value() { return Global().value(); }
  static Vector2 insideUnitCircle() { return Global().insideUnitCircle(); }
  static Vector3 insideUnitSphere() { return Global().insideUnitSphere(); }
  static Vector3 onUnitSphere() { return Global().onUnitSphere(); }
  static Quaternion rotation() { return Global().rotation(); }
  static Quaternion rotationUniform() { return Global().rotation(); }

 private:
  static RandomGenerator& Global();
};

}  // namespace Engine
