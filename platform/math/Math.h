#pragma once
// Math value types of the engine layer: vectors, rotations, matrices, rects,
// boxes, colours and the Mathf helpers.
//
// Conventions (the ones the game's code was written against):
// - Single precision everywhere; formulas are evaluated in float as written.
// - Left-handed, Y up: +x right, +y up, +z forward. A positive rotation about
//   an axis turns clockwise when looking along the axis (AngleAxis(90, up)
//   turns forward into right).
// - Angles in the API are degrees; Euler angles are applied Z first, then X,
//   then Y (roll, pitch, yaw), i.e. Euler(x, y, z) = Ry * Rx * Rz.
// - a * b for rotations means "b first, then a".
// - Vector and colour equality is approximate: two values are equal when the
//   squared length of their difference is below 1e-5 squared. Integer vectors
//   and rects compare exactly. Quaternions are equal when they are the same
//   rotation: |dot| > 1 - 1e-6.
// - Matrices are stored column by column; field mRC is row R, column C.
//   Projection matrices follow the usual clip-space convention (view space
//   looks down -z, clip depth -1..1).
// - Plain aggregates with public fields: Vector3{1, 2, 3}.
// - Constants are static members: Vector3::up, Quaternion::identity.
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace Engine {

// ---------------------------------------------------------------------------
// Mathf
// ---------------------------------------------------------------------------

namespace detail {
// A call mixing an integer and a floating-point argument (Max(0, x - 1.0f))
// takes the float form, as the game's code expects; two integers keep the
// int form.
template <class... T>
concept AnyFloatArgs = (std::is_arithmetic_v<T> && ...) && (std::is_floating_point_v<T> || ...) &&
                       !(std::same_as<T, float> && ...);
}  // namespace detail

struct Mathf {
  Mathf() = delete;

  static constexpr float PI = 3.14159265358979323846f;
  static constexpr float Infinity = std::numeric_limits<float>::infinity();
  static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
  static constexpr float Deg2Rad = PI * 2.0f / 360.0f;  // 0.017453292
  static constexpr float Rad2Deg = 1.0f / Deg2Rad;       // 57.29578
  // The smallest positive float (a denormal), 1.401298E-45.
  static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

  static constexpr float Abs(float f) { return f < 0.0f ? -f : (f == 0.0f ? 0.0f : f); }
  static constexpr int Abs(int v) { return v < 0 ? -v : v; }
  static constexpr float Min(float a, float b) { return a < b ? a : b; }
  static constexpr int Min(int a, int b) { return a < b ? a : b; }
  static constexpr float Max(float a, float b) { return a > b ? a : b; }
  static constexpr int Max(int a, int b) { return a > b ? a : b; }
  static constexpr float Clamp(float value, float min, float max) {
    return value < min ? min : (value > max ? max : value);
  }
  static constexpr int Clamp(int value, int min, int max) {
    return value < min ? min : (value > max ? max : value);
  }
  template <class A>
    requires detail::AnyFloatArgs<A>
  static constexpr float Abs(A v) { return Abs(static_cast<float>(v)); }
  template <class A, class B>
    requires detail::AnyFloatArgs<A, B>
  static constexpr float Min(A a, B b) { return Min(static_cast<float>(a), static_cast<float>(b)); }
  template <class A, class B>
    requires detail::AnyFloatArgs<A, B>
  static constexpr float Max(A a, B b) { return Max(static_cast<float>(a), static_cast<float>(b)); }
  template <class A, class B, class C>
    requires detail::AnyFloatArgs<A, B, C>
  static constexpr float Clamp(A v, B min, C max) {
    return Clamp(static_cast<float>(v), static_cast<float>(min), static_cast<float>(max));
  }

  static constexpr float Clamp01(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }
  static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // Where value lies between a and b, clamped to 0..1; 0 when a == b.
  static constexpr float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
  }
  // |b - a| < max(1e-6 * max(|a|, |b|), Epsilon * 8).
  static constexpr bool Approximately(float a, float b) {
    return Abs(b - a) < Max(0.000001f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
  }
  // 1 for zero and positive values, -1 for negative ones (and NaN).
  static constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }
  static constexpr float MoveTowards(float current, float target, float maxDelta) {
    if (Abs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
  }
  // Hermite interpolation between from and to, t clamped to 0..1.
  static constexpr float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
  }

  static float Sqrt(float f) { return std::sqrt(f); }
  static float Pow(float f, float p) { return std::pow(f, p); }
  static float Exp(float f) { return std::exp(f); }
  static float Log(float f) { return std::log(f); }
  static float Log(float f, float p) { return std::log(f) / std::log(p); }
  static float Log10(float f) { return std::log10(f); }
  static float Sin(float f) { return std::sin(f); }
  static float Cos(float f) { return std::cos(f); }
  static float Tan(float f) { return std::tan(f); }
  static float Asin(float f) { return std::asin(f); }
  static float Acos(float f) { return std::acos(f); }
  static float Atan(float f) { return std::atan(f); }
  static float Atan2(float y, float x) { return std::atan2(y, x); }
  static float Floor(float f) { return std::floor(f); }
  static float Ceil(float f) { return std::ceil(f); }
  // Nearest whole number, halves to even (2.5 -> 2, 3.5 -> 4).
  static float Round(float f) { return std::nearbyint(f); }

  // Float to int, saturating: NaN gives 0, values beyond the int range give
  // INT_MIN or INT_MAX (a plain cast would be undefined there).
  static int ToIntSaturated(float f);
  static int FloorToInt(float f) { return ToIntSaturated(std::floor(f)); }
  static int CeilToInt(float f) { return ToIntSaturated(std::ceil(f)); }
  static int RoundToInt(float f) { return ToIntSaturated(std::nearbyint(f)); }

  // t wrapped into [0, length]: t - floor(t / length) * length, clamped.
  static float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
  // t bounced between 0 and length.
  static float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - Abs(t - length);
  }
  // Shortest signed difference from current to target in degrees, in (-180, 180].
  static float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
  }
  // Lerp through the shortest way round; t clamped to 0..1.
  static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
  static float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
  }

  // 0 and negative numbers are not powers of two.
  static constexpr bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }
  // Smallest power of two >= value (1 for value <= 1); 0 when no int power of
  // two is that large (value > 2^30).
  static int NextPowerOfTwo(int value);
  // The nearer of the powers of two around value, the larger one on a tie
  // (3 -> 4); 1 for value <= 1; at most 2^30.
  static int ClosestPowerOfTwo(int value);

  // Critically damped spring towards target: moves current, updating
  // currentVelocity, over deltaTime seconds; it reaches target in about
  // smoothTime and never overshoots it. maxSpeed limits the speed (Infinity
  // for none). A deltaTime <= 0 changes nothing.
  static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                          float deltaTime);
  // The same for angles in degrees, going the shortest way round.
  static float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                               float maxSpeed, float deltaTime);
};

