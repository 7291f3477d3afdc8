/*
 * Checks Math3D against small cases that can be worked out by hand, using axis-aligned lines,
 * planes and shapes. The intersection functions return whether there is a result and write it
 * through reference arguments, so the tests look at both, and in several cases also at the zeros
 * written on failure. The last test turns and moves a real SceneObject and reads its transform
 * back.
 */
#include <gtest/gtest.h>

#include "framework/utils/Math3D.h"
#include "platform/Engine.h"

using namespace Engine;
using ZEL::Tools::Math3D;

namespace {

// Compares each component on its own, so a failure names the axis that is off.
void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

const Vector3 kZero(0, 0, 0);

TEST(Math3D, VectorLengthsAndAngles) {
  ExpectNear(Math3D::SetVectorLength({3, 4, 0}, 10), {6, 8, 0});
  // A vector this short counts as having no direction and stays zero instead of being scaled up to
  // length 100.
  ExpectNear(Math3D::SetVectorLength({1e-6f, 0, 0}, 100), kZero);
  ExpectNear(Math3D::AddVectorLength({3, 4, 0}, 5), {6, 8, 0});
  // The third argument is the axis that decides the sign: seen about +y, turning from +x to -z is
  // +90 degrees and to +z is -90. A zero vector gives 0.
  EXPECT_NEAR(Math3D::SignedVectorAngle({1, 0, 0}, {0, 0, -1}, {0, 1, 0}), 90, 1e-3f);
  EXPECT_NEAR(Math3D::SignedVectorAngle({1, 0, 0}, {0, 0, 1}, {0, 1, 0}), -90, 1e-3f);
  EXPECT_EQ(Math3D::SignedVectorAngle(kZero, {1, 0, 0}, {0, 1, 0}), 0);
  EXPECT_NEAR(Math3D::DotProductAngle({1, 0, 0}, {1.0001f, 0, 0}), 0, 1e-6f);  // clamped, no NaN
  // This angle is in radians, unlike the degrees of SignedVectorAngle: a vector along the plane's
  // normal stands pi/2 off the plane.
  EXPECT_NEAR(Math3D::AngleVectorPlane({0, 1, 0}, {0, 1, 0}), 1.5707964f, 1e-6f);
  // A quarter turn about y takes forward (0,0,1) to +x and right (1,0,0) to -z.
  const Quaternion q = Quaternion::AngleAxis(90, Vector3(0, 1, 0));
  ExpectNear(Math3D::GetForwardVector(q), {1, 0, 0});
  ExpectNear(Math3D::GetRightVector(q), {0, 0, -1});
  EXPECT_TRUE(Math3D::SubtractRotation(q * q, q) == q);
}

TEST(Math3D, PointAgainstSegment) {
  const Vector3 a(0, 0, 0), b(10, 0, 0);
  // 1 means before the segment, 0 on it and 2 past its end. The ends differ: the start point a
  // itself gives 1, while the end point b gives 0.
  const std::pair<Vector3, int> cases[] = {
      {{0, 0, 0}, 1}, {{-1, 3, 0}, 1}, {{5, 0, 0}, 0}, {{10, 0, 0}, 0}, {{11, 0, 0}, 2}};
  for (const auto& [p, side] : cases) EXPECT_EQ(Math3D::PointOnWhichSideOfLineSegment(a, b, p), side) << p.x;
  ExpectNear(Math3D::ProjectPointOnLineSegment(a, b, {5, 7, 0}), {5, 0, 0});
  ExpectNear(Math3D::ProjectPointOnLineSegment(a, b, {-5, 7, 0}), a);
  ExpectNear(Math3D::ProjectPointOnLineSegment(a, b, {15, 7, 0}), b);
}

TEST(Math3D, LinesAndPlanes) {
  Vector3 p, v;
  // Planes y = 2 and x = 3 meet in a line along z through (3,2,0). The normals and points are
  // passed in pairs, plane by plane.
  EXPECT_TRUE(Math3D::PlanePlaneIntersection(p, v, {0, 1, 0}, {0, 2, 0}, {1, 0, 0}, {3, 0, 0}));
  ExpectNear(p, {3, 2, 0});
  // Parallel planes fail, and the outputs are reset to zero rather than keeping the values of the
  // previous call.
  EXPECT_FALSE(Math3D::PlanePlaneIntersection(p, v, {0, 1, 0}, {0, 0, 0}, {0, 1, 0}, {0, 5, 0}));
  ExpectNear(v, kZero);
  ExpectNear(p, kZero);

  EXPECT_TRUE(Math3D::LinePlaneIntersection(p, {0, 5, 0}, {0, -1, 0}, {0, 1, 0}, {0, 1, 0}));
  ExpectNear(p, {0, 1, 0});
  EXPECT_FALSE(Math3D::LinePlaneIntersection(p, {0, 5, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}));
  ExpectNear(p, kZero);

  // Crossing at (2, 0, 0): inside lineVec1 of length 4, beyond one of length 1.
  EXPECT_TRUE(Math3D::LineLineIntersection(p, {0, 0, 0}, {4, 0, 0}, {2, -1, 0}, {0, 1, 0}));
  ExpectNear(p, {2, 0, 0});
  EXPECT_FALSE(Math3D::LineLineIntersection(p, {0, 0, 0}, {1, 0, 0}, {2, -1, 0}, {0, 1, 0}));
  EXPECT_FALSE(Math3D::LineLineIntersection(p, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}));  // parallel
  EXPECT_FALSE(Math3D::LineLineIntersection(p, {0, 0, 0}, {1, 0, 0}, {0, -1, 1}, {0, 1, 0}));  // skew

