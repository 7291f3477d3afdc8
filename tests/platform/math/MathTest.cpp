/*
 * Checks the math types: scalar helpers, vectors, quaternions, matrices, rectangles, bounds and
 * colours. Most tests run tables of inputs with results worked out by hand, and the rest check
 * identities such as a matrix times its inverse. Helpers at the top compare vectors, rotations and
 * matrices within a tolerance and print both sides on failure. The conventions fixed here are a
 * left-handed space with y up, column-major matrices, and halves rounded to the even neighbour.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <unordered_set>

#include "platform/math/Math.h"

using namespace Engine;

namespace {

::testing::AssertionResult Near(Vector3 a, Vector3 b, float tol = 1e-4f) {
  // Compares the length of the difference, so the tolerance covers the whole vector and not each
  // axis. A NaN makes the test false and is reported as a failure.
  if ((a - b).magnitude() <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " vs " << b;
}

::testing::AssertionResult SameRotation(Quaternion a, Quaternion b, float degrees = 0.01f) {
  // Measures the angle between the rotations instead of comparing components, since q and -q
  // describe the same rotation.
  if (Quaternion::Angle(a, b) <= degrees) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " vs " << b << " differ by " << Quaternion::Angle(a, b) << " degrees";
}

::testing::AssertionResult NearMatrix(const Matrix4x4& a, const Matrix4x4& b, float tol = 1e-4f) {
  // Compares element by element. A tolerance of 0 asks for equal values.
  for (int i = 0; i < 16; ++i)
    if (std::fabs(a[i] - b[i]) > tol) return ::testing::AssertionFailure() << "\n" << a << "vs\n" << b;
  return ::testing::AssertionSuccess();
}

// Angles compared on the circle.
float AngleGap(float a, float b) { return std::fabs(Mathf::DeltaAngle(a, b)); }

}  // namespace

// ---------------------------------------------------------------------------
// Mathf
// ---------------------------------------------------------------------------

TEST(Mathf, RoundsHalvesToEvenAndConvertsSafely) {
  // Rounding halves away from zero would fail on 0.5, expected as 0, and on 2.5, expected as 2,
  // though it would pass on 1.5.
  struct Case {
    float in;
    float round;
    int roundInt, floorInt, ceilInt;
  } cases[] = {
      {0.5f, 0.0f, 0, 0, 1},     {1.5f, 2.0f, 2, 1, 2},    {2.5f, 2.0f, 2, 2, 3},    {-0.5f, -0.0f, 0, -1, 0},
      {-1.5f, -2.0f, -2, -2, -1}, {-2.5f, -2.0f, -2, -3, -2}, {2.49f, 2.0f, 2, 2, 3}, {-2.51f, -3.0f, -3, -3, -2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Mathf::Round(c.in), c.round) << c.in;
    EXPECT_EQ(Mathf::RoundToInt(c.in), c.roundInt) << c.in;
    EXPECT_EQ(Mathf::FloorToInt(c.in), c.floorInt) << c.in;
    EXPECT_EQ(Mathf::CeilToInt(c.in), c.ceilInt) << c.in;
  }
  // No undefined casts: NaN and out-of-range values saturate.
  EXPECT_EQ(Mathf::RoundToInt(std::nanf("")), 0);
  // 3e9 is above INT_MAX, and casting it straight to int would be undefined in C++.
  EXPECT_EQ(Mathf::FloorToInt(3e9f), INT_MAX);
  EXPECT_EQ(Mathf::CeilToInt(-3e9f), INT_MIN);
  EXPECT_EQ(Mathf::RoundToInt(Mathf::Infinity), INT_MAX);
}

TEST(Mathf, Approximately) {
  // The tolerance grows with the size of the values: at a million a gap of 0.5 counts as equal and
  // a gap of 2 does not. Near zero it shrinks to a tiny floor, which lies between 1e-44 and 2e-44.
  struct Case {
    float a, b;
    bool equal;
  } cases[] = {
      {1.0f, 1.0f + 1e-7f, true},  {1.0f, 1.00001f, false},      {0.0f, Mathf::Epsilon, true},
      {0.0f, 1e-44f, true},        {0.0f, 2e-44f, false},        {1e6f, 1000000.5f, true},
      {1e6f, 1000002.0f, false},   {-3.0f, -3.0000001f, true},   {0.0f, 1e-10f, false},
  };
  for (const auto& c : cases) EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.equal) << c.a << " ~ " << c.b;
}

TEST(Mathf, WrappingAndAngles) {
  // DeltaAngle gives results above -180 and up to 180, so a half turn is +180 either way round.
  // LerpAngle does not wrap its result: 350 + 0.5 * 20 = 360. MoveTowardsAngle counts from the
  // start while on its way, 350 + 5 = 355, but returns the target as given on arrival. SmoothStep
  // at 0.25 weighs 0.0625 * (3 - 0.5) = 0.15625, which makes 1.5625 of 10.
  struct Case {
    const char* what;
    float got, want;
  } cases[] = {
      {"Repeat(5.5, 2)", Mathf::Repeat(5.5f, 2.0f), 1.5f},
      {"Repeat(-1, 3)", Mathf::Repeat(-1.0f, 3.0f), 2.0f},
      {"Repeat(6, 3)", Mathf::Repeat(6.0f, 3.0f), 0.0f},
      {"PingPong(1, 2)", Mathf::PingPong(1.0f, 2.0f), 1.0f},
      {"PingPong(3, 2)", Mathf::PingPong(3.0f, 2.0f), 1.0f},
      {"PingPong(4, 2)", Mathf::PingPong(4.0f, 2.0f), 0.0f},
      {"PingPong(-1, 2)", Mathf::PingPong(-1.0f, 2.0f), 1.0f},
      {"DeltaAngle(10, 350)", Mathf::DeltaAngle(10.0f, 350.0f), -20.0f},
      {"DeltaAngle(350, 10)", Mathf::DeltaAngle(350.0f, 10.0f), 20.0f},
      {"DeltaAngle(0, 180)", Mathf::DeltaAngle(0.0f, 180.0f), 180.0f},
      {"DeltaAngle(180, 0)", Mathf::DeltaAngle(180.0f, 0.0f), 180.0f},
      {"DeltaAngle(0, 540)", Mathf::DeltaAngle(0.0f, 540.0f), 180.0f},
      {"DeltaAngle(0, -190)", Mathf::DeltaAngle(0.0f, -190.0f), 170.0f},
      {"LerpAngle(350, 10, 0.5)", Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f},
      {"LerpAngle(0, 90, 2)", Mathf::LerpAngle(0.0f, 90.0f, 2.0f), 90.0f},
      {"MoveTowardsAngle(350, 10, 5)", Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f},
      {"MoveTowardsAngle(350, 10, 30)", Mathf::MoveTowardsAngle(350.0f, 10.0f, 30.0f), 10.0f},
      {"MoveTowards(0, 10, 3)", Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f},
      {"MoveTowards(0, -10, 30)", Mathf::MoveTowards(0.0f, -10.0f, 30.0f), -10.0f},
      {"Lerp(2, 4, 1.5)", Mathf::Lerp(2.0f, 4.0f, 1.5f), 4.0f},
      {"LerpUnclamped(2, 4, 1.5)", Mathf::LerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f},
      {"InverseLerp(2, 4, 3)", Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f},
      {"InverseLerp(2, 2, 3)", Mathf::InverseLerp(2.0f, 2.0f, 3.0f), 0.0f},
      {"SmoothStep(0, 10, 0.25)", Mathf::SmoothStep(0.0f, 10.0f, 0.25f), 1.5625f},
      {"Sign(0)", Mathf::Sign(0.0f), 1.0f},
      {"Sign(-0.1)", Mathf::Sign(-0.1f), -1.0f},
      {"Max(0, -1.5f)", Mathf::Max(0, -1.5f), 0.0f},
      {"Clamp(2.5, 0, 1)", Mathf::Clamp(2.5, 0, 1), 1.0f},
      {"Log(8, 2)", Mathf::Log(8.0f, 2.0f), 3.0f},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.got, c.want, 1e-5f) << c.what;
}

TEST(Mathf, PowersOfTwo) {
  // A tie goes to the larger power: 6 is 2 away from both 4 and 8 and gives 8, while 5 gives 4.
  // Zero and negative inputs give 1. Above 1 << 30 no larger power fits an int, so the next one is
  // reported as 0.
  struct Case {
    int v;
    bool is;
    int next, closest;
  } cases[] = {{-4, false, 1, 1}, {0, false, 1, 1},   {1, true, 1, 1},     {2, true, 2, 2},
               {3, false, 4, 4},  {5, false, 8, 4},   {6, false, 8, 8},    {1024, true, 1024, 1024},
               {1025, false, 2048, 1024}, {(1 << 30) + 1, false, 0, 1 << 30}, {INT_MAX, false, 0, 1 << 30}};
  for (const auto& c : cases) {
    EXPECT_EQ(Mathf::IsPowerOfTwo(c.v), c.is) << c.v;
    EXPECT_EQ(Mathf::NextPowerOfTwo(c.v), c.next) << c.v;
    EXPECT_EQ(Mathf::ClosestPowerOfTwo(c.v), c.closest) << c.v;
  }
}

TEST(Mathf, SmoothDampReachesTargetWithoutOvershoot) {
  float value = 0.0f, velocity = 0.0f, previous = 0.0f;
  // 200 steps of 1/60 s make about 3.3 s, some eleven times the smoothing time, which is enough to
  // settle. No step may pass the target or move back.
  for (int i = 0; i < 200; ++i) {
    value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
    ASSERT_LE(value, 10.0f);
    ASSERT_GE(value, previous);
    previous = value;
  }
  EXPECT_NEAR(value, 10.0f, 1e-3f);

  // Speed limit: the pursued target is at most maxSpeed * smoothTime away.
  velocity = 0.0f;
  // The limit allows 5 * 0.1 = 0.5, so one step stays within 0.5 although the target is 1000 away.
  value = Mathf::SmoothDamp(0.0f, 1000.0f, velocity, 0.1f, 5.0f, 0.1f);
  EXPECT_LE(value, 0.5f + 1e-4f);

  // A zero time step changes nothing and leaves no NaN behind.
  velocity = 2.0f;
  // Deriving a velocity by dividing by the time step would give 0 / 0 here. The velocity passed in
  // must come back unchanged.
  EXPECT_EQ(Mathf::SmoothDamp(3.0f, 3.0f, velocity, 0.3f, Mathf::Infinity, 0.0f), 3.0f);
  EXPECT_EQ(velocity, 2.0f);

  velocity = 0.0f;
  float angle = 350.0f;
  // The short way from 350 to 10 is 20 degrees forward. The result keeps counting up to 370
  // instead of wrapping to 10.
  for (int i = 0; i < 200; ++i) angle = Mathf::SmoothDampAngle(angle, 10.0f, velocity, 0.2f, Mathf::Infinity, 0.02f);
  EXPECT_NEAR(angle, 370.0f, 1e-2f);  // went forward through 360, not back
}

// ---------------------------------------------------------------------------
// Vectors
// ---------------------------------------------------------------------------

TEST(Vector, EqualityIsApproximate) {
  // A gap of 5e-6 is equal and one of 2e-5 is not. The vector checks with EXPECT_EQ below go
  // through this operator, so they are approximate too.
  EXPECT_TRUE((Vector3{1, 2, 3} == Vector3{1.000005f, 2, 3}));
  EXPECT_FALSE((Vector3{1, 2, 3} == Vector3{1.00002f, 2, 3}));
  EXPECT_TRUE((Vector2{0, 0} != Vector2{0, 1e-4f}));
  EXPECT_TRUE((Vector2Int{1, 2} == Vector2Int{1, 2}));
  EXPECT_TRUE((Color{0.5f, 0.5f, 0.5f} == Color::gray));
}

TEST(Vector, LengthsAndNormalising) {
  // 9 + 16 + 144 = 169, the square of 13.
  EXPECT_FLOAT_EQ((Vector3{3, 4, 12}).magnitude(), 13.0f);
  EXPECT_EQ((Vector3{0, 0, 5}).normalized(), Vector3::forward);
  EXPECT_EQ((Vector3{1e-6f, 0, 0}).normalized(), Vector3::zero);  // too short: zero, not NaN
  EXPECT_EQ((Vector2{1e-6f, 0}).normalized(), Vector2::zero);
  Vector2 v{0, -3};
  // Normalize changes the vector in place, while normalized returns a new one.
  v.Normalize();
  EXPECT_EQ(v, Vector2::down);

  // Only vectors longer than the limit are shortened; the next line shows that a shorter one is
  // left alone.
  EXPECT_EQ(Vector3::ClampMagnitude({0, 10, 0}, 2.0f), (Vector3{0, 2, 0}));
  EXPECT_EQ(Vector3::ClampMagnitude({0, 1, 0}, 2.0f), (Vector3{0, 1, 0}));
  EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3.0f), (Vector3{3, 0, 0}));
  EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 30.0f), (Vector3{10, 0, 0}));  // no overshoot
  // Start and target coincide here, so there is no direction to move in and the point must come
  // back without NaN.
  EXPECT_EQ(Vector2::MoveTowards({1, 1}, {1, 1}, 3.0f), (Vector2{1, 1}));
  EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {1, 4, 5}), 5.0f);
  // Lerp limits t to 1 and stops at the end point, while LerpUnclamped with -0.5 goes backwards
  // past the start.
  EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 2.0f), (Vector3{2, 4, 6}));
  EXPECT_EQ(Vector3::LerpUnclamped({0, 0, 0}, {2, 4, 6}, -0.5f), (Vector3{-1, -2, -3}));
}

TEST(Vector, ProductsAnglesProjections) {
  // Left-handed: right x up = forward.
  EXPECT_EQ(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward);
  EXPECT_EQ(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right);
  // 4 - 10 + 18 = 12.
  EXPECT_FLOAT_EQ(Vector3::Dot({1, 2, 3}, {4, -5, 6}), 12.0f);

  EXPECT_NEAR(Vector3::Angle(Vector3::right, Vector3::up), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector3::Angle({1, 1, 0}, {-1, -1, 0}), 180.0f, 1e-3f);
  // The zero vector has no direction, and the angle is defined as 0.
  EXPECT_EQ(Vector3::Angle(Vector3::zero, Vector3::up), 0.0f);
  // The axis decides the sign: forward to right about up is positive, and swapping the two vectors
  // negates it. In two dimensions, right to up is positive.
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::right, Vector3::forward, Vector3::up), -90.0f, 1e-4f);
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::up, Vector2::right), -90.0f, 1e-4f);

  // The length of the second vector does not matter: the dot product 8 divided by its squared
  // length 4 gives 2, and 2 * (0, 2, 0) = (0, 4, 0).
  EXPECT_EQ(Vector3::Project({3, 4, 5}, {0, 2, 0}), (Vector3{0, 4, 0}));
  // Projecting on the zero vector gives zero instead of dividing by zero.
  EXPECT_EQ(Vector3::Project({3, 4, 5}, Vector3::zero), Vector3::zero);
  EXPECT_EQ(Vector3::ProjectOnPlane({3, 4, 5}, Vector3::up), (Vector3{3, 0, 5}));
  EXPECT_EQ(Vector3::Reflect({1, -1, 0}, Vector3::up), (Vector3{1, 1, 0}));
  EXPECT_EQ(Vector2::Reflect({1, -1}, Vector2::up), (Vector2{1, 1}));
  EXPECT_EQ(Vector3::Scale({1, 2, 3}, {2, 3, 4}), (Vector3{2, 6, 12}));
  EXPECT_EQ(Vector3::Min({1, 5, 3}, {2, 4, 6}), (Vector3{1, 4, 3}));
  EXPECT_EQ((Vector2{6, 8} / Vector2{2, 4}), (Vector2{3, 2}));
}

TEST(Vector, ConversionsAndIndexing) {
  // The conversions are implicit: going to three dimensions sets z to 0, and going back drops z.
  Vector3 v3 = Vector2{1, 2};
  EXPECT_EQ(v3, (Vector3{1, 2, 0}));
  Vector2 v2 = Vector3{1, 2, 3};
  EXPECT_EQ(v2, (Vector2{1, 2}));
  Vector2 fromInt = Vector2Int{3, -4};
  EXPECT_EQ(fromInt, (Vector2{3, -4}));
  EXPECT_EQ(static_cast<Vector3Int>(Vector2Int{1, 2}), (Vector3Int{1, 2, 0}));

  struct Case {
    // -2.5 tells the three apart: it rounds to the even -2, its floor is -3 and its ceiling -2,
    // whereas 2.5 gives 2, 2 and 3.
    Vector2 in;
    Vector2Int round, floor, ceil;
  } cases[] = {{{2.5f, -2.5f}, {2, -2}, {2, -3}, {3, -2}}, {{0.4f, 1.6f}, {0, 2}, {0, 1}, {1, 2}}};
  for (const auto& c : cases) {
    EXPECT_EQ(Vector2Int::RoundToInt(c.in), c.round) << c.in;
    EXPECT_EQ(Vector2Int::FloorToInt(c.in), c.floor) << c.in;
    EXPECT_EQ(Vector2Int::CeilToInt(c.in), c.ceil) << c.in;
  }
  EXPECT_EQ(Vector3Int::RoundToInt({0.5f, 1.5f, -3.7f}), (Vector3Int{0, 2, -4}));
  // Integer division cuts towards zero, so -7 / 2 is -3 and not -4.
  EXPECT_EQ((Vector2Int{7, -7} / 2), (Vector2Int{3, -3}));
  // Dividing an integer by zero is undefined in C++, so the operator throws instead.
  EXPECT_THROW((void)(Vector3Int{1, 1, 1} / 0), std::domain_error);
  EXPECT_FLOAT_EQ((Vector2Int{3, 4}).magnitude(), 5.0f);
  Vector2Int clamped{-5, 50};
  // Works in place and on each component alone: -5 rises to 0 and 50 falls to 10.
  clamped.Clamp({0, 0}, {10, 10});
  EXPECT_EQ(clamped, (Vector2Int{0, 10}));

  Vector3 v{1, 2, 3};
  v[2] = 7;
  EXPECT_EQ(v.z, 7.0f);
  EXPECT_THROW((void)v[3], std::out_of_range);
  EXPECT_THROW((void)(Vector2Int{})[-1], std::out_of_range);

  // The repeated {1, 2} is dropped, but {2, 1} stays, as the order of the components matters.
  std::unordered_set<Vector2Int> cells{{1, 2}, {2, 1}, {1, 2}};
  EXPECT_EQ(cells.size(), 2u);
}

// ---------------------------------------------------------------------------
// Quaternion
// ---------------------------------------------------------------------------

TEST(Quaternion, RotatesVectorsLeftHandedYUp) {
  // The rows with two angles prove the order of the turns. Euler(90, 90, 0) takes forward down by
  // the x turn, and the y turn leaves down alone. With y first, forward would become right, which
  // the x turn leaves alone.
  struct Case {
    Quaternion q;
    Vector3 in, out;
  } cases[] = {
      {Quaternion::identity, {1, 2, 3}, {1, 2, 3}},
      {Quaternion::Euler(0, 90, 0), Vector3::forward, Vector3::right},
      {Quaternion::Euler(90, 0, 0), Vector3::forward, Vector3::down},
      {Quaternion::Euler(0, 0, 90), Vector3::right, Vector3::up},
      {Quaternion::AngleAxis(90, Vector3::up), Vector3::forward, Vector3::right},
      {Quaternion::AngleAxis(180, {0, 5, 0}), {1, 0, 0}, {-1, 0, 0}},
      // Z first, then X, then Y.
      {Quaternion::Euler(90, 90, 0), Vector3::forward, Vector3::down},
      {Quaternion::Euler(0, 90, 90), Vector3::right, Vector3::up},
      {Quaternion::Euler(90, 0, 90), Vector3::right, Vector3::forward},
  };
  for (const auto& c : cases) EXPECT_TRUE(Near(c.q * c.in, c.out)) << c.q;

  // Composition: a * b applies b first.
  const Quaternion yaw = Quaternion::Euler(0, 90, 0), pitch = Quaternion::Euler(90, 0, 0);
  EXPECT_TRUE(Near((yaw * pitch) * Vector3::forward, yaw * (pitch * Vector3::forward)));
  // The rightmost factor acts first, so the product reads y, x, z from left to right while the
  // turns run z, x, y.
  EXPECT_TRUE(SameRotation(Quaternion::Euler(30, 40, 50),
                           Quaternion::Euler(0, 40, 0) * Quaternion::Euler(30, 0, 0) * Quaternion::Euler(0, 0, 50)));
  // A zero axis gives no direction to turn about, and the result is the identity.
  EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(0, Vector3::zero), Quaternion::identity));
}

TEST(Quaternion, EulerAnglesRoundTrip) {
  // The list mixes angles below 0 and above 360 with pitches at and close to 90 degrees up and
  // down, where y and z are hard to tell apart.
  const Vector3 cases[] = {{10, 20, 30},  {80, 200, 350}, {-30, 45, 400}, {0, 0, 0},     {359, 1, 181},
                           {89, 10, 20},  {-89.5f, 0, 5}, {90, 30, 10},   {-90, 70, 20}, {45, -135, 90}};
  for (const Vector3& in : cases) {
    const Quaternion q = Quaternion::Euler(in);
    const Vector3 e = q.eulerAngles();
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.0f) << in;
      EXPECT_LT(e[i], 360.0f) << in;
    }
    // Compares the rotations, since other angles may describe the same turn. This check holds for
    // the steep pitches as well.
    EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q, 0.05f)) << in << " -> " << e;
    // Pitches of 89 degrees or more either way are left out here. The gaps are taken on the
    // circle, so 330 matches an input of -30.
    if (std::fabs(Mathf::DeltaAngle(0, in.x)) < 89.0f) {  // unambiguous: the same angles come back
      EXPECT_LT(AngleGap(e.x, in.x), 1e-2f) << in << " -> " << e;
      EXPECT_LT(AngleGap(e.y, in.y), 1e-2f) << in << " -> " << e;
      EXPECT_LT(AngleGap(e.z, in.z), 1e-2f) << in << " -> " << e;
    }
  }
  // Gimbal lock gives the whole vertical turn to y.
  const Vector3 locked = Quaternion::Euler(90, 30, 10).eulerAngles();
  EXPECT_NEAR(locked.x, 90.0f, 0.01f);
  EXPECT_EQ(locked.z, 0.0f);
  // At a pitch of 90 only the difference of y and z matters: 30 - 10 = 20, with z reported as 0.
  EXPECT_NEAR(locked.y, 20.0f, 0.05f);
  // Tiny negative angles wrap into [0, 360), never to 360 itself.
  EXPECT_LT(Quaternion::Euler(0, -1e-5f, 0).eulerAngles().y, 360.0f);
}

TEST(Quaternion, LookAndFromTo) {
  const Vector3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 2, 3}, {-4, 0.5f, -2}};
  for (const Vector3& f : dirs) {
    const Quaternion q = Quaternion::LookRotation(f);
    EXPECT_TRUE(Near(q * Vector3::forward, f.normalized())) << f;
    // The right axis stays level, and the next check makes sure that the object is not upside
    // down.
    EXPECT_NEAR(Vector3::Dot(q * Vector3::right, Vector3::up), 0.0f, 1e-5f) << f;  // no roll
    EXPECT_GT((q * Vector3::up).y, 0.0f) << f;

    const Quaternion t = Quaternion::FromToRotation(Vector3::up, f);
    EXPECT_TRUE(Near(t * Vector3::up, f.normalized())) << f;
  }
  // Up parallel to forward: still points forward where asked.
  EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::up, Vector3::up) * Vector3::forward, Vector3::up));
  // A zero direction gives the identity.
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::zero), Quaternion::identity));
  // Opposite directions: a half turn.
  const Quaternion flip = Quaternion::FromToRotation(Vector3::forward, Vector3::back);
  // Many axes give a half turn between opposite directions, so only the end direction and the
  // angle are checked, not the axis.
  EXPECT_TRUE(Near(flip * Vector3::forward, Vector3::back));
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, flip), 180.0f, 1e-3f);
}

TEST(Quaternion, InverseInterpolationAndAngles) {
  const Quaternion q = Quaternion::Euler(30, 60, 90);
  EXPECT_TRUE(SameRotation(Quaternion::Inverse(q) * q, Quaternion::identity));
  // The inverse has to stand on the left to undo q, because the factor nearest the vector acts
  // first.
  EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * Vector3{1, 2, 3}), {1, 2, 3}));

  const Quaternion a = Quaternion::identity, b = Quaternion::Euler(0, 90, 0);
  EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 7.0f), b));                       // t clamped
  // Without the clamp t = 2 goes on past b, turning 90 degrees into 180.
  EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0, 180, 0)));
  // By symmetry the midpoint of Lerp is that of Slerp, so the two can be compared here.
  EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)));
  // Shorter way: -b is the same rotation, the midpoint stays at 45 degrees.
  const Quaternion negB{-b.x, -b.y, -b.z, -b.w};
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, negB, 0.5f), Quaternion::Euler(0, 45, 0)));
  // A quaternion holds half the angle, so a turn of 360 degrees has w close to -1, the opposite of
  // the identity.
  EXPECT_TRUE(a == Quaternion::Euler(0, 360, 0));  // q and -q compare equal
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(a, b, 30.0f), Quaternion::Euler(0, 30, 0)));
  // The limit of 300 is more than the 90 degrees between them, so the result stops at b.
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(a, b, 300.0f), b));

  float angle = 0;
  Vector3 axis;
  Quaternion::AngleAxis(70, {0, 0, -2}).ToAngleAxis(angle, axis);
  EXPECT_NEAR(angle, 70.0f, 1e-3f);
  // The axis was given with length 2 and comes back with length 1, while the angle stays 70.
  EXPECT_TRUE(Near(axis, Vector3::back));
  EXPECT_TRUE(SameRotation(Quaternion::Normalize({0, 0, 0, 0}), Quaternion::identity));
}

// ---------------------------------------------------------------------------
// Matrix4x4
// ---------------------------------------------------------------------------

TEST(Matrix4x4, TrsAndInverse) {
  const Vector3 pos{1, -2, 3}, scale{2, 0.5f, 3};
  const Quaternion rot = Quaternion::Euler(20, 130, -40);
  const Matrix4x4 m = Matrix4x4::TRS(pos, rot, scale);

  // Column-major storage, mRC = row R column C: translation is column 3.
  EXPECT_EQ(m[12], pos.x);
  // Row 1, column 3 is stored at index 3 * 4 + 1 = 13, right after pos.x at 12.
  EXPECT_EQ(m(1, 3), pos.y);
  EXPECT_EQ(m.m23, pos.z);
  EXPECT_EQ(m.GetColumn(3), (Vector4{1, -2, 3, 1}));
  EXPECT_EQ(m.GetRow(3), (Vector4{0, 0, 0, 1}));

  const Vector3 p{0.5f, 4, -1};
  // The point is scaled first, then rotated, then moved.
  EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), rot * Vector3::Scale(p, scale) + pos));
  // For a matrix with the last row 0, 0, 0, 1 the divisor w is 1, so both methods agree.
  EXPECT_TRUE(Near(m.MultiplyPoint(p), m.MultiplyPoint3x4(p)));
  // A direction is scaled and turned but not moved, so pos does not appear.
  EXPECT_TRUE(Near(m.MultiplyVector(p), rot * Vector3::Scale(p, scale)));
  EXPECT_TRUE(NearMatrix(m, Matrix4x4::Translate(pos) * Matrix4x4::Rotate(rot) * Matrix4x4::Scale(scale)));

  EXPECT_TRUE(NearMatrix(m * m.inverse(), Matrix4x4::identity));
  EXPECT_TRUE(NearMatrix(m.inverse() * m, Matrix4x4::identity));
  EXPECT_TRUE(Near(m.inverse().MultiplyPoint(m.MultiplyPoint(p)), p));
  // 2 * 0.5 * 3 = 3; the rotation and the translation do not change it.
  EXPECT_NEAR(m.determinant(), 3.0f, 1e-4f);  // product of the scales
  EXPECT_TRUE(Near(m.lossyScale(), scale));
  EXPECT_TRUE(SameRotation(m.rotation(), rot, 0.05f));
  EXPECT_TRUE(NearMatrix(m.transpose().transpose(), m, 0.0f));
  EXPECT_EQ(m.transpose()(3, 0), pos.x);

  // A general matrix (no affine structure) inverts too.
  const Matrix4x4 g = Matrix4x4::FromColumns({2, 1, 0, 1}, {-1, 3, 2, 0}, {0.5f, 0, 1, -2}, {1, 4, -1, 3});
  // Its last row is 1, 0, -2, 3, so an inverse that assumed 0, 0, 0, 1 there would fail.
  EXPECT_TRUE(NearMatrix(g * g.inverse(), Matrix4x4::identity));

  Matrix4x4 singular = Matrix4x4::Scale({1, 0, 1});
  EXPECT_EQ(singular.determinant(), 0.0f);
  // A flattened axis cannot be undone, and the inverse is then the zero matrix instead of infinite
  // values.
  EXPECT_TRUE(NearMatrix(singular.inverse(), Matrix4x4::zero, 0.0f));
  EXPECT_TRUE(Matrix4x4::identity.isIdentity());
  EXPECT_FALSE(m.isIdentity());
  // The mirrored x axis must show as a negative scale, which the length of a column alone could
  // not tell.
  EXPECT_LT(Matrix4x4::Scale({-1, 1, 1}).lossyScale().x, 0.0f);

  Matrix4x4 set = Matrix4x4::identity;
  set.SetColumn(2, {7, 8, 9, 0});
  // The row is set after the column and overwrites the element they share: m02 goes from 7 to 3,
  // while m12 keeps the 8.
  set.SetRow(0, {1, 2, 3, 4});
  EXPECT_EQ(set.m12, 8.0f);
  EXPECT_EQ(set.m02, 3.0f);
  EXPECT_EQ(set.m03, 4.0f);
  EXPECT_THROW((void)set(4, 0), std::out_of_range);
}

TEST(Matrix4x4, Projections) {
  // View space looks down -z: the near plane maps to depth -1, the far to +1.
  const Matrix4x4 p = Matrix4x4::Perspective(90, 2.0f, 1.0f, 100.0f);
  EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, -1}), {0, 0, -1}));
  EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, -100}), {0, 0, 1}, 1e-3f));
  // At distance 1 the half height is tan(45) = 1, and the aspect of 2 makes the half width 2, so
  // this point is the upper right corner.
  EXPECT_TRUE(Near(p.MultiplyPoint({2, 1, -1}), {1, 1, -1}));  // 90 degrees, aspect 2: edges at x = 2, y = 1
  EXPECT_TRUE(NearMatrix(p * p.inverse(), Matrix4x4::identity));
  const Vector4 clip = p * Vector4{0, 0, -10, 1};
  // w is the distance in front of the viewer, here 10, by which MultiplyPoint divides.
  EXPECT_FLOAT_EQ(clip.w, 10.0f);

  const Matrix4x4 o = Matrix4x4::Ortho(0, 800, 0, 600, -1, 1);
  EXPECT_TRUE(Near(o.MultiplyPoint({0, 0, 0}), {-1, -1, 0}));
  EXPECT_TRUE(Near(o.MultiplyPoint({800, 600, 0}), {1, 1, 0}));
  // The view looks down -z, so z = 1 lies on the near plane given as -1 and gets depth -1. 400 and
  // 300 are the middle of the ranges.
  EXPECT_TRUE(Near(o.MultiplyPoint({400, 300, 1}), {0, 0, -1}));

  // The matrix places an object at the first point and turns its forward axis to the second. It is
  // not the inverse used for a camera, which is why the origin maps to (0, 0, -10).
  const Matrix4x4 look = Matrix4x4::LookAt({0, 0, -10}, Vector3::zero, Vector3::up);
  EXPECT_TRUE(Near(look.MultiplyVector(Vector3::forward), Vector3::forward));
  EXPECT_TRUE(Near(look.MultiplyPoint3x4(Vector3::zero), {0, 0, -10}));
}

// ---------------------------------------------------------------------------
// Rect and Bounds
// ---------------------------------------------------------------------------

TEST(Rect, EdgesContainsOverlaps) {
  // The values are x, y, width and height: 10 + 100 = 110 and 20 + 50 = 70.
  const Rect r{10, 20, 100, 50};
  EXPECT_EQ(r.xMax(), 110.0f);
  EXPECT_EQ(r.yMax(), 70.0f);
  EXPECT_EQ(r.center(), (Vector2{60, 45}));
  EXPECT_EQ(Rect::MinMaxRect(10, 20, 110, 70), r);

  struct Case {
    // The lower edges belong to the rectangle and the upper ones do not, so two that touch never
    // both contain a point on their common edge.
    Vector2 p;
    bool in;
  } points[] = {{{10, 20}, true},  {{109.9f, 69.9f}, true}, {{110, 30}, false},
                {{50, 70}, false}, {{9.99f, 30}, false},    {{60, 45}, true}};
  for (const auto& c : points) EXPECT_EQ(r.Contains(c.p), c.in) << c.p;

  // The same area as r, given from the opposite corner with negative sizes. It contains and
  // overlaps only when the extra argument allows inverted rectangles.
  const Rect inverted{110, 70, -100, -50};
  EXPECT_FALSE(inverted.Contains(Vector3{60, 45, 0}));
  EXPECT_TRUE(inverted.Contains(Vector3{60, 45, 0}, true));

  EXPECT_TRUE(r.Overlaps({100, 60, 50, 50}));
  EXPECT_FALSE(r.Overlaps({110, 20, 10, 10}));  // touching edges only
  EXPECT_FALSE(r.Overlaps(inverted));
  EXPECT_TRUE(r.Overlaps(inverted, true));

  Rect e = r;
  e.SetXMin(0);  // the right edge stays
  EXPECT_EQ(e, (Rect{0, 20, 110, 50}));
  e.SetYMax(100);  // the bottom edge stays
  EXPECT_EQ(e, (Rect{0, 20, 110, 80}));
  e.SetCenter({0, 0});
  // Centring keeps the size of 110 by 80, so the lower corner is at minus half of it.
  EXPECT_EQ(e, (Rect{-55, -40, 110, 80}));
  e.SetMin({-60, -50});
  // SetMin leaves the upper corner alone: -55 + 110 = 55 and -40 + 80 = 40.
  EXPECT_EQ(e.max(), (Vector2{55, 40}));
  // The factor 2 is limited to 1 and gives the upper edge 70, while x is 10 + 0.5 * 100 = 60.
  EXPECT_EQ(Rect::NormalizedToPoint(r, {0.5f, 2.0f}), (Vector2{60, 70}));
  // (35 - 10) / 100 = 0.25.
  EXPECT_EQ(Rect::PointToNormalized(r, {35, 20}), (Vector2{0.25f, 0}));
  EXPECT_EQ(Rect::zero, Rect{});
}

TEST(Bounds, GrowAndTest) {
  // FromCenterSize takes the full size, while the braces further down take the centre and the
  // extents, which are half of it.
  Bounds b = Bounds::FromCenterSize({0, 0, 0}, {2, 2, 2});
  EXPECT_EQ(b.min(), (Vector3{-1, -1, -1}));
  b.Encapsulate(Vector3{3, 0, 0});
  EXPECT_EQ(b.min(), (Vector3{-1, -1, -1}));
  EXPECT_EQ(b.max(), (Vector3{3, 1, 1}));
  // x now runs from -1 to 3, so the centre moves to 1.
  EXPECT_EQ(b.center, (Vector3{1, 0, 0}));
  b.Encapsulate(Bounds{{0, 5, 0}, {1, 1, 1}});
  // The added box reaches up to 5 + 1 = 6 and lies within the other limits.
  EXPECT_EQ(b.max(), (Vector3{3, 6, 1}));

  EXPECT_TRUE(b.Contains({3, 6, 1}));  // faces inclusive
  EXPECT_FALSE(b.Contains({3.01f, 0, 0}));
  // Each axis is limited on its own: 10 becomes 3 and -10 becomes -1. A point inside is its own
  // closest point.
  EXPECT_EQ(b.ClosestPoint({10, 0, -10}), (Vector3{3, 0, -1}));
  EXPECT_EQ(b.ClosestPoint({0, 0, 0}), (Vector3{0, 0, 0}));
  // The nearest point has x = 3, and (5 - 3) squared is 4.
  EXPECT_FLOAT_EQ(b.SqrDistance({5, 0, 0}), 4.0f);

  const Bounds unit{{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
  // Both have a face at x = 0.5. Unlike rectangles, bounds that only touch do intersect.
  EXPECT_TRUE(unit.Intersects(Bounds{{1, 0, 0}, {0.5f, 0.5f, 0.5f}}));  // touching
  EXPECT_FALSE(unit.Intersects(Bounds{{1.1f, 0, 0}, {0.5f, 0.5f, 0.5f}}));
  Bounds grown = unit;
  // The amount is added to the full size and not to each side: 1 + 1 = 2.
  grown.Expand(1.0f);
  EXPECT_EQ(grown.size(), (Vector3{2, 2, 2}));
  grown.SetMinMax({0, 0, 0}, {4, 2, 6});
  EXPECT_EQ(grown.center, (Vector3{2, 1, 3}));
  EXPECT_EQ(grown.extents, (Vector3{2, 1, 3}));
}

// ---------------------------------------------------------------------------
// Colours
// ---------------------------------------------------------------------------

TEST(Color, ToColor32RoundsHalvesToEvenAndClamps) {
  const float twoAndHalf = 2.5f / 255.0f;  // times 255 is exactly 2.5 in float
  // Guards the premise of the table: if the product were not exactly 2.5, that row would no longer
  // test a half.
  ASSERT_EQ(twoAndHalf * 255.0f, 2.5f);
  struct Case {
    // 0.5 becomes 127.5 and goes to the even 128, 2.5 goes down to 2 and 3.5 up to 4. NaN gives 0.
    float in;
    std::uint8_t out;
  } cases[] = {{0.0f, 0},   {1.0f, 255},        {0.5f, 128},  {twoAndHalf, 2}, {3.5f / 255.0f, 4},
               {-0.2f, 0},  {1.7f, 255},        {0.2f, 51},   {std::nanf(""), 0}};
  for (const auto& c : cases) {
    const Color32 c32 = Color{c.in, 0, 0, 1};
    EXPECT_EQ(c32.r, c.out) << c.in;
    EXPECT_EQ(c32.a, 255);
  }
  // Every byte survives the round trip Color32 -> Color -> Color32.
  for (int v = 0; v < 256; ++v) {
    const Color32 c32{static_cast<std::uint8_t>(v), 0, 0, 0};
    const Color c = c32;
    EXPECT_FLOAT_EQ(c.r, v / 255.0f);
    EXPECT_EQ(static_cast<Color32>(c), c32) << v;
  }
}

TEST(Color, ConstantsArithmeticAndLerp) {
  EXPECT_EQ(Color::clear.a, 0.0f);
  EXPECT_EQ((Color{1, 0, 0}).a, 1.0f);  // three channels: opaque
  EXPECT_EQ(Color::magenta, (Color{1, 0, 1, 1}));
  EXPECT_EQ(Color::grey, Color::gray);
  // The three channel weights on the next line add up to 1, so white gives 1.
  EXPECT_FLOAT_EQ(Color::white.grayscale(), 1.0f);
  EXPECT_NEAR((Color{0.2f, 0.4f, 0.6f}).grayscale(), 0.299f * 0.2f + 0.587f * 0.4f + 0.114f * 0.6f, 1e-6f);
  EXPECT_EQ(Color::Lerp(Color::black, Color::white, 0.5f), (Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(Color::Lerp(Color::black, Color::white, 3.0f), Color::white);
  // Alpha is scaled and added like the other channels: 0.5 + 0.5 = 1.
  EXPECT_EQ(Color::red * 0.5f + Color::blue * 0.5f, (Color{0.5f, 0, 0.5f, 1}));
  EXPECT_EQ(Color::white * Color::red, Color::red);
  // Halves are cut here and not rounded: 127.5 gives 127, whereas converting a Color would give
  // 128.
  EXPECT_EQ(Color32::Lerp({0, 0, 0, 0}, {255, 100, 10, 255}, 0.5f), (Color32{127, 50, 5, 127}));
}

TEST(Color, HtmlText) {
  // In the short forms each digit is doubled, so #F0A means FF, 00, AA, which is 255, 0, 170.
  // Without alpha digits the colour is opaque. Hex digits need the leading #, and digit counts
  // such as 5 or 9 are refused.
  struct Case {
    const char* text;
    bool ok;
    Color32 want;
  } cases[] = {
      {"#FFFFFF", true, {255, 255, 255, 255}}, {"#ff000080", true, {255, 0, 0, 128}},
      {"#1a2B3c", true, {26, 43, 60, 255}},    {"#F0A", true, {255, 0, 170, 255}},
      {"#F0A8", true, {255, 0, 170, 136}},     {"Orange", true, {255, 165, 0, 255}},
      {"FFFFFF", false, {}},                   {"#FFFFF", false, {}},
      {"#GG0000", false, {}},                  {"", false, {}},
      {"#", false, {}},                        {"#FFFFFFFFF", false, {}},
  };
  for (const auto& c : cases) {
    // Filled with a colour that no row expects from a successful parse, so a failed one that wrote
    // to it would show.
    Color got = Color::magenta;
    EXPECT_EQ(HtmlColor::TryParse(c.text, got), c.ok) << c.text;
    const Color32 expected = c.ok ? c.want : Color32{255, 0, 255, 255};  // untouched on failure
    EXPECT_EQ(static_cast<Color32>(got), expected) << c.text;
  }
  Color half;
  ASSERT_TRUE(HtmlColor::TryParse("#FF000080", half));
  // Hex 80 is 128, which makes alpha slightly more than a half.
  EXPECT_FLOAT_EQ(half.a, 128.0f / 255.0f);

  EXPECT_EQ(HtmlColor::ToRGB({0.5f, 0.5f, 0.5f, 1}), "808080");  // 127.5 goes to the even 128
  // 0.2 * 255 = 51, hex 33. Channels outside the range are limited, so 2 gives FF and -1 gives 00.
  EXPECT_EQ(HtmlColor::ToRGBA({1, 0.2f, 2.0f, -1}), "FF33FF00");
}