// ---------------------------------------------------------------------------
// Vectors
// ---------------------------------------------------------------------------

struct Vector3;
struct Vector4;
struct Vector2Int;
struct Vector3Int;

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  static constexpr float kEpsilon = 0.00001f;
  static constexpr float kEpsilonNormalSqrt = 1e-15f;

  static const Vector2 zero, one, up, down, left, right, positiveInfinity, negativeInfinity;

  float& operator[](int index);
  float operator[](int index) const;
  constexpr void Set(float newX, float newY) { x = newX, y = newY; }

  constexpr float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(x * x + y * y); }
  // This vector with length 1, or zero when its length is 1e-5 or less.
  Vector2 normalized() const;
  void Normalize() { *this = normalized(); }
  constexpr void Scale(Vector2 s) { x *= s.x, y *= s.y; }

  static Vector2 Normalize(Vector2 v) { return v.normalized(); }
  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
  static Vector2 ClampMagnitude(Vector2 v, float maxLength);
  // Unsigned angle in degrees, 0..180; 0 when either vector is (near) zero.
  static float Angle(Vector2 from, Vector2 to);
  // Angle from `from` to `to`, positive counter-clockwise.
  static float SignedAngle(Vector2 from, Vector2 to);
  static constexpr Vector2 Min(Vector2 a, Vector2 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
  static constexpr Vector2 Max(Vector2 a, Vector2 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  static constexpr Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }
  static constexpr Vector2 Reflect(Vector2 inDirection, Vector2 inNormal) {
    const float f = -2.0f * Dot(inNormal, inDirection);
    return {f * inNormal.x + inDirection.x, f * inNormal.y + inDirection.y};
  }

  constexpr operator Vector3() const;
  constexpr operator Vector4() const;

  friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2 operator*(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  friend constexpr Vector2 operator/(Vector2 a, Vector2 b) { return {a.x / b.x, a.y / b.y}; }
  friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
  friend constexpr Vector2 operator*(Vector2 a, float d) { return {a.x * d, a.y * d}; }
  friend constexpr Vector2 operator*(float d, Vector2 a) { return {a.x * d, a.y * d}; }
  friend constexpr Vector2 operator/(Vector2 a, float d) { return {a.x / d, a.y / d}; }
  constexpr Vector2& operator+=(Vector2 b) { return *this = *this + b; }
  constexpr Vector2& operator-=(Vector2 b) { return *this = *this - b; }
  constexpr Vector2& operator*=(float d) { return *this = *this * d; }
  constexpr Vector2& operator/=(float d) { return *this = *this / d; }
  // Approximate: squared distance below 1e-5 squared.
  friend constexpr bool operator==(Vector2 a, Vector2 b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy < kEpsilon * kEpsilon;
  }
};

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  static constexpr float kEpsilon = 0.00001f;
  static constexpr float kEpsilonNormalSqrt = 1e-15f;

  static const Vector3 zero, one, up, down, left, right, forward, back, positiveInfinity, negativeInfinity;

  float& operator[](int index);
  float operator[](int index) const;
  constexpr void Set(float newX, float newY, float newZ) { x = newX, y = newY, z = newZ; }

  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  // This vector with length 1, or zero when its length is 1e-5 or less.
  Vector3 normalized() const;
  void Normalize() { *this = normalized(); }
  constexpr void Scale(Vector3 s) { x *= s.x, y *= s.y, z *= s.z; }

  static Vector3 Normalize(Vector3 v) { return v.normalized(); }
  static float Magnitude(Vector3 v) { return v.magnitude(); }
  static constexpr float SqrMagnitude(Vector3 v) { return v.sqrMagnitude(); }
  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
  static Vector3 ClampMagnitude(Vector3 v, float maxLength);
  // Unsigned angle in degrees, 0..180; 0 when either vector is (near) zero.
  static float Angle(Vector3 from, Vector3 to);
  // Angle from `from` to `to`, negative when cross(from, to) points away from axis.
  static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
  static constexpr Vector3 Min(Vector3 a, Vector3 b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
  }
  static constexpr Vector3 Max(Vector3 a, Vector3 b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
  }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  // Projection onto the line of onNormal; zero when onNormal is (near) zero.
  static Vector3 Project(Vector3 v, Vector3 onNormal);
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }
  static constexpr Vector3 Reflect(Vector3 inDirection, Vector3 inNormal) {
    const float f = -2.0f * Dot(inNormal, inDirection);
    return {f * inNormal.x + inDirection.x, f * inNormal.y + inDirection.y, f * inNormal.z + inDirection.z};
  }

  constexpr operator Vector2() const { return {x, y}; }
  constexpr operator Vector4() const;

  friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr Vector3 operator*(Vector3 a, float d) { return {a.x * d, a.y * d, a.z * d}; }
  friend constexpr Vector3 operator*(float d, Vector3 a) { return {a.x * d, a.y * d, a.z * d}; }
  friend constexpr Vector3 operator/(Vector3 a, float d) { return {a.x / d, a.y / d, a.z / d}; }
  constexpr Vector3& operator+=(Vector3 b) { return *this = *this + b; }
  constexpr Vector3& operator-=(Vector3 b) { return *this = *this - b; }
  constexpr Vector3& operator*=(float d) { return *this = *this * d; }
  constexpr Vector3& operator/=(float d) { return *this = *this / d; }
  // Approximate: squared distance below 1e-5 squared.
  friend constexpr bool operator==(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz < kEpsilon * kEpsilon;
  }
};

