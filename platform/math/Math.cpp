/*
 * Implements the larger operations of the vector, quaternion, matrix and colour types, and their
 * text forms. Angles enter and leave in degrees and are converted to radians inside. Matrices act
 * on column vectors, so in a product the right-hand factor is applied first, and quaternion
 * products follow the same order. Many operations answer degenerate input, such as a zero-length
 * vector or a singular matrix, with zero or identity instead of dividing by zero, while a bad
 * index throws. Quaternion results are mostly passed through Normalize, because Matrix4x4::Rotate
 * expects unit length.
 */
#include "platform/math/Math.h"

#include <cstdio>
#include <initializer_list>
#include <ostream>

namespace Engine {

// ---------------------------------------------------------------------------
// Mathf
// ---------------------------------------------------------------------------

int Mathf::ToIntSaturated(float f) {
  // NaN fails both comparisons below and would reach the cast, whose result is undefined for
  // values that do not fit an int.
  if (std::isnan(f)) return 0;
  // The bound is 2 to the power 31, which a float holds exactly; the largest int, one less, has no
  // exact float.
  if (f >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (f <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(f);
}

int Mathf::NextPowerOfTwo(int value) {
  if (value <= 1) return 1;
  // The next power would be 2 to the power 31, which does not fit an int; 0 signals that.
  if (value > (1 << 30)) return 0;
  // Subtracting 1 first keeps exact powers unchanged. The shifts then copy the top bit into the
  // bits below it, and adding 1 carries to the next power: 37 becomes 36, then 63, then 64, while
  // 64 becomes 63, then 64.
  auto v = static_cast<std::uint32_t>(value - 1);
  v |= v >> 1;
  v |= v >> 2;
  v |= v >> 4;
  v |= v >> 8;
  v |= v >> 16;
  return static_cast<int>(v + 1);
}

int Mathf::ClosestPowerOfTwo(int value) {
  if (value <= 1) return 1;
  // Handled before NextPowerOfTwo is called, since that returns 0 above this value.
  if (value >= (1 << 30)) return 1 << 30;
  const int next = NextPowerOfTwo(value);
  const int prev = next >> 1;
  // Ties go up: 6 lies 2 from both 8 and 4 and gives 8, while 5 gives 4. An exact power has
  // distance 0 to next and stays.
  return (next - value) <= (value - prev) ? next : prev;
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
  // Written as a negation so that NaN is caught as well as zero and negative steps. The velocity
  // is left as it was.
  if (!(deltaTime > 0.0f)) return current;
  // Critically damped spring with the exponential approximated by a
  // polynomial (Game Programming Gems 4, 1.10).
  smoothTime = Max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  const float originalTo = target;
  const float maxChange = maxSpeed * smoothTime;
  // Limits speed by limiting the distance being chased: with maxSpeed 10 and smoothTime 0.5, at
  // most 5 units count. The spring then aims at the shortened target, and originalTo keeps the
  // real one for the overshoot test.
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  const float temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // Never overshoot the real target.
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    // With output placed on the target, the velocity below works out as 0, so the next call starts
    // at rest.
    output = originalTo;
    currentVelocity = (output - originalTo) / deltaTime;
  }
  return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                             float deltaTime) {
  // Restates the target relative to current, so the damping runs on a plain number line. If
  // DeltaAngle(350, 10) is 20, the target becomes 370, and results may therefore lie outside 0 to
  // 360.
  target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

// ---------------------------------------------------------------------------
// Vectors
// ---------------------------------------------------------------------------

namespace {

// Because this is marked as not returning, the switches that end in it need no return value after
// their default case.
[[noreturn]] void BadIndex(const char* type) {
  throw std::out_of_range(std::string("Invalid ") + type + " index!");
}

}  // namespace

float& Vector2::operator[](int index) {
  switch (index) {
    case 0: return x;
    case 1: return y;
    default: BadIndex("Vector2");
  }
}
// Reuses the mutable overload and its range check. The cast only serves a read, and the result is
// a copy, so a const vector cannot be changed through it.
float Vector2::operator[](int index) const { return const_cast<Vector2&>(*this)[index]; }

Vector2 Vector2::normalized() const {
  const float mag = magnitude();
  // Vectors this short have no reliable direction; dividing would magnify rounding noise or divide
  // by zero.
  return mag > kEpsilon ? *this / mag : zero;
}

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
  const Vector2 d = target - current;
  const float sq = d.sqrMagnitude();
  // Comparing squares avoids a root when the target is within reach, and returning target itself
  // makes the arrival exact. The sign is tested separately because squaring loses it: a negative
  // distance moves away from the target. From (0, 0) to (3, 4) with step 2, the distance is 5 and
  // the result (1.2, 1.6).
  if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
  const float dist = std::sqrt(sq);
  return current + d / dist * maxDistanceDelta;
}

Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
  const float sq = v.sqrMagnitude();
  // A zero vector cannot pass this test, so the division has a nonzero length. (3, 4) with limit 2
  // becomes (0.6, 0.8) and then (1.2, 1.6).
  if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
  return v;
}

float Vector2::Angle(Vector2 from, Vector2 to) {
  // One root of the product replaces two separate lengths. If either vector is close to zero the
  // angle is undefined, and 0 is returned.
  const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < kEpsilonNormalSqrt) return 0.0f;
  // Rounding can push the cosine of parallel vectors slightly past 1, where acos would give NaN.
  const float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(dot) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
  // The sign comes from the 2D cross product, positive for a counter-clockwise turn with y up:
  // from (1, 0) to (0, 1) it is 1, giving +90.
  return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

float& Vector3::operator[](int index) {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: BadIndex("Vector3");
  }
}
float Vector3::operator[](int index) const { return const_cast<Vector3&>(*this)[index]; }

