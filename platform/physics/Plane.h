#pragma once
// A plane: a unit normal and the signed distance from the origin along it
// (points p on the plane satisfy Dot(normal, p) + distance == 0).
#include "platform/math/Math.h"
#include "platform/render/Camera.h"

namespace Engine {

struct Plane {
  Vector3 normal;
  float distance = 0.0f;

  Plane() = default;
  // Through `point`, facing `inNormal` (normalised here).
  Plane(Vector3 inNormal, Vector3 point) : normal(inNormal.normalized()), distance(-Vector3::Dot(normal, point)) {}
  Plane(Vector3 inNormal, float d) : normal(inNormal.normalized()), distance(d) {}

  float GetDistanceToPoint(Vector3 point) const { return Vector3::Dot(normal, point) + distance; }
  bool GetSide(Vector3 point) const { return GetDistanceToPoint(point) > 0.0f; }
  Vector3 ClosestPointOnPlane(Vector3 point) const { return point - normal * GetDistanceToPoint(point); }

  // Where the ray meets the plane: true with `enter` the distance along the
  // ray when it meets it ahead of its origin. A ray along the plane gives
  // false with enter 0; one that meets it behind its origin gives false with
  // the (negative) distance.
  bool Raycast(const Ray& ray, float& enter) const {
    const float along = Vector3::Dot(ray.direction, normal);
    const float toPlane = -Vector3::Dot(ray.origin, normal) - distance;
    if (Mathf::Approximately(along, 0.0f)) {
      enter = 0.0f;
      return false;
    }
    enter = toPlane / along;
    return enter > 0.0f;
  }
};

}  // namespace Engine