struct Vector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  static constexpr float kEpsilon = 0.00001f;

  static const Vector4 zero, one, positiveInfinity, negativeInfinity;

  float& operator[](int index);
  float operator[](int index) const;
  constexpr void Set(float newX, float newY, float newZ, float newW) { x = newX, y = newY, z = newZ, w = newW; }

  constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector4 normalized() const;
  void Normalize() { *this = normalized(); }
  constexpr void Scale(Vector4 s) { x *= s.x, y *= s.y, z *= s.z, w *= s.w; }

  static Vector4 Normalize(Vector4 v) { return v.normalized(); }
  static constexpr float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static float Distance(Vector4 a, Vector4 b) { return (a - b).magnitude(); }
  static constexpr Vector4 Lerp(Vector4 a, Vector4 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static constexpr Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  }
  static Vector4 MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta);
  static constexpr Vector4 Min(Vector4 a, Vector4 b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
  }
  static constexpr Vector4 Max(Vector4 a, Vector4 b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
  }
  static constexpr Vector4 Scale(Vector4 a, Vector4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
  static Vector4 Project(Vector4 a, Vector4 b);

  constexpr operator Vector2() const { return {x, y}; }
  constexpr operator Vector3() const { return {x, y, z}; }

  friend constexpr Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
  friend constexpr Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
  friend constexpr Vector4 operator-(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
  friend constexpr Vector4 operator*(Vector4 a, float d) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
  friend constexpr Vector4 operator*(float d, Vector4 a) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
  friend constexpr Vector4 operator/(Vector4 a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
  constexpr Vector4& operator+=(Vector4 b) { return *this = *this + b; }
  constexpr Vector4& operator-=(Vector4 b) { return *this = *this - b; }
  constexpr Vector4& operator*=(float d) { return *this = *this * d; }
  constexpr Vector4& operator/=(float d) { return *this = *this / d; }
  friend constexpr bool operator==(Vector4 a, Vector4 b) { return (a - b).sqrMagnitude() < kEpsilon * kEpsilon; }
};

constexpr Vector2::operator Vector3() const { return {x, y, 0.0f}; }
constexpr Vector2::operator Vector4() const { return {x, y, 0.0f, 0.0f}; }
constexpr Vector3::operator Vector4() const { return {x, y, z, 0.0f}; }

struct Vector2Int {
  int x = 0;
  int y = 0;

  static const Vector2Int zero, one, up, down, left, right;

  int& operator[](int index);
  int operator[](int index) const;
  constexpr void Set(int newX, int newY) { x = newX, y = newY; }

  constexpr int sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(static_cast<float>(x * x + y * y)); }
  constexpr void Scale(Vector2Int s) { x *= s.x, y *= s.y; }
  // Each component clamped between min and max.
  constexpr void Clamp(Vector2Int min, Vector2Int max) {
    x = Mathf::Clamp(x, min.x, max.x);
    y = Mathf::Clamp(y, min.y, max.y);
  }

  static float Distance(Vector2Int a, Vector2Int b) { return (a - b).magnitude(); }
  static constexpr Vector2Int Min(Vector2Int a, Vector2Int b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
  static constexpr Vector2Int Max(Vector2Int a, Vector2Int b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
  static constexpr Vector2Int Scale(Vector2Int a, Vector2Int b) { return {a.x * b.x, a.y * b.y}; }
  static Vector2Int FloorToInt(Vector2 v) { return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)}; }
  static Vector2Int CeilToInt(Vector2 v) { return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y)}; }
  // Halves to even, as Mathf::RoundToInt.
  static Vector2Int RoundToInt(Vector2 v) { return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)}; }

  constexpr operator Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }
  explicit constexpr operator Vector3Int() const;

  friend constexpr Vector2Int operator+(Vector2Int a, Vector2Int b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2Int operator-(Vector2Int a, Vector2Int b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2Int operator*(Vector2Int a, Vector2Int b) { return {a.x * b.x, a.y * b.y}; }
  friend constexpr Vector2Int operator-(Vector2Int a) { return {-a.x, -a.y}; }
  friend constexpr Vector2Int operator*(Vector2Int a, int d) { return {a.x * d, a.y * d}; }
  friend constexpr Vector2Int operator*(int d, Vector2Int a) { return {a.x * d, a.y * d}; }
  // Integer division, toward zero; a zero divisor throws std::domain_error.
  friend Vector2Int operator/(Vector2Int a, int d);
  constexpr Vector2Int& operator+=(Vector2Int b) { return *this = *this + b; }
  constexpr Vector2Int& operator-=(Vector2Int b) { return *this = *this - b; }
  friend constexpr bool operator==(const Vector2Int&, const Vector2Int&) = default;
};

struct Vector3Int {
  int x = 0;
  int y = 0;
  int z = 0;

  static const Vector3Int zero, one, up, down, left, right, forward, back;

  int& operator[](int index);
  int operator[](int index) const;
  constexpr void Set(int newX, int newY, int newZ) { x = newX, y = newY, z = newZ; }

  constexpr int sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(static_cast<float>(x * x + y * y + z * z)); }
  constexpr void Scale(Vector3Int s) { x *= s.x, y *= s.y, z *= s.z; }
  constexpr void Clamp(Vector3Int min, Vector3Int max) {
    x = Mathf::Clamp(x, min.x, max.x);
    y = Mathf::Clamp(y, min.y, max.y);
    z = Mathf::Clamp(z, min.z, max.z);
  }

  static float Distance(Vector3Int a, Vector3Int b) { return (a - b).magnitude(); }
  static constexpr Vector3Int Min(Vector3Int a, Vector3Int b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
  }
  static constexpr Vector3Int Max(Vector3Int a, Vector3Int b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
  }
  static constexpr Vector3Int Scale(Vector3Int a, Vector3Int b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vector3Int FloorToInt(Vector3 v) {
    return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y), Mathf::FloorToInt(v.z)};
  }
  static Vector3Int CeilToInt(Vector3 v) { return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y), Mathf::CeilToInt(v.z)}; }
  static Vector3Int RoundToInt(Vector3 v) {
    return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y), Mathf::RoundToInt(v.z)};
  }

  constexpr operator Vector3() const {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  }
  explicit constexpr operator Vector2Int() const { return {x, y}; }

  friend constexpr Vector3Int operator+(Vector3Int a, Vector3Int b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vector3Int operator-(Vector3Int a, Vector3Int b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vector3Int operator*(Vector3Int a, Vector3Int b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  friend constexpr Vector3Int operator-(Vector3Int a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr Vector3Int operator*(Vector3Int a, int d) { return {a.x * d, a.y * d, a.z * d}; }
  friend constexpr Vector3Int operator*(int d, Vector3Int a) { return {a.x * d, a.y * d, a.z * d}; }
  // Integer division, toward zero; a zero divisor throws std::domain_error.
  friend Vector3Int operator/(Vector3Int a, int d);
  constexpr Vector3Int& operator+=(Vector3Int b) { return *this = *this + b; }
  constexpr Vector3Int& operator-=(Vector3Int b) { return *this = *this - b; }
  friend constexpr bool operator==(const Vector3Int&, const Vector3Int&) = default;
};

constexpr Vector2Int::operator Vector3Int() const { return {x, y, 0}; }

inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};
inline constexpr Vector2 Vector2::positiveInfinity{Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector2 Vector2::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity};

inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 Vector3::positiveInfinity{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector3 Vector3::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity};

inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Vector4 Vector4::positiveInfinity{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity,
                                                   Mathf::Infinity};
inline constexpr Vector4 Vector4::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity, Mathf::NegativeInfinity};

inline constexpr Vector2Int Vector2Int::zero{0, 0};
inline constexpr Vector2Int Vector2Int::one{1, 1};
inline constexpr Vector2Int Vector2Int::up{0, 1};
inline constexpr Vector2Int Vector2Int::down{0, -1};
inline constexpr Vector2Int Vector2Int::left{-1, 0};
inline constexpr Vector2Int Vector2Int::right{1, 0};

inline constexpr Vector3Int Vector3Int::zero{0, 0, 0};
inline constexpr Vector3Int Vector3Int::one{1, 1, 1};
inline constexpr Vector3Int Vector3Int::up{0, 1, 0};
inline constexpr Vector3Int Vector3Int::down{0, -1, 0};
inline constexpr Vector3Int Vector3Int::left{-1, 0, 0};
inline constexpr Vector3Int Vector3Int::right{1, 0, 0};
inline constexpr Vector3Int Vector3Int::forward{0, 0, 1};
inline constexpr Vector3Int Vector3Int::back{0, 0, -1};

// ---------------------------------------------------------------------------
// Quaternion
// ---------------------------------------------------------------------------

struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;  // Quaternion{} is the identity

  static const Quaternion identity;

  float& operator[](int index);
  float operator[](int index) const;
  constexpr void Set(float newX, float newY, float newZ, float newW) { x = newX, y = newY, z = newZ, w = newW; }

  // Rotation from Euler angles in degrees: z about the z axis first, then x
  // about the x axis, then y about the y axis.
  static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
  static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
  // The Euler angles (degrees, each in [0, 360)) that Euler() turns back into
  // this rotation. x is taken in [-90, 90] before wrapping; at x = +-90 (gimbal
  // lock) z is 0 and y carries the whole turn about the vertical.
  Vector3 eulerAngles() const;
  void SetEulerAngles(Vector3 degrees) { *this = Euler(degrees); }

  // Rotation of `angle` degrees about `axis` (normalised here); the identity
  // for a zero axis.
  static Quaternion AngleAxis(float angle, Vector3 axis);
  // Angle in degrees (0..360) and unit axis of this rotation; axis right for
  // the identity.
  void ToAngleAxis(float& angle, Vector3& axis) const;
  // Rotation whose forward (+z) points along `forward` and whose up (+y) lies
  // towards `upwards`. A zero forward gives the identity; an up parallel to
  // forward gives the shortest turn of +z onto forward.
  static Quaternion LookRotation(Vector3 forward, Vector3 upwards = Vector3::up);
  // Shortest rotation turning direction `from` onto direction `to`.
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
  // The reverse rotation (conjugate over squared norm; identity for zero).
  static Quaternion Inverse(Quaternion q);
  static constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Angle in degrees between two rotations (0..180).
  static float Angle(Quaternion a, Quaternion b);
  // Spherical interpolation along the shorter arc; t clamped to 0..1.
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
  // Normalised linear interpolation along the shorter arc; t clamped.
  static Quaternion Lerp(Quaternion a, Quaternion b, float t);
  static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
  // Turns from towards to by at most maxDegreesDelta.
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
  // Unit length; the identity when the length is (near) zero.
  static Quaternion Normalize(Quaternion q);
  Quaternion normalized() const { return Normalize(*this); }
  void Normalize() { *this = Normalize(*this); }

  // Composition: (a * b) rotates by b first, then by a.
  friend constexpr Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  // Rotates a vector (q must be unit length).
  friend constexpr Vector3 operator*(Quaternion q, Vector3 v) {
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return {(1.0f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
            (xy + wz) * v.x + (1.0f - (xx + zz)) * v.y + (yz - wx) * v.z,
            (xz - wy) * v.x + (yz + wx) * v.y + (1.0f - (xx + yy)) * v.z};
  }
  constexpr Quaternion& operator*=(Quaternion b) { return *this = *this * b; }
  // Same rotation: |dot| > 1 - 1e-6 (q and -q are the same rotation).
  friend constexpr bool operator==(Quaternion a, Quaternion b) { return Mathf::Abs(Dot(a, b)) > 0.999999f; }
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

// ---------------------------------------------------------------------------
// Matrix4x4
// ---------------------------------------------------------------------------

// Column-major: the fields are declared column by column (m00 m10 m20 m30 are
// column 0). Matrix4x4{} is the zero matrix; build others with the static
// makers or FromColumns. Points are column vectors: M * v.
struct Matrix4x4 {
  float m00 = 0, m10 = 0, m20 = 0, m30 = 0;
  float m01 = 0, m11 = 0, m21 = 0, m31 = 0;
  float m02 = 0, m12 = 0, m22 = 0, m32 = 0;
  float m03 = 0, m13 = 0, m23 = 0, m33 = 0;

  static const Matrix4x4 zero, identity;

  // Element by storage index (row + column * 4), 0..15.
  float& operator[](int index);
  float operator[](int index) const;
  float& operator()(int row, int column);
  float operator()(int row, int column) const;

  static constexpr Matrix4x4 FromColumns(Vector4 c0, Vector4 c1, Vector4 c2, Vector4 c3) {
    return {c0.x, c0.y, c0.z, c0.w, c1.x, c1.y, c1.z, c1.w, c2.x, c2.y, c2.z, c2.w, c3.x, c3.y, c3.z, c3.w};
  }
  Vector4 GetColumn(int index) const;
  Vector4 GetRow(int index) const;
  void SetColumn(int index, Vector4 column);
  void SetRow(int index, Vector4 row);

  // Translation * rotation * scale: scales first, then rotates, then moves.
  static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
  void SetTRS(Vector3 position, Quaternion rotation, Vector3 scale) { *this = TRS(position, rotation, scale); }
  static Matrix4x4 Translate(Vector3 v);
  static Matrix4x4 Rotate(Quaternion q);
  static Matrix4x4 Scale(Vector3 v);
  // Placed at `from`, its +z looking at `to`, +y towards `up`.
  static Matrix4x4 LookAt(Vector3 from, Vector3 to, Vector3 up);
  // Orthographic projection of the box l..r, b..t, near..far (distances in
  // front of the viewer) to clip space -1..1.
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  // Perspective projection: vertical field of view in degrees, aspect =
  // width / height, near and far distances.
  static Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar);

  float determinant() const;
  // The inverse; the zero matrix when the matrix is singular.
  Matrix4x4 inverse() const;
  Matrix4x4 transpose() const;
  static float Determinant(const Matrix4x4& m) { return m.determinant(); }
  static Matrix4x4 Inverse(const Matrix4x4& m) { return m.inverse(); }
  static Matrix4x4 Transpose(const Matrix4x4& m) { return m.transpose(); }
  bool isIdentity() const;
  // Lengths of the first three columns; x negated when the 3x3 part mirrors.
  Vector3 lossyScale() const;
  // The rotation part: look rotation along column 2 with up column 1.
  Quaternion rotation() const;

  // Full transform with perspective divide by the resulting w.
  Vector3 MultiplyPoint(Vector3 point) const;
  // Affine transform (the bottom row is ignored; faster).
  Vector3 MultiplyPoint3x4(Vector3 point) const;
  // Direction transform: the 3x3 part only, no translation.
  Vector3 MultiplyVector(Vector3 vector) const;

  friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
  friend Vector4 operator*(const Matrix4x4& m, Vector4 v);
  // Column by column with the approximate Vector4 equality.
  friend bool operator==(const Matrix4x4& a, const Matrix4x4& b);
};

inline constexpr Matrix4x4 Matrix4x4::zero{};
inline constexpr Matrix4x4 Matrix4x4::identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// ---------------------------------------------------------------------------
// Rect
// ---------------------------------------------------------------------------

// Axis-aligned rectangle; (x, y) is the minimum corner. Setting one edge keeps
// the opposite edge where it is.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  static const Rect zero;

  static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }
  constexpr void Set(float newX, float newY, float newWidth, float newHeight) {
    x = newX, y = newY, width = newWidth, height = newHeight;
  }

  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 position() const { return {x, y}; }
  constexpr Vector2 size() const { return {width, height}; }
  constexpr Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
  constexpr Vector2 min() const { return {xMin(), yMin()}; }
  constexpr Vector2 max() const { return {xMax(), yMax()}; }

  constexpr void SetXMin(float v) {
    const float oldXMax = xMax();
    x = v;
    width = oldXMax - x;
  }
  constexpr void SetYMin(float v) {
    const float oldYMax = yMax();
    y = v;
    height = oldYMax - y;
  }
  constexpr void SetXMax(float v) { width = v - x; }
  constexpr void SetYMax(float v) { height = v - y; }
  constexpr void SetPosition(Vector2 v) { x = v.x, y = v.y; }
  constexpr void SetSize(Vector2 v) { width = v.x, height = v.y; }
  // Moves the rect so that its centre is v; the size stays.
  constexpr void SetCenter(Vector2 v) { x = v.x - width / 2.0f, y = v.y - height / 2.0f; }
  constexpr void SetMin(Vector2 v) { SetXMin(v.x), SetYMin(v.y); }
  constexpr void SetMax(Vector2 v) { SetXMax(v.x), SetYMax(v.y); }

  // Min edges inclusive, max edges exclusive. A rect with negative width or
  // height contains nothing, unless allowInverse (then its edges are
  // swapped first).
  constexpr bool Contains(Vector2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
  constexpr bool Contains(Vector3 p) const { return Contains(Vector2{p.x, p.y}); }
  constexpr bool Contains(Vector3 p, bool allowInverse) const {
    return allowInverse ? OrderMinMax(*this).Contains(Vector2{p.x, p.y}) : Contains(p);
  }
  // True when the interiors overlap (touching edges do not overlap).
  constexpr bool Overlaps(const Rect& o) const {
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
  }
  constexpr bool Overlaps(const Rect& o, bool allowInverse) const {
    return allowInverse ? OrderMinMax(*this).Overlaps(OrderMinMax(o)) : Overlaps(o);
  }
  // A point from normalised coordinates (0..1 across the rect, clamped).
  static constexpr Vector2 NormalizedToPoint(const Rect& r, Vector2 n) {
    return {Mathf::Lerp(r.x, r.xMax(), n.x), Mathf::Lerp(r.y, r.yMax(), n.y)};
  }
  static constexpr Vector2 PointToNormalized(const Rect& r, Vector2 p) {
    return {Mathf::InverseLerp(r.x, r.xMax(), p.x), Mathf::InverseLerp(r.y, r.yMax(), p.y)};
  }

  friend constexpr bool operator==(const Rect& a, const Rect& b) = default;

 private:
  static constexpr Rect OrderMinMax(Rect r) {
    if (r.width < 0.0f) r.x += r.width, r.width = -r.width;
    if (r.height < 0.0f) r.y += r.height, r.height = -r.height;
    return r;
  }
};