Vector3 Vector3::normalized() const {
  const float mag = magnitude();
  return mag > kEpsilon ? *this / mag : zero;
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
  const Vector3 d = target - current;
  const float sq = d.sqrMagnitude();
  // Same rule as in Vector2: arrival is exact, and a negative distance moves away.
  if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
  const float dist = std::sqrt(sq);
  return current + d / dist * maxDistanceDelta;
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
  const float sq = v.sqrMagnitude();
  if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
  return v;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
  const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < kEpsilonNormalSqrt) return 0.0f;
  const float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(dot) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  // Positive when the cross product points to the same side as axis: from (1, 0, 0) to (0, 1, 0)
  // about (0, 0, 1) gives +90, and reversing the axis flips the sign. The axis affects the sign
  // alone, not the size.
  return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

// onNormal may have any length, since the dot product is divided by its squared length: (3, 4, 0)
// on (2, 0, 0) gives 6 / 4 = 1.5 times the normal, which is (3, 0, 0).
Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
  const float sq = Dot(onNormal, onNormal);
  if (sq < Mathf::Epsilon) return zero;
  return onNormal * (Dot(v, onNormal) / sq);
}

float& Vector4::operator[](int index) {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    case 3: return w;
    default: BadIndex("Vector4");
  }
}
float Vector4::operator[](int index) const { return const_cast<Vector4&>(*this)[index]; }

Vector4 Vector4::normalized() const {
  const float mag = magnitude();
  return mag > kEpsilon ? *this / mag : zero;
}

Vector4 Vector4::MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta) {
  const Vector4 d = target - current;
  const float sq = d.sqrMagnitude();
  // The w component counts towards the distance like the other three.
  if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
  const float dist = std::sqrt(sq);
  return current + d / dist * maxDistanceDelta;
}

Vector4 Vector4::Project(Vector4 a, Vector4 b) {
  const float sq = Dot(b, b);
  if (sq < Mathf::Epsilon) return zero;
  return b * (Dot(a, b) / sq);
}

int& Vector2Int::operator[](int index) {
  switch (index) {
    case 0: return x;
    case 1: return y;
    default: BadIndex("Vector2Int");
  }
}
int Vector2Int::operator[](int index) const { return const_cast<Vector2Int&>(*this)[index]; }

Vector2Int operator/(Vector2Int a, int d) {
  // Integer division by zero is undefined in C++, so it is turned into an exception first.
  // Otherwise each component is truncated toward zero: (-3, 7) / 2 gives (-1, 3).
  if (d == 0) throw std::domain_error("Attempted to divide by zero.");
  return {a.x / d, a.y / d};
}

int& Vector3Int::operator[](int index) {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: BadIndex("Vector3Int");
  }
}
int Vector3Int::operator[](int index) const { return const_cast<Vector3Int&>(*this)[index]; }

Vector3Int operator/(Vector3Int a, int d) {
  // Checked once, ahead of the three divisions that depend on it.
  if (d == 0) throw std::domain_error("Attempted to divide by zero.");
  return {a.x / d, a.y / d, a.z / d};
}

// ---------------------------------------------------------------------------
// Quaternion
// ---------------------------------------------------------------------------

namespace {

// Rotation from an orthonormal basis given as the three columns of a
// rotation matrix (Shepperd's method: divide by the largest diagonal term).
Quaternion FromBasis(Vector3 c0, Vector3 c1, Vector3 c2) {
  // Names are row then column, so each input vector fills one column.
  const float m00 = c0.x, m10 = c0.y, m20 = c0.z;
  const float m01 = c1.x, m11 = c1.y, m21 = c1.z;
  const float m02 = c2.x, m12 = c2.y, m22 = c2.z;
  const float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0.0f) {
    // Here s is four times w, so w is a quarter of s and the differences of mirrored cells give x,
    // y and z. For the identity the trace is 3, s is 4 and w is 1.
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    // For turns near 180 degrees w is close to 0 and would be a poor divisor, so s is built from
    // the largest of x, y and z instead. A half turn about x has the diagonal 1, -1, -1, which
    // gives s = 4 and x = 1.
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  // Removes the small length error left when the basis is not exactly orthonormal.
  return Quaternion::Normalize(q);
}

// Degrees wrapped into [0, 360).
float Wrap360(float degrees) {
  // fmod keeps the sign of its input: -90 stays -90 and becomes 270 on the next line, while 725
  // becomes 5.
  float d = std::fmod(degrees, 360.0f);
  if (d < 0.0f) d += 360.0f;
  if (d >= 360.0f || d == 0.0f) d = 0.0f;  // -tiny + 360 rounds to 360; -0 becomes 0
  return d;
}

}  // namespace

