/*
 * Geometry helpers for vectors, lines, planes, triangles and rectangles, plus a few that align
 * scene objects or measure screen distances. The functions keep no state; larger tests are built
 * from smaller ones, for example the rectangle tests from line projection and segment crossing.
 * Results that can fail come back through reference parameters with a bool. Several formulas
 * expect unit-length directions or normals and do not normalise them, so the caller has to.
 */
#include "framework/utils/Math3D.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Transform.h"

namespace ZEL::Tools {

using namespace Engine;

namespace {

constexpr float kRadToDeg = 57.29578f;

Vector3 Normalise(Vector3 v) {
  const float m = v.magnitude();
  // Vectors of length 1e-5 or less become zero instead of being divided by a tiny number, so
  // callers must expect a zero direction.
  return m > 1e-5f ? v * (1.0f / m) : Vector3(0, 0, 0);
}

}  // namespace

// (3,0,0) with size 2 gives (5,0,0). A size below minus the length reverses the vector, and a zero
// vector stays zero.
Vector3 Math3D::AddVectorLength(Vector3 vector, float size) { return Normalise(vector) * (vector.magnitude() + size); }
Vector3 Math3D::SetVectorLength(Vector3 vector, float size) { return Normalise(vector) * size; }
// Gives the rotation c for which a * c equals b. Note that b comes first in the parameter list.
Quaternion Math3D::SubtractRotation(Quaternion b, Quaternion a) { return Quaternion::Inverse(a) * b; }

float Math3D::SignedDotProduct(Vector3 vectorA, Vector3 vectorB, Vector3 normal) {
  // Positive when vectorB lies on the side of normal x vectorA. With normal (0,1,0) and vectorA
  // (1,0,0) that side is (0,0,-1).
  return Vector3::Dot(Vector3::Cross(normal, vectorA), vectorB);
}

float Math3D::SignedVectorAngle(Vector3 referenceVector, Vector3 otherVector, Vector3 normal) {
  const float angle = Vector3::Angle(referenceVector, otherVector);
  // The angle itself has no sign; the triple product supplies it. A product of zero, as for
  // parallel or opposite vectors, keeps the angle positive.
  return Vector3::Dot(Vector3::Cross(normal, referenceVector), otherVector) < 0 ? -angle : angle;
}

float Math3D::AngleVectorPlane(Vector3 vector, Vector3 normal) {
  // Radians, for unit-length arguments: a dot product of 0.5 gives pi/2 - pi/3 = pi/6.
  return 1.5707964f - std::acos(Vector3::Dot(vector, normal));
}

float Math3D::DotProductAngle(Vector3 vec1, Vector3 vec2) {
  // Rounding can push the dot product of two unit vectors just past 1, where acos would return
  // NaN; the clamp prevents that. The result is in radians.
  return std::acos(std::clamp(Vector3::Dot(vec1, vec2), -1.0f, 1.0f));
}

Vector3 Math3D::GetForwardVector(Quaternion q) { return q * Vector3(0, 0, 1); }
Vector3 Math3D::GetUpVector(Quaternion q) { return q * Vector3(0, 1, 0); }
Vector3 Math3D::GetRightVector(Quaternion q) { return q * Vector3(1, 0, 0); }

Quaternion Math3D::QuaternionFromMatrix(const Matrix4x4& m) {
  // Columns 2 and 1 hold the forward and up axes, which are enough to fix the rotation.
  const auto f = m.GetColumn(2), u = m.GetColumn(1);
  return Quaternion::LookRotation(Vector3(f.x, f.y, f.z), Vector3(u.x, u.y, u.z));
}

Vector3 Math3D::PositionFromMatrix(const Matrix4x4& m) {
  const auto c = m.GetColumn(3);
  return {c.x, c.y, c.z};
}

bool Math3D::PlanePlaneIntersection(Vector3& linePoint, Vector3& lineVec, Vector3 plane1Normal, Vector3 plane1Position,
                                    Vector3 plane2Normal, Vector3 plane2Position) {
  linePoint = Vector3(0, 0, 0);
  lineVec = Vector3::Cross(plane1Normal, plane2Normal);
  // Lies in plane 2 at right angles to the shared line, so following it from plane2Position leads
  // to plane 1.
  const Vector3 d = Vector3::Cross(plane2Normal, lineVec);
  const float den = Vector3::Dot(plane1Normal, d);
  // den equals the squared length of lineVec. For unit normals that is the squared sine of the
  // angle between the planes, so planes within about 4.4 degrees count as parallel. lineVec keeps
  // its value even when the result is false.
  if (std::fabs(den) <= 0.006f) return false;
  linePoint = plane2Position + d * (Vector3::Dot(plane1Normal, plane1Position - plane2Position) / den);
  return true;
}

bool Math3D::LinePlaneIntersection(Vector3& intersection, Vector3 linePoint, Vector3 lineVec, Vector3 planeNormal,
                                   Vector3 planePoint) {
  intersection = Vector3(0, 0, 0);
  const float den = Vector3::Dot(lineVec, planeNormal);
  if (den == 0.0f) return false;
  const float length = Vector3::Dot(planeNormal, planePoint - linePoint) / den;
  // lineVec must have unit length: its length enters den but is normalised away in this step. The
  // length of planeNormal cancels out. From the origin along (0,0,1) to a plane through (0,0,5)
  // the step is 5.
  intersection = linePoint + SetVectorLength(lineVec, length);
  return true;
}

bool Math3D::LineLineIntersection(Vector3& intersection, Vector3 linePoint1, Vector3 lineVec1, Vector3 linePoint2,
                                  Vector3 lineVec2) {
  intersection = Vector3(0, 0, 0);
  const Vector3 w = linePoint2 - linePoint1;
  const Vector3 c12 = Vector3::Cross(lineVec1, lineVec2);
  const float planar = Vector3::Dot(w, c12);
  const float c12Sq = c12.sqrMagnitude();
  // planar is zero when both lines share a plane. The negated range test also turns NaN into
  // false.
  if (!(planar > -1e-5f && planar < 1e-5f) || c12Sq == 0.0f) return false;  // skew or parallel
  // Position of the crossing along lineVec1. For (0,0,0) + s(4,0,0) and (1,-1,0) + t(0,2,0) it is
  // 2 * 8 / 64 = 0.25, the point (1,0,0).
  const float s = Vector3::Dot(Vector3::Cross(w, lineVec2), c12) / c12Sq;
  if (s < 0.0f || s > 1.0f) return false;
  intersection = linePoint1 + lineVec1 * s;
  return true;
}

bool Math3D::ClosestPointsOnTwoLines(Vector3& closestPointLine1, Vector3& closestPointLine2, Vector3 linePoint1,
                                     Vector3 lineVec1, Vector3 linePoint2, Vector3 lineVec2) {
  closestPointLine1 = closestPointLine2 = Vector3(0, 0, 0);
  const float a = Vector3::Dot(lineVec1, lineVec1);
  const float b = Vector3::Dot(lineVec1, lineVec2);
  const float e = Vector3::Dot(lineVec2, lineVec2);
  // Equals the squared length of the cross product, so it is zero for parallel lines and for a
  // zero direction.
  const float d = a * e - b * b;
  if (d == 0.0f) return false;
  const Vector3 r = linePoint1 - linePoint2;
  const float c = Vector3::Dot(lineVec1, r);
  const float f = Vector3::Dot(lineVec2, r);
  // Solves for the two points whose connection is perpendicular to both lines. For the x axis and
  // the line through (2,3,1) along y, s is 2 and t is -3, giving (2,0,0) and (2,0,1).
  const float s = (b * f - c * e) / d;
  const float t = (a * f - c * b) / d;
  closestPointLine1 = linePoint1 + lineVec1 * s;
  closestPointLine2 = linePoint2 + lineVec2 * t;
  return true;
}

Vector3 Math3D::ProjectPointOnLine(Vector3 linePoint, Vector3 lineVec, Vector3 point) {
  // lineVec must have unit length, otherwise the offset is scaled by its squared length.
  return linePoint + lineVec * Vector3::Dot(point - linePoint, lineVec);
}

// Returns 0 between the points, 1 before linePoint1 and 2 beyond linePoint2. The point is expected
// to lie on the line, since the upper limit compares plain distances. A point exactly at
// linePoint1 gives 1, one at linePoint2 gives 0.
int Math3D::PointOnWhichSideOfLineSegment(Vector3 linePoint1, Vector3 linePoint2, Vector3 point) {
  const Vector3 l = linePoint2 - linePoint1;
  const Vector3 p = point - linePoint1;
  if (Vector3::Dot(p, l) <= 0) return 1;
  return p.magnitude() <= l.magnitude() ? 0 : 2;
}

Vector3 Math3D::ProjectPointOnLineSegment(Vector3 linePoint1, Vector3 linePoint2, Vector3 point) {
  // Projects onto the endless line first, then uses the side code to pull the result back to the
  // nearer end.
  const Vector3 q = ProjectPointOnLine(linePoint1, Normalise(linePoint2 - linePoint1), point);
  switch (PointOnWhichSideOfLineSegment(linePoint1, linePoint2, q)) {
    case 0: return q;
    case 1: return linePoint1;
    default: return linePoint2;
  }
}

float Math3D::SignedDistancePlanePoint(Vector3 planeNormal, Vector3 planePoint, Vector3 point) {
  return Vector3::Dot(planeNormal, point - planePoint);
}

Vector3 Math3D::ProjectPointOnPlane(Vector3 planeNormal, Vector3 planePoint, Vector3 point) {
  // Moves the point back along the normal by its signed distance, which is a true distance only
  // for a unit normal. With normal (0,1,0) through the origin, (2,3,4) becomes (2,0,4).
  return point + SetVectorLength(planeNormal, -SignedDistancePlanePoint(planeNormal, planePoint, point));
}

Vector3 Math3D::ProjectVectorOnPlane(Vector3 planeNormal, Vector3 vector) {
  return vector - planeNormal * Vector3::Dot(vector, planeNormal);
}

void Math3D::PlaneFrom3Points(Vector3& planeNormal, Vector3& planePoint, Vector3 pointA, Vector3 pointB, Vector3 pointC) {
  planeNormal = planePoint = Vector3(0, 0, 0);
  const Vector3 ab = pointB - pointA, ac = pointC - pointA;
  // Swapping pointB and pointC flips the normal; points on one line give a zero normal.
  planeNormal = Normalise(Vector3::Cross(ab, ac));
  const Vector3 mAB = pointA + ab * 0.5f;
  const Vector3 mAC = pointA + ac * 0.5f;
  Vector3 unused;
  // Two medians of the triangle meet at its centroid: (0,0,0), (3,0,0) and (0,3,0) give (1,1,0).
  // Parallel medians leave planePoint at zero.
  ClosestPointsOnTwoLines(planePoint, unused, mAB, pointC - mAB, mAC, pointB - mAC);
}

// Expects segments in one plane, because the distance between the two closest points is not
// tested. Directions found to be parallel give false, even if the segments overlap.
bool Math3D::AreLineSegmentsCrossing(Vector3 pointA1, Vector3 pointA2, Vector3 pointB1, Vector3 pointB2) {
  Vector3 closestA, closestB;
  if (!ClosestPointsOnTwoLines(closestA, closestB, pointA1, Normalise(pointA2 - pointA1), pointB1,
                               Normalise(pointB2 - pointB1)))
    return false;
  return PointOnWhichSideOfLineSegment(pointA1, pointA2, closestA) == 0 &&
         PointOnWhichSideOfLineSegment(pointB1, pointB2, closestB) == 0;
}

// The corners arrive in the order A, C, B, D, unlike in IsLineInRectangle, so a mix-up compiles
// silently. The point should lie in the rectangle's plane, as any height above it adds to both
// distances.
bool Math3D::IsPointInRectangle(Vector3 point, Vector3 rectA, Vector3 rectC, Vector3 rectB, Vector3 rectD) {
  const Vector3 diagonal = rectC - rectA;
  const Vector3 middle = rectA + AddVectorLength(diagonal, -diagonal.magnitude() / 2.0f);
  const Vector3 ab = rectB - rectA, ad = rectD - rectA;
  // The distance to the centre line parallel to AB measures the offset along AD, hence the
  // comparison with half of AD, and the reverse for dx. In a 4 by 2 rectangle, a point 1 along and
  // 0.5 across from the middle is inside; edges count as inside.
  const float dy = Vector3::Distance(point, ProjectPointOnLine(middle, Normalise(ab), point));
  const float dx = Vector3::Distance(point, ProjectPointOnLine(middle, Normalise(ad), point));
  return dx <= ab.magnitude() / 2.0f && dy <= ad.magnitude() / 2.0f;
}

bool Math3D::IsLineInRectangle(Vector3 linePoint1, Vector3 linePoint2, Vector3 rectA, Vector3 rectB, Vector3 rectC,
                               Vector3 rectD) {
  // The end points are tested first because a segment wholly inside crosses no edge. The edge
  // tests after this go round A, B, C, D, so the corners must be given in that order.
  if (IsPointInRectangle(linePoint1, rectA, rectC, rectB, rectD) ||
      IsPointInRectangle(linePoint2, rectA, rectC, rectB, rectD))
    return true;
  return AreLineSegmentsCrossing(linePoint1, linePoint2, rectA, rectB) ||
         AreLineSegmentsCrossing(linePoint1, linePoint2, rectB, rectC) ||
         AreLineSegmentsCrossing(linePoint1, linePoint2, rectC, rectD) ||
         AreLineSegmentsCrossing(linePoint1, linePoint2, rectD, rectA);
}

bool Math3D::LineSphereIntersection(const Ray& ray, Vector3 center, float radius, float& t0, float& t1) {
  t0 = t1 = 0;
  const Vector3 l = center - ray.origin;
  const float tc = Vector3::Dot(l, ray.direction);
  // Squared distance from the centre to the line, valid for a unit direction. With the centre at
  // (0,3,10), radius 5 and a ray from the origin along z, it is 109 - 100 = 9, so h is 4 and the
  // hits are at 6 and 14. Negative values lie behind the origin and still return true.
  const float d2 = Vector3::Dot(l, l) - tc * tc;
  const float r2 = radius * radius;
  if (d2 > r2) return false;
  const float h = std::sqrt(r2 - d2);
  t0 = tc - h;
  t1 = tc + h;
  if (t0 > t1) std::swap(t0, t1);
  return true;
}

// Checks which corner, edge or face region of the triangle holds p, and returns at the first
// match. The dot products are reused from step to step, so the order of the tests matters. Inputs
// are taken by value, so result may be one of the caller's corner variables.
void Math3D::ClosestPointOnTriangleToPoint(Vector3 a, Vector3 b, Vector3 c, Vector3 p, Vector3& result) {
  const Vector3 ab = b - a, ac = c - a, ap = p - a;
  const float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return void(result = a);
  const Vector3 bp = p - b;
  const float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return void(result = b);
  const float vc = d1 * d4 - d3 * d2;
  // Edge AB: for a = (0,0,0), b = (4,0,0), c = (0,4,0) and p = (1,-2,0), d1 is 4 and d3 is -12, so
  // the factor is 4/16 and the result (1,0,0).
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return void(result = a + ab * (d1 / (d1 - d3)));
  const Vector3 cp = p - c;
  const float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return void(result = c);
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return void(result = a + ac * (d2 / (d2 - d6)));
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
    return void(result = b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6))));
  // p projects inside the triangle, and va, vb and vc are its unscaled weights. In the same
  // triangle p = (1,1,5) gives 128, 64 and 64, hence (1,1,0).
  const float denom = 1.0f / (va + vb + vc);
  result = a + ab * (vb * denom) + ac * (vc * denom);
}