inline constexpr Rect Rect::zero{0.0f, 0.0f, 0.0f, 0.0f};

// ---------------------------------------------------------------------------
// Bounds
// ---------------------------------------------------------------------------

// Axis-aligned box: centre and half size. Build from a size with
// Bounds::FromCenterSize(center, size).
struct Bounds {
  Vector3 center;
  Vector3 extents;

  static constexpr Bounds FromCenterSize(Vector3 center, Vector3 size) { return {center, size * 0.5f}; }

  constexpr Vector3 size() const { return extents * 2.0f; }
  constexpr void SetSize(Vector3 s) { extents = s * 0.5f; }
  constexpr Vector3 min() const { return center - extents; }
  constexpr Vector3 max() const { return center + extents; }
  constexpr void SetMin(Vector3 v) { SetMinMax(v, max()); }
  constexpr void SetMax(Vector3 v) { SetMinMax(min(), v); }
  constexpr void SetMinMax(Vector3 min, Vector3 max) {
    extents = (max - min) * 0.5f;
    center = min + extents;
  }
  // Grows the box to include the point (or the whole other box).
  constexpr void Encapsulate(Vector3 point) { SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point)); }
  constexpr void Encapsulate(const Bounds& b) {
    Encapsulate(b.center - b.extents);
    Encapsulate(b.center + b.extents);
  }
  // Grows the size by amount along every axis (the extents by half of it).
  constexpr void Expand(float amount) { extents += Vector3{amount, amount, amount} * 0.5f; }
  constexpr void Expand(Vector3 amount) { extents += amount * 0.5f; }
  // Faces inclusive.
  constexpr bool Contains(Vector3 p) const {
    const Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  // True when the boxes overlap or touch.
  constexpr bool Intersects(const Bounds& b) const {
    const Vector3 lo = min(), hi = max(), blo = b.min(), bhi = b.max();
    return lo.x <= bhi.x && hi.x >= blo.x && lo.y <= bhi.y && hi.y >= blo.y && lo.z <= bhi.z && hi.z >= blo.z;
  }
  // The point of the box nearest to p (p itself when inside).
  constexpr Vector3 ClosestPoint(Vector3 p) const {
    const Vector3 lo = min(), hi = max();
    return {Mathf::Clamp(p.x, lo.x, hi.x), Mathf::Clamp(p.y, lo.y, hi.y), Mathf::Clamp(p.z, lo.z, hi.z)};
  }
  constexpr float SqrDistance(Vector3 p) const { return (ClosestPoint(p) - p).sqrMagnitude(); }

  friend constexpr bool operator==(const Bounds& a, const Bounds& b) {
    return a.center == b.center && a.extents == b.extents;
  }
};