float& Quaternion::operator[](int index) {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    case 3: return w;
    default: BadIndex("Quaternion");
  }
}
float Quaternion::operator[](int index) const { return const_cast<Quaternion&>(*this)[index]; }

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
  const float hx = xDegrees * Mathf::Deg2Rad * 0.5f;
  const float hy = yDegrees * Mathf::Deg2Rad * 0.5f;
  const float hz = zDegrees * Mathf::Deg2Rad * 0.5f;
  const Quaternion qx{std::sin(hx), 0.0f, 0.0f, std::cos(hx)};
  const Quaternion qy{0.0f, std::sin(hy), 0.0f, std::cos(hy)};
  const Quaternion qz{0.0f, 0.0f, std::sin(hz), std::cos(hz)};
  // The rightmost factor acts first: the turn about z, then x, then y. eulerAngles unpacks exactly
  // this order, so the two must change together.
  return qy * qx * qz;
}

Vector3 Quaternion::eulerAngles() const {
  const Quaternion q = Normalize(*this);
  // Entries of the rotation matrix Ry * Rx * Rz that the angles come from.
  const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
  const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
  const float m10 = 2.0f * (q.x * q.y + q.w * q.z);
  const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
  const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
  const float m20 = 2.0f * (q.x * q.z - q.w * q.y);
  const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
  // Cells m10 and m11 are cos x times sin z and cos z, so this is the size of cos x. Being
  // non-negative, it keeps the x angle between -90 and 90 before wrapping; -30 is reported as 330.
  const float cosX = std::sqrt(m10 * m10 + m11 * m11);
  const float ax = std::atan2(-m12, cosX);
  float ay, az;
  // Near x = 90 or -90 the arguments of both atan2 calls shrink to rounding noise, so the angles
  // need another source.
  if (cosX > 0.0005f) {
    ay = std::atan2(m02, m22);
    az = std::atan2(m10, m11);
  } else {
    // Gimbal lock: the y and z turns share one axis; give it all to y.
    ay = std::atan2(-m20, m00);
    // The rotation is kept although the angles differ from those given: Euler(90, 30, 10) reads
    // back as about (90, 20, 0).
    az = 0.0f;
  }
  return {Wrap360(ax * Mathf::Rad2Deg), Wrap360(ay * Mathf::Rad2Deg), Wrap360(az * Mathf::Rad2Deg)};
}

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) {
  const Vector3 n = axis.normalized();
  // The axis may have any length, but one too short to normalise defines no rotation.
  if (n.sqrMagnitude() == 0.0f) return identity;
  const float half = angle * Mathf::Deg2Rad * 0.5f;
  const float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
  const Quaternion q = Normalize(*this);
  // Keeps acos and the root below within their domains when rounding leaves w just past 1.
  const float w1 = Mathf::Clamp(q.w, -1.0f, 1.0f);
  angle = 2.0f * std::acos(w1) * Mathf::Rad2Deg;
  const float s = std::sqrt(1.0f - w1 * w1);
  // s is the sine of half the angle. Near 0 the rotation is about 0 or 360 degrees, no axis can be
  // recovered, and a fixed one avoids dividing by almost zero.
  if (s < 0.000001f) {
    axis = Vector3::right;
  } else {
    axis = Vector3{q.x / s, q.y / s, q.z / s};
  }
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) {
  const Vector3 f = forward.normalized();
  if (f.sqrMagnitude() == 0.0f) return identity;
  // upwards need not be perpendicular to forward; it only fixes the roll. The right axis comes
  // from it, and the true up is rebuilt from forward and right, so the three axes are orthogonal.
  const Vector3 r = Vector3::Cross(upwards, f).normalized();
  // upwards is zero or parallel to forward and gives no roll, so the turn that brings the forward
  // axis onto f is used.
  if (r.sqrMagnitude() == 0.0f) return FromToRotation(Vector3::forward, f);
  const Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  const Vector3 f = from.normalized();
  const Vector3 t = to.normalized();
  if (f.sqrMagnitude() == 0.0f || t.sqrMagnitude() == 0.0f) return identity;
  const float d = Vector3::Dot(f, t);
  // Almost parallel directions have a cross product too small to give a dependable axis.
  if (d >= 1.0f - 0.000001f) return identity;
  if (d <= -1.0f + 0.000001f) {
    // Opposite: half a turn about any axis perpendicular to from.
    Vector3 axis = Vector3::Cross(Vector3::right, f);
    // The first cross product vanishes when from lies along the x axis; the y axis is then certain
    // to be usable.
    if (axis.sqrMagnitude() < 0.000001f) axis = Vector3::Cross(Vector3::up, f);
    axis = axis.normalized();
    // For half a turn the half angle is 90 degrees: its sine, 1, scales the axis and its cosine,
    // 0, is w.
    return {axis.x, axis.y, axis.z, 0.0f};
  }
  const Vector3 c = Vector3::Cross(f, t);
  // s is twice the cosine of half the angle. The cross product has length sin(angle), so dividing
  // by s leaves the sine of the half angle along the axis. At 90 degrees d is 0, s about 1.414 and
  // w about 0.707.
  const float s = std::sqrt((1.0f + d) * 2.0f);
  return Normalize({c.x / s, c.y / s, c.z / s, s * 0.5f});
}