  Vector3 c1, c2;
  // The vectors are mere directions here: the closest point on the first line is three vector
  // lengths along it, where LineLineIntersection would reject a crossing beyond lineVec1's end.
  EXPECT_TRUE(Math3D::ClosestPointsOnTwoLines(c1, c2, {0, 0, 0}, {1, 0, 0}, {3, -1, 2}, {0, 1, 0}));
  ExpectNear(c1, {3, 0, 0});
  ExpectNear(c2, {3, 0, 2});
  EXPECT_FALSE(Math3D::ClosestPointsOnTwoLines(c1, c2, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}));

  ExpectNear(Math3D::ProjectPointOnPlane({0, 1, 0}, {0, 2, 0}, {4, 7, 1}), {4, 2, 1});
  ExpectNear(Math3D::ProjectVectorOnPlane({0, 1, 0}, {4, 7, 1}), {4, 0, 1});

  Vector3 n, centre;
  // The normal follows the cross product of the two edges, (3,0,0) x (0,3,0), scaled to length 1;
  // the centre is the mean of the corners.
  Math3D::PlaneFrom3Points(n, centre, {0, 0, 0}, {3, 0, 0}, {0, 3, 0});
  ExpectNear(n, {0, 0, 1});
  ExpectNear(centre, {1, 1, 0});
  // Three points on one line span no plane, so the normal comes out as zero.
  Math3D::PlaneFrom3Points(n, centre, {0, 0, 0}, {1, 0, 0}, {2, 0, 0});
  ExpectNear(n, kZero);
}