// ---------------------------------------------------------------------------
// Colours
// ---------------------------------------------------------------------------

struct Color;

// Four bytes r, g, b, a. Color32{r, g, b} is opaque.
struct Color32 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;

  // Each channel a + (b - a) * t, t clamped to 0..1, truncated to a byte.
  static Color32 Lerp(Color32 from, Color32 to, float t);
  static Color32 LerpUnclamped(Color32 from, Color32 to, float t);

  // c / 255 per channel.
  constexpr operator Color() const;

  friend constexpr bool operator==(const Color32&, const Color32&) = default;
};

// Four floats, nominally 0..1. Color{r, g, b} is opaque (a = 1); the
// transparent colour is Color::clear.
struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  static const Color white, black, red, green, blue, yellow, cyan, magenta, gray, grey, clear;

  float& operator[](int index);
  float operator[](int index) const;

  // Luminance: 0.299 r + 0.587 g + 0.114 b.
  constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
  constexpr float maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }

  static constexpr Color Lerp(Color from, Color to, float t) { return LerpUnclamped(from, to, Mathf::Clamp01(t)); }
  static constexpr Color LerpUnclamped(Color from, Color to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
  }

  constexpr Vector4 ToVector4() const { return {r, g, b, a}; }
  static constexpr Color FromVector4(Vector4 v) { return {v.x, v.y, v.z, v.w}; }
  // Each channel clamped to 0..1, times 255, rounded to the nearest byte with
  // halves to even (the rule of Mathf::Round): 0.5 -> 128 (127.5 is odd+half).
  operator Color32() const;

  friend constexpr Color operator+(Color p, Color q) { return {p.r + q.r, p.g + q.g, p.b + q.b, p.a + q.a}; }
  friend constexpr Color operator-(Color p, Color q) { return {p.r - q.r, p.g - q.g, p.b - q.b, p.a - q.a}; }
  friend constexpr Color operator*(Color p, Color q) { return {p.r * q.r, p.g * q.g, p.b * q.b, p.a * q.a}; }
  friend constexpr Color operator*(Color p, float f) { return {p.r * f, p.g * f, p.b * f, p.a * f}; }
  friend constexpr Color operator*(float f, Color p) { return {p.r * f, p.g * f, p.b * f, p.a * f}; }
  friend constexpr Color operator/(Color p, float f) { return {p.r / f, p.g / f, p.b / f, p.a / f}; }
  constexpr Color& operator+=(Color o) { return *this = *this + o; }
  constexpr Color& operator-=(Color o) { return *this = *this - o; }
  constexpr Color& operator*=(Color o) { return *this = *this * o; }
  constexpr Color& operator*=(float f) { return *this = *this * f; }
  // Approximate, as Vector4.
  friend constexpr bool operator==(Color p, Color q) { return p.ToVector4() == q.ToVector4(); }
};