Quaternion Quaternion::Inverse(Quaternion q) {
  const float n = Dot(q, q);
  if (n == 0.0f) return identity;
  // Dividing the conjugate by the squared length makes this correct for non-unit input too: (0, 0,
  // 0, 2) gives (0, 0, 0, 0.5).
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped. The limit of 1
  // protects acos from rounding.
  const float d = Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0f);
  // acos is very sensitive near 1, so equal rotations could otherwise show a small false angle.
  // Differences below roughly 0.16 degrees are reported as 0.
  return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  float cosom = Dot(a, b);
  if (cosom < 0.0f) {  // the shorter way round
    cosom = -cosom;
    b = {-b.x, -b.y, -b.z, -b.w};
  }
  float s0, s1;
  // For nearly equal rotations the sine below approaches 0, so plain linear weights replace the
  // division; at this size the two barely differ.
  if (cosom > 0.9995f) {
    s0 = 1.0f - t;
    s1 = t;
  } else {
    const float omega = std::acos(cosom);
    const float sinom = std::sin(omega);
    // These weights give a constant turning speed. With omega at 60 degrees and t = 0.5, both are
    // sin 30 / sin 60, about 0.577.
    s0 = std::sin((1.0f - t) * omega) / sinom;
    s1 = std::sin(t * omega) / sinom;
  }
  return Normalize({a.x * s0 + b.x * s1, a.y * s0 + b.y * s1, a.z * s0 + b.z * s1, a.w * s0 + b.w * s1});
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
  const float s0 = 1.0f - t;
  // Negating b's weight has the effect of negating b, which takes the shorter way round. The blend
  // follows a straight line and is normalised after, so the turning speed is not constant as it is
  // in Slerp.
  const float s1 = Dot(a, b) < 0.0f ? -t : t;
  return Normalize({a.x * s0 + b.x * s1, a.y * s0 + b.y * s1, a.z * s0 + b.z * s1, a.w * s0 + b.w * s1});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
  const float angle = Angle(from, to);
  // Avoids dividing by zero below, and lands exactly on to once Angle treats the two as equal.
  if (angle == 0.0f) return to;
  // With 90 degrees between them and a limit of 30, t is 1/3. The cap at 1 prevents overshoot,
  // while a negative limit gives a negative t and turns away from to.
  return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

Quaternion Quaternion::Normalize(Quaternion q) {
  const float mag = std::sqrt(Dot(q, q));
  // The negated test also catches NaN. An infinite length, from components whose squares overflow,
  // would turn the finite ones into 0, so it gives identity as well.
  if (!(mag >= Mathf::Epsilon) || std::isinf(mag)) return identity;
  return {q.x / mag, q.y / mag, q.z / mag, q.w / mag};
}

// ---------------------------------------------------------------------------
// Matrix4x4
// ---------------------------------------------------------------------------

namespace {

// Maps a flat index to a named field in column order, so index 4 is m01. Member pointers are used
// because the fields are separate members, not an array that could be walked.
constexpr float Matrix4x4::*kCells[16] = {
    &Matrix4x4::m00, &Matrix4x4::m10, &Matrix4x4::m20, &Matrix4x4::m30,  //
    &Matrix4x4::m01, &Matrix4x4::m11, &Matrix4x4::m21, &Matrix4x4::m31,  //
    &Matrix4x4::m02, &Matrix4x4::m12, &Matrix4x4::m22, &Matrix4x4::m32,  //
    &Matrix4x4::m03, &Matrix4x4::m13, &Matrix4x4::m23, &Matrix4x4::m33,
};

}  // namespace

float& Matrix4x4::operator[](int index) {
  if (index < 0 || index >= 16) BadIndex("matrix");
  return this->*kCells[index];
}
float Matrix4x4::operator[](int index) const { return const_cast<Matrix4x4&>(*this)[index]; }

float& Matrix4x4::operator()(int row, int column) {
  if (row < 0 || row >= 4 || column < 0 || column >= 4) BadIndex("matrix");
  // Both parts are checked separately: row 5, column 0 would otherwise land silently on cell 5.
  // Row 1, column 3 is index 13, m13.
  return this->*kCells[row + column * 4];
}
float Matrix4x4::operator()(int row, int column) const { return const_cast<Matrix4x4&>(*this)(row, column); }

Vector4 Matrix4x4::GetColumn(int index) const {
  const Matrix4x4& m = *this;
  return {m(0, index), m(1, index), m(2, index), m(3, index)};
}

Vector4 Matrix4x4::GetRow(int index) const {
  const Matrix4x4& m = *this;
  return {m(index, 0), m(index, 1), m(index, 2), m(index, 3)};
}

void Matrix4x4::SetColumn(int index, Vector4 column) {
  Matrix4x4& m = *this;
  // A bad index throws at the first access, before a cell has been written.
  m(0, index) = column.x, m(1, index) = column.y, m(2, index) = column.z, m(3, index) = column.w;
}