TEST(Math3D, SegmentsAndRectangles) {
  EXPECT_TRUE(Math3D::AreLineSegmentsCrossing({0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}));
  // The endless lines would meet at (3,3,0), but that lies past the end of the first segment.
  EXPECT_FALSE(Math3D::AreLineSegmentsCrossing({0, 0, 0}, {1, 1, 0}, {3, 0, 0}, {3, 5, 0}));
  EXPECT_FALSE(Math3D::AreLineSegmentsCrossing({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}));

  // A 4 x 2 rectangle: A(0,0) B(4,0) C(4,2) D(0,2).
  const Vector3 A(0, 0, 0), B(4, 0, 0), C(4, 2, 0), D(0, 2, 0);
  const std::pair<Vector3, bool> points[] = {{{2, 1, 0}, true}, {{3.9f, 0.1f, 0}, true}, {{5, 1, 0}, false}, {{2, 3, 0}, false}};
  // Mind the corner order: this function takes the diagonal pairs, A and C then B and D, while
  // IsLineInRectangle below takes the corners in turn around the outline.
  for (const auto& [p, in] : points) EXPECT_EQ(Math3D::IsPointInRectangle(p, A, C, B, D), in) << p.x << "," << p.y;
  EXPECT_TRUE(Math3D::IsLineInRectangle({-1, 1, 0}, {5, 1, 0}, A, B, C, D));  // passes through
  EXPECT_TRUE(Math3D::IsLineInRectangle({2, 1, 0}, {9, 9, 0}, A, B, C, D));   // one end inside
  EXPECT_FALSE(Math3D::IsLineInRectangle({-1, 5, 0}, {5, 5, 0}, A, B, C, D));
}

TEST(Math3D, SphereAndTriangle) {
  float t0, t1;
  // From z = -10 a sphere of radius 2 around the origin is entered after 8 and left after 12.
  EXPECT_TRUE(Math3D::LineSphereIntersection({{0, 0, -10}, {0, 0, 1}}, kZero, 2, t0, t1));
  EXPECT_FLOAT_EQ(t0, 8);
  EXPECT_FLOAT_EQ(t1, 12);
  // Starting at the centre puts the entry behind the origin, so t0 is negative and a caller must
  // take t1 as the hit ahead.
  EXPECT_TRUE(Math3D::LineSphereIntersection({{0, 0, 0}, {0, 0, 1}}, kZero, 2, t0, t1));
  EXPECT_LT(t0, 0);
  EXPECT_GT(t1, 0);
  EXPECT_FALSE(Math3D::LineSphereIntersection({{0, 5, -10}, {0, 0, 1}}, kZero, 2, t0, t1));
  EXPECT_EQ(t0, 0);

  const Vector3 a(0, 0, 0), b(4, 0, 0), c(0, 4, 0);
  // One point for the face, each corner and each edge, so that every region the nearest point can
  // fall in is covered.
  const std::pair<Vector3, Vector3> cases[] = {
      {{1, 1, 5}, {1, 1, 0}},     // face
      {{-2, -2, 0}, a},           // vertex regions
      {{6, -1, 0}, b},
      {{-1, 6, 0}, c},
      {{2, -3, 0}, {2, 0, 0}},    // edge ab
      {{-3, 2, 0}, {0, 2, 0}},    // edge ac
      {{3, 3, 0}, {2, 2, 0}},     // edge bc
  };
  for (const auto& [p, expected] : cases) {
    Vector3 r;
    Math3D::ClosestPointOnTriangleToPoint(a, b, c, p, r);
    ExpectNear(r, expected);
  }
}

TEST(Math3D, AlignsSceneObjects) {
  FrameDriver::Reset();
  auto o = SceneObject::Create("Probe");
  Math3D::VectorsToTransform(*o, {1, 2, 3}, {1, 0, 0}, {0, 1, 0});
  ExpectNear(o->transform()->position(), {1, 2, 3});
  ExpectNear(o->transform()->forward(), {1, 0, 0});

  // The object's own up axis is made to point along the world's forward.
  Math3D::LookRotationExtended(*o, {0, 0, 1}, {0, 1, 0}, {0, 1, 0}, {0, 0, -1});
  ExpectNear(o->transform()->up(), {0, 0, 1});

  // The local point (1,0,0) has to land on the target (5,5,5), so the position depends on the
  // rotation set in the same call.
  Math3D::PreciseAlign(*o, {0, 0, 1}, {0, 1, 0}, {5, 5, 5}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0});
  ExpectNear(o->transform()->TransformPoint({1, 0, 0}), {5, 5, 5});
  FrameDriver::Reset();
}

}  // namespace