constexpr Color32::operator Color() const {
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
// The warm yellow the game's art was tuned to, not (1, 1, 0).
inline constexpr Color Color::yellow{1.0f, 0.921568632f, 0.0156862754f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

// Colours written as text, as colour settings and rich-text tags carry them.
struct HtmlColor {
  HtmlColor() = delete;
  // Reads "#RRGGBB" (alpha 1), "#RRGGBBAA", the short "#RGB" and "#RGBA"
  // (each digit doubled), in either letter case, or a colour name (red,
  // cyan, blue, darkblue, lightblue, purple, yellow, lime, fuchsia, white,
  // silver, grey, gray, black, orange, brown, maroon, green, olive, navy,
  // teal, aqua, magenta; any case). On failure returns false and leaves
  // `color` unchanged.
  static bool TryParse(std::string_view text, Color& color);
  // Upper-case hex digits "RRGGBB" / "RRGGBBAA" without "#"; each channel
  // converted as Color -> Color32 (clamped, times 255, halves to even).
  static std::string ToRGB(Color color);
  static std::string ToRGBA(Color color);
};

// ---------------------------------------------------------------------------
// Text forms: "(1.00, 2.00)" with two decimals (also used by test output).
// ---------------------------------------------------------------------------

std::string ToString(Vector2 v);
std::string ToString(Vector3 v);
std::string ToString(Vector4 v);
std::string ToString(Vector2Int v);
std::string ToString(Vector3Int v);
std::string ToString(Quaternion q);
std::string ToString(const Matrix4x4& m);
std::string ToString(const Rect& r);
std::string ToString(const Bounds& b);
std::string ToString(Color c);
std::string ToString(Color32 c);

std::ostream& operator<<(std::ostream& os, Vector2 v);
std::ostream& operator<<(std::ostream& os, Vector3 v);
std::ostream& operator<<(std::ostream& os, Vector4 v);
std::ostream& operator<<(std::ostream& os, Vector2Int v);
std::ostream& operator<<(std::ostream& os, Vector3Int v);
std::ostream& operator<<(std::ostream& os, Quaternion q);
std::ostream& operator<<(std::ostream& os, const Matrix4x4& m);
std::ostream& operator<<(std::ostream& os, const Rect& r);
std::ostream& operator<<(std::ostream& os, const Bounds& b);
std::ostream& operator<<(std::ostream& os, Color c);
std::ostream& operator<<(std::ostream& os, Color32 c);

}  // namespace Engine

template <>
struct std::hash<Engine::Vector2Int> {
  std::size_t operator()(Engine::Vector2Int v) const noexcept {
    return std::hash<std::uint64_t>{}((static_cast<std::uint64_t>(static_cast<std::uint32_t>(v.x)) << 32) ^
                                      static_cast<std::uint32_t>(v.y));
  }
};

template <>
struct std::hash<Engine::Vector3Int> {
  std::size_t operator()(Engine::Vector3Int v) const noexcept {
    std::size_t h = std::hash<int>{}(v.x);
    h = h * 1000003u ^ std::hash<int>{}(v.y);
    return h * 1000003u ^ std::hash<int>{}(v.z);
  }
};