void Matrix4x4::SetRow(int index, Vector4 row) {
  Matrix4x4& m = *this;
  m(index, 0) = row.x, m(index, 1) = row.y, m(index, 2) = row.z, m(index, 3) = row.w;
}

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
  Matrix4x4 m = Rotate(rotation);
  // Scaling the columns equals multiplying by a scale matrix on the right, so a point is scaled,
  // then rotated, then moved. With scale 2, no rotation and position (5, 0, 0), the point (1, 0,
  // 0) goes to (7, 0, 0).
  m.m00 *= scale.x, m.m10 *= scale.x, m.m20 *= scale.x;
  m.m01 *= scale.y, m.m11 *= scale.y, m.m21 *= scale.y;
  m.m02 *= scale.z, m.m12 *= scale.z, m.m22 *= scale.z;
  m.m03 = position.x, m.m13 = position.y, m.m23 = position.z;
  return m;
}

Matrix4x4 Matrix4x4::Translate(Vector3 v) {
  Matrix4x4 m = identity;
  m.m03 = v.x, m.m13 = v.y, m.m23 = v.z;
  return m;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
  // The doubled products assume a unit quaternion; this method does not normalise. For 90 degrees
  // about z, z and w are about 0.707, so zz and wz are 1, m00 is 0 and m10 is 1: the x axis turns
  // onto y.
  const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
  const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
  const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
  const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
  Matrix4x4 m;
  m.m00 = 1.0f - (yy + zz), m.m10 = xy + wz, m.m20 = xz - wy;
  m.m01 = xy - wz, m.m11 = 1.0f - (xx + zz), m.m21 = yz + wx;
  m.m02 = xz + wy, m.m12 = yz - wx, m.m22 = 1.0f - (xx + yy);
  m.m33 = 1.0f;
  return m;
}

Matrix4x4 Matrix4x4::Scale(Vector3 v) {
  Matrix4x4 m;
  m.m00 = v.x, m.m11 = v.y, m.m22 = v.z, m.m33 = 1.0f;
  return m;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 from, Vector3 to, Vector3 up) {
  // This places an object at from, facing to. It is not a view matrix; for a camera that is its
  // inverse.
  return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  Matrix4x4 m;
  // Maps the box onto -1 to 1 on each axis; opposite planes must differ, since their distance is a
  // divisor. With left 0 and right 200, x = 50 gives 0.5 - 1 = -0.5. The view looks down -z: z =
  // -zNear maps to -1 and z = -zFar to 1.
  m.m00 = 2.0f / (right - left);
  m.m11 = 2.0f / (top - bottom);
  m.m22 = -2.0f / (zFar - zNear);
  m.m03 = -(right + left) / (right - left);
  m.m13 = -(top + bottom) / (top - bottom);
  m.m23 = -(zFar + zNear) / (zFar - zNear);
  m.m33 = 1.0f;
  return m;
}

Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float zNear, float zFar) {
  // fov is the full vertical angle in degrees, hence the half: 90 gives a cotangent of 1. Dividing
  // by aspect in m00 narrows x to match a wider picture.
  const float cotangent = 1.0f / std::tan(fov * Mathf::Deg2Rad * 0.5f);
  Matrix4x4 m;
  m.m00 = cotangent / aspect;
  m.m11 = cotangent;
  m.m22 = -(zFar + zNear) / (zFar - zNear);
  m.m23 = -2.0f * zFar * zNear / (zFar - zNear);
  // Copies -z into w, so the later division by w shrinks distant points. At z = -zNear the depth
  // is -zNear over zNear, which is -1.
  m.m32 = -1.0f;
  return m;
}

namespace {

// 2x2 minors of the top two rows (s) and of the bottom two rows (c), by the
// pairs of columns they span; the determinant and the adjugate are sums of
// their products (Laplace expansion along the first two rows).
struct Minors {
  // Index 0 to 5 stands for the column pairs 01, 02, 03, 12, 13 and 23, in both groups. Index i in
  // one group and 5 - i in the other cover the four columns between them.
  float s0, s1, s2, s3, s4, s5;
  float c0, c1, c2, c3, c4, c5;
  float det;
};

Minors ComputeMinors(const Matrix4x4& a) {
  Minors n;
  n.s0 = a.m00 * a.m11 - a.m10 * a.m01;
  n.s1 = a.m00 * a.m12 - a.m10 * a.m02;
  n.s2 = a.m00 * a.m13 - a.m10 * a.m03;
  n.s3 = a.m01 * a.m12 - a.m11 * a.m02;
  n.s4 = a.m01 * a.m13 - a.m11 * a.m03;
  n.s5 = a.m02 * a.m13 - a.m12 * a.m03;
  n.c5 = a.m22 * a.m33 - a.m32 * a.m23;
  n.c4 = a.m21 * a.m33 - a.m31 * a.m23;
  n.c3 = a.m21 * a.m32 - a.m31 * a.m22;
  n.c2 = a.m20 * a.m33 - a.m30 * a.m23;
  n.c1 = a.m20 * a.m32 - a.m30 * a.m22;
  n.c0 = a.m20 * a.m31 - a.m30 * a.m21;
  // Each top minor meets the bottom minor of the remaining two columns; the signs follow the
  // parity of the column order.
  n.det = n.s0 * n.c5 - n.s1 * n.c4 + n.s2 * n.c3 + n.s3 * n.c2 - n.s4 * n.c1 + n.s5 * n.c0;
  return n;
}

}  // namespace