void Math3D::LookRotationExtended(SceneObject& gameObjectInOut, Vector3 alignWithVector, Vector3 alignWithNormal,
                                  Vector3 customForward, Vector3 customUp) {
  const Quaternion target = Quaternion::LookRotation(alignWithVector, alignWithNormal);
  const Quaternion own = Quaternion::LookRotation(customForward, customUp);
  // Undoes the object's own frame first and then applies the target frame, so the local direction
  // customForward ends up along alignWithVector.
  gameObjectInOut.transform()->SetRotation(target * Quaternion::Inverse(own));
}

void Math3D::PreciseAlign(SceneObject& gameObjectInOut, Vector3 alignWithVector, Vector3 alignWithNormal,
                          Vector3 alignWithPosition, Vector3 triangleForward, Vector3 triangleNormal,
                          Vector3 trianglePosition) {
  LookRotationExtended(gameObjectInOut, alignWithVector, alignWithNormal, triangleForward, triangleNormal);
  Transform* t = gameObjectInOut.transform();
  // Measured after the rotation, because turning the object moves the world position of
  // trianglePosition. Swapping the two steps would leave the points apart.
  const Vector3 offset = alignWithPosition - t->TransformPoint(trianglePosition);
  t->SetPosition(t->position() + offset);
}

void Math3D::VectorsToTransform(SceneObject& gameObjectInOut, Vector3 positionVector, Vector3 directionVector,
                                Vector3 normalVector) {
  gameObjectInOut.transform()->SetPositionAndRotation(positionVector, Quaternion::LookRotation(directionVector, normalVector));
}

float Math3D::MouseDistanceToLine(Vector3 linePoint1, Vector3 linePoint2, Vector3 mousePosition, const Camera* camera) {
  if (camera == nullptr) camera = Camera::main();
  // Without any camera the result is 0, which a caller cannot tell from a direct hit.
  if (camera == nullptr) return 0;
  const Vector3 s1 = camera->WorldToScreenPoint(linePoint1);
  const Vector3 s2 = camera->WorldToScreenPoint(linePoint2);
  Vector3 projected = ProjectPointOnLineSegment(s1, s2, mousePosition);
  // Drops the depth value so that it does not add to the distance; mousePosition should have z = 0
  // as well.
  projected.z = 0;
  return (projected - mousePosition).magnitude();
}

float Math3D::MouseDistanceToCircle(Vector3 point, float radius, Vector3 mousePosition, const Camera* camera) {
  if (camera == nullptr) camera = Camera::main();
  if (camera == nullptr) return 0;
  Vector3 screen = camera->WorldToScreenPoint(point);
  screen.z = 0;
  // radius is in screen units, not world units. The result is negative inside the circle: 30 away
  // from the centre with radius 50 gives -20.
  return (screen - mousePosition).magnitude() - radius;
}

}  // namespace ZEL::Tools
