#pragma once
// Stateless 3D vector, line, plane, rotation and screen-picking routines.
// Lines are a point and a direction; routines that project onto a line
// expect a unit direction. Output arguments are zeroed first, so they are
// zero whenever a routine answers false. Angles are radians unless named
// degrees.
#include "platform/render/Camera.h"
#include "platform/math/Math.h"
#include "platform/core/SceneObject.h"

namespace ZEL::Tools {

using Engine::Matrix4x4;
using Engine::Quaternion;
using Engine::Ray;
using Engine::Vector3;

class Math3D {
 public:
  // ---- vectors and rotations ----
  static Vector3 AddVectorLength(Vector3 vector, float size);
  static Vector3 SetVectorLength(Vector3 vector, float size);
  static Quaternion SubtractRotation(Quaternion b, Quaternion a);
  static float SignedDotProduct(Vector3 vectorA, Vector3 vectorB, Vector3 normal);
  static float SignedVectorAngle(Vector3 referenceVector, Vector3 otherVector, Vector3 normal);
  static float AngleVectorPlane(Vector3 vector, Vector3 normal);
  static float DotProductAngle(Vector3 vec1, Vector3 vec2);
  static Vector3 GetForwardVector(Quaternion q);
  static Vector3 GetUpVector(Quaternion q);
  static Vector3 GetRightVector(Quaternion q);
  static Quaternion QuaternionFromMatrix(const Matrix4x4& m);
  static Vector3 PositionFromMatrix(const Matrix4x4& m);

  // ---- lines and planes ----
  static bool PlanePlaneIntersection(Vector3& linePoint, Vector3& lineVec, Vector3 plane1Normal, Vector3 plane1Position,
                                     Vector3 plane2Normal, Vector3 plane2Position);
  static bool LinePlaneIntersection(Vector3& intersection, Vector3 linePoint, Vector3 lineVec, Vector3 planeNormal,
                                    Vector3 planePoint);
  static bool LineLineIntersection(Vector3& intersection, Vector3 linePoint1, Vector3 lineVec1, Vector3 linePoint2,
                                   Vector3 lineVec2);
  static bool ClosestPointsOnTwoLines(Vector3& closestPointLine1, Vector3& closestPointLine2, Vector3 linePoint1,
                                      Vector3 lineVec1, Vector3 linePoint2, Vector3 lineVec2);
  static Vector3 ProjectPointOnLine(Vector3 linePoint, Vector3 lineVec, Vector3 point);
  // 1 before the first end, 0 on the segment, 2 beyond the second end.
  static int PointOnWhichSideOfLineSegment(Vector3 linePoint1, Vector3 linePoint2, Vector3 point);
  static Vector3 ProjectPointOnLineSegment(Vector3 linePoint1, Vector3 linePoint2, Vector3 point);
  static float SignedDistancePlanePoint(Vector3 planeNormal, Vector3 planePoint, Vector3 point);
  static Vector3 ProjectPointOnPlane(Vector3 planeNormal, Vector3 planePoint, Vector3 point);
  static Vector3 ProjectVectorOnPlane(Vector3 planeNormal, Vector3 vector);
  // The plane's unit normal (zero for three points on a line) and centroid.
  static void PlaneFrom3Points(Vector3& planeNormal, Vector3& planePoint, Vector3 pointA, Vector3 pointB, Vector3 pointC);
  static bool AreLineSegmentsCrossing(Vector3 pointA1, Vector3 pointA2, Vector3 pointB1, Vector3 pointB2);
  // rectA and rectC are opposite corners; rectB and rectD are next to rectA.
  static bool IsPointInRectangle(Vector3 point, Vector3 rectA, Vector3 rectC, Vector3 rectB, Vector3 rectD);
  static bool IsLineInRectangle(Vector3 linePoint1, Vector3 linePoint2, Vector3 rectA, Vector3 rectB, Vector3 rectC,
                                Vector3 rectD);
  // Distances along the ray (unit direction) where it meets the sphere;
  // distances behind its origin are not excluded.
  static bool LineSphereIntersection(const Ray& ray, Vector3 center, float radius, float& t0, float& t1);
  static void ClosestPointOnTriangleToPoint(Vector3 vertex1, Vector3 vertex2, Vector3 vertex3, Vector3 point,
                                            Vector3& result);

  // ---- scene objects and screen ----
  static void LookRotationExtended(Engine::SceneObject& gameObjectInOut, Vector3 alignWithVector, Vector3 alignWithNormal,
                                   Vector3 customForward, Vector3 customUp);
  static void PreciseAlign(Engine::SceneObject& gameObjectInOut, Vector3 alignWithVector, Vector3 alignWithNormal,
                           Vector3 alignWithPosition, Vector3 triangleForward, Vector3 triangleNormal,
                           Vector3 trianglePosition);
  static void VectorsToTransform(Engine::SceneObject& gameObjectInOut, Vector3 positionVector, Vector3 directionVector,
                                 Vector3 normalVector);
  // Screen distances (pixels) from the pointer position, through the main
  // camera (or the one given); 0 when there is no camera.
  static float MouseDistanceToLine(Vector3 linePoint1, Vector3 linePoint2, Vector3 mousePosition,
                                   const Engine::Camera* camera = nullptr);
  static float MouseDistanceToCircle(Vector3 point, float radius, Vector3 mousePosition,
                                     const Engine::Camera* camera = nullptr);
};

}  // namespace ZEL::Tools