float Matrix4x4::determinant() const { return ComputeMinors(*this).det; }

Matrix4x4 Matrix4x4::inverse() const {
  const Matrix4x4& a = *this;
  const Minors n = ComputeMinors(a);
  // A singular matrix, or one whose determinant overflowed or is NaN, gives the zero matrix, so
  // callers can test for that.
  if (n.det == 0.0f || !std::isfinite(n.det)) return zero;
  const float k = 1.0f / n.det;
  Matrix4x4 b;
  // Each cell is a cofactor, transposed, over the determinant. The left two columns use the bottom
  // minors and the right two the top ones. For the diagonal 2, 4, 5, 1 the determinant is 40 and
  // m00 is 4 * 5 / 40 = 0.5.
  b.m00 = (a.m11 * n.c5 - a.m12 * n.c4 + a.m13 * n.c3) * k;
  b.m01 = (-a.m01 * n.c5 + a.m02 * n.c4 - a.m03 * n.c3) * k;
  b.m02 = (a.m31 * n.s5 - a.m32 * n.s4 + a.m33 * n.s3) * k;
  b.m03 = (-a.m21 * n.s5 + a.m22 * n.s4 - a.m23 * n.s3) * k;
  b.m10 = (-a.m10 * n.c5 + a.m12 * n.c2 - a.m13 * n.c1) * k;
  b.m11 = (a.m00 * n.c5 - a.m02 * n.c2 + a.m03 * n.c1) * k;
  b.m12 = (-a.m30 * n.s5 + a.m32 * n.s2 - a.m33 * n.s1) * k;
  b.m13 = (a.m20 * n.s5 - a.m22 * n.s2 + a.m23 * n.s1) * k;
  b.m20 = (a.m10 * n.c4 - a.m11 * n.c2 + a.m13 * n.c0) * k;
  b.m21 = (-a.m00 * n.c4 + a.m01 * n.c2 - a.m03 * n.c0) * k;
  b.m22 = (a.m30 * n.s4 - a.m31 * n.s2 + a.m33 * n.s0) * k;
  b.m23 = (-a.m20 * n.s4 + a.m21 * n.s2 - a.m23 * n.s0) * k;
  b.m30 = (-a.m10 * n.c3 + a.m11 * n.c1 - a.m12 * n.c0) * k;
  b.m31 = (a.m00 * n.c3 - a.m01 * n.c1 + a.m02 * n.c0) * k;
  b.m32 = (-a.m30 * n.s3 + a.m31 * n.s1 - a.m32 * n.s0) * k;
  b.m33 = (a.m20 * n.s3 - a.m21 * n.s1 + a.m22 * n.s0) * k;
  return b;
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 t;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) t(c, r) = (*this)(r, c);
  return t;
}

// Compares cells exactly, so a product that should cancel out but carries rounding errors is not
// an identity here.
bool Matrix4x4::isIdentity() const {
  for (int i = 0; i < 16; ++i)
    if ((*this)[i] != identity[i]) return false;
  return true;
}

Vector3 Matrix4x4::lossyScale() const {
  const Vector3 c0{m00, m10, m20}, c1{m01, m11, m21}, c2{m02, m12, m22};
  Vector3 s{c0.magnitude(), c1.magnitude(), c2.magnitude()};
  // Lengths cannot show mirroring, but a negative triple product of the columns does. Which axis
  // was mirrored cannot be told, so x takes the sign: a scale of (1, 1, -2) reads back as (-1, 1,
  // 2).
  if (Vector3::Dot(Vector3::Cross(c0, c1), c2) < 0.0f) s.x = -s.x;
  return s;
}

Quaternion Matrix4x4::rotation() const {
  // Uses the z column as forward and the y column as up. LookRotation normalises them, so positive
  // scale drops out; the x column is not read.
  return Quaternion::LookRotation(Vector3{m02, m12, m22}, Vector3{m01, m11, m21});
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  const float x = m00 * p.x + m01 * p.y + m02 * p.z + m03;
  const float y = m10 * p.x + m11 * p.y + m12 * p.z + m13;
  const float z = m20 * p.x + m21 * p.y + m22 * p.z + m23;
  // The division by the fourth coordinate makes projections work. For a matrix with bottom row 0,
  // 0, 0, 1 it changes nothing, and MultiplyPoint3x4 gives the same result for less work.
  const float w = 1.0f / (m30 * p.x + m31 * p.y + m32 * p.z + m33);
  return {x * w, y * w, z * w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  return {m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
          m20 * p.x + m21 * p.y + m22 * p.z + m23};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  // Leaves out the translation column, as a direction has no position; rotation and scale still
  // apply.
  return {m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z, m20 * v.x + m21 * v.y + m22 * v.z};
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  // Written to a separate matrix, because the operands are references and their cells are still
  // needed while the result fills up.
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col)
      r(row, col) = a(row, 0) * b(0, col) + a(row, 1) * b(1, col) + a(row, 2) * b(2, col) + a(row, 3) * b(3, col);
  return r;
}

Vector4 operator*(const Matrix4x4& m, Vector4 v) {
  return {m.m00 * v.x + m.m01 * v.y + m.m02 * v.z + m.m03 * v.w, m.m10 * v.x + m.m11 * v.y + m.m12 * v.z + m.m13 * v.w,
          m.m20 * v.x + m.m21 * v.y + m.m22 * v.z + m.m23 * v.w, m.m30 * v.x + m.m31 * v.y + m.m32 * v.z + m.m33 * v.w};
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
  for (int c = 0; c < 4; ++c)
    if (!(a.GetColumn(c) == b.GetColumn(c))) return false;
  return true;
}

// ---------------------------------------------------------------------------
// Colours
// ---------------------------------------------------------------------------

namespace {

std::uint8_t ChannelToByte(float c) {
  // Clamped before scaling, so 1.7 gives 255 and 0.2 gives 51. The outer clamp guarantees the
  // narrowing cannot wrap.
  return static_cast<std::uint8_t>(Mathf::Clamp(Mathf::RoundToInt(Mathf::Clamp01(c) * 255.0f), 0, 255));
}

// Truncated toward zero, then wrapped into a byte (as a byte cast does).
std::uint8_t LerpByte(std::uint8_t from, std::uint8_t to, float t) {
  // The subtraction is done in int, so a falling channel works: 200 to 100 at 0.5 gives 150.
  const float v = static_cast<float>(from) + static_cast<float>(to - from) * t;
  // Matters for t outside 0 to 1: from 200 to 250 at t = 2 the value is 300, which wraps to 44.
  // Saturating first keeps the float-to-int step defined.
  return static_cast<std::uint8_t>(static_cast<unsigned>(Mathf::ToIntSaturated(v)) & 0xFFu);
}

}  // namespace

float& Color::operator[](int index) {
  switch (index) {
    case 0: return r;
    case 1: return g;
    case 2: return b;
    case 3: return a;
    default: BadIndex("Color");
  }
}
float Color::operator[](int index) const { return const_cast<Color&>(*this)[index]; }

Color::operator Color32() const { return {ChannelToByte(r), ChannelToByte(g), ChannelToByte(b), ChannelToByte(a)}; }

Color32 Color32::Lerp(Color32 from, Color32 to, float t) { return LerpUnclamped(from, to, Mathf::Clamp01(t)); }

Color32 Color32::LerpUnclamped(Color32 from, Color32 to, float t) {
  // Alpha is blended in the same way as the colour channels.
  return {LerpByte(from.r, to.r, t), LerpByte(from.g, to.g, t), LerpByte(from.b, to.b, t), LerpByte(from.a, to.a, t)};
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Folds ASCII letters alone and ignores the locale, so the result is the same on each system.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

struct NamedColor {
  const char* name;
  Color32 value;
};

// Some colours have two names, such as cyan and aqua. Note that green is the half-bright 128 and
// lime the full 255.
constexpr NamedColor kNamedColors[] = {
    {"red", {255, 0, 0, 255}},        {"cyan", {0, 255, 255, 255}},     {"blue", {0, 0, 255, 255}},
    {"darkblue", {0, 0, 139, 255}},   {"lightblue", {173, 216, 230, 255}}, {"purple", {128, 0, 128, 255}},
    {"yellow", {255, 255, 0, 255}},   {"lime", {0, 255, 0, 255}},       {"fuchsia", {255, 0, 255, 255}},
    {"white", {255, 255, 255, 255}},  {"silver", {192, 192, 192, 255}}, {"grey", {128, 128, 128, 255}},
    {"gray", {128, 128, 128, 255}},   {"black", {0, 0, 0, 255}},        {"orange", {255, 165, 0, 255}},
    {"brown", {165, 42, 42, 255}},    {"maroon", {128, 0, 0, 255}},     {"green", {0, 128, 0, 255}},
    {"olive", {128, 128, 0, 255}},    {"navy", {0, 0, 128, 255}},       {"teal", {0, 128, 128, 255}},
    {"aqua", {0, 255, 255, 255}},     {"magenta", {255, 0, 255, 255}},
};

std::string HexBytes(std::initializer_list<std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (std::uint8_t b : bytes) {
    // High four bits first: 165 gives A, then 5.
    out += kDigits[b >> 4];
    out += kDigits[b & 0xF];
  }
  return out;
}

}  // namespace

bool HtmlColor::TryParse(std::string_view text, Color& color) {
  if (text.empty()) return false;
  // Without the # only names are tried, so "FF0000" fails. On failure color keeps its old value,
  // because it is assigned just before the two successful returns.
  if (text[0] != '#') {
    for (const auto& named : kNamedColors) {
      if (EqualsIgnoreCase(text, named.name)) {
        color = named.value;
        return true;
      }
    }
    return false;
  }
  const std::string_view digits = text.substr(1);
  int values[8];
  // Stops at 8 so a longer text cannot write past values; its length is then rejected by the
  // switch.
  for (std::size_t i = 0; i < digits.size() && i < 8; ++i) {
    values[i] = HexDigit(digits[i]);
    if (values[i] < 0) return false;
  }
  // Alpha starts opaque, for the forms with 3 or 6 digits that do not give it.
  std::uint8_t channel[4] = {0, 0, 0, 255};
  switch (digits.size()) {
    case 3:
    case 4:
      // Multiplying by 17 repeats the digit: F is 15 and gives 255, 8 gives 136, the same as 88 in
      // the long form.
      for (std::size_t i = 0; i < digits.size(); ++i) channel[i] = static_cast<std::uint8_t>(values[i] * 17);
      break;
    case 6:
    case 8:
      for (std::size_t i = 0; i < digits.size() / 2; ++i)
        channel[i] = static_cast<std::uint8_t>(values[2 * i] * 16 + values[2 * i + 1]);
      break;
    default:
      return false;
  }
  color = Color32{channel[0], channel[1], channel[2], channel[3]};
  return true;
}

std::string HtmlColor::ToRGB(Color color) {
  // The conversion to bytes clamps each channel, so the result is exactly six digits. It has no
  // leading #, which TryParse needs to read it back.
  const Color32 c = color;
  return HexBytes({c.r, c.g, c.b});
}

std::string HtmlColor::ToRGBA(Color color) {
  const Color32 c = color;
  return HexBytes({c.r, c.g, c.b, c.a});
}

// ---------------------------------------------------------------------------
// Text forms
// ---------------------------------------------------------------------------

namespace {

template <class... A>
std::string Format(const char* format, A... args) {
  char buffer[256];
  // snprintf returns the full length needed even when the text was cut, so one call both formats
  // short text and measures long text.
  const int n = std::snprintf(buffer, sizeof buffer, format, args...);
  if (n < 0) return {};
  if (static_cast<std::size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<std::size_t>(n));
  // The extra character makes room for the terminating zero that snprintf writes; the resize below
  // removes it again.
  std::string out(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), format, args...);
  out.resize(static_cast<std::size_t>(n));
  return out;
}

double D(float f) { return static_cast<double>(f); }

}  // namespace

std::string ToString(Vector2 v) { return Format("(%.2f, %.2f)", D(v.x), D(v.y)); }
std::string ToString(Vector3 v) { return Format("(%.2f, %.2f, %.2f)", D(v.x), D(v.y), D(v.z)); }
std::string ToString(Vector4 v) { return Format("(%.2f, %.2f, %.2f, %.2f)", D(v.x), D(v.y), D(v.z), D(v.w)); }
std::string ToString(Vector2Int v) { return Format("(%d, %d)", v.x, v.y); }
std::string ToString(Vector3Int v) { return Format("(%d, %d, %d)", v.x, v.y, v.z); }
std::string ToString(Quaternion q) { return Format("(%.5f, %.5f, %.5f, %.5f)", D(q.x), D(q.y), D(q.z), D(q.w)); }
std::string ToString(const Matrix4x4& m) {
  std::string out;
  for (int r = 0; r < 4; ++r)
    out += Format("%.5f\t%.5f\t%.5f\t%.5f\n", D(m(r, 0)), D(m(r, 1)), D(m(r, 2)), D(m(r, 3)));
  return out;
}
std::string ToString(const Rect& r) {
  return Format("(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", D(r.x), D(r.y), D(r.width), D(r.height));
}
std::string ToString(const Bounds& b) { return "Center: " + ToString(b.center) + ", Extents: " + ToString(b.extents); }
std::string ToString(Color c) { return Format("RGBA(%.3f, %.3f, %.3f, %.3f)", D(c.r), D(c.g), D(c.b), D(c.a)); }
// The channels are widened to unsigned because %u expects that type, and a byte would be passed as
// an int.
std::string ToString(Color32 c) { return Format("RGBA(%u, %u, %u, %u)", unsigned{c.r}, unsigned{c.g}, unsigned{c.b}, unsigned{c.a}); }

// The stream operators print the finished ToString text, so a stream's precision setting has no
// effect on the numbers.
std::ostream& operator<<(std::ostream& os, Vector2 v) { return os << ToString(v); }
std::ostream& operator<<(std::ostream& os, Vector3 v) { return os << ToString(v); }
std::ostream& operator<<(std::ostream& os, Vector4 v) { return os << ToString(v); }
std::ostream& operator<<(std::ostream& os, Vector2Int v) { return os << ToString(v); }
std::ostream& operator<<(std::ostream& os, Vector3Int v) { return os << ToString(v); }
std::ostream& operator<<(std::ostream& os, Quaternion q) { return os << ToString(q); }
std::ostream& operator<<(std::ostream& os, const Matrix4x4& m) { return os << ToString(m); }
std::ostream& operator<<(std::ostream& os, const Rect& r) { return os << ToString(r); }
std::ostream& operator<<(std::ostream& os, const Bounds& b) { return os << ToString(b); }
std::ostream& operator<<(std::ostream& os, Color c) { return os << ToString(c); }
std::ostream& operator<<(std::ostream& os, Color32 c) { return os << ToString(c); }

}  // namespace Engine
