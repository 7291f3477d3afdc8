/*
 * Keeps a list of enabled colliders and finds the nearest one a ray hits. OnEnable and OnDisable
 * maintain the list, Raycast walks it, and each shape's Intersect answers with a distance and a
 * normal. Distances are multiples of the ray direction's length, so they are world units,
 * comparable with maxDistance, only when that direction has length 1.
 */
#include "platform/physics/Colliders.h"

#include <algorithm>
#include <cmath>

#include "platform/content/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Plane.h"

namespace Engine {

namespace {

std::vector<Collider*>& Enabled() {
  static std::vector<Collider*> enabled;
  return enabled;
}

}  // namespace

const std::vector<Collider*>& Collider::Active() { return Enabled(); }

void Collider::OnEnable() { Enabled().push_back(this); }

// The list holds bare pointers, so a collider must leave it before it is destroyed.
void Collider::OnDisable() { std::erase(Enabled(), this); }

// Clips the ray against the three pairs of parallel faces: it is inside the box from the latest
// entry to the earliest exit. For a unit box at the origin and a ray from (0, 0, -5) along +z, the
// z pair gives 4.5 and 5.5, so the hit is at 4.5 with normal (0, 0, -1).
bool BoxCollider::Intersect(const Ray& ray, float& distance, Vector3& normal) const {
  const Transform* t = transform();
  // In the box's own frame the ray keeps its parameter: the direction is
  // mapped with the scale and not normalised.
  const Vector3 origin = t->InverseTransformPoint(ray.origin);
  const Vector3 direction = t->InverseTransformVector(ray.direction);
  // The absolute value keeps `lo` below `hi` for a negative size, which the parallel test below
  // relies on.
  const Vector3 half{std::fabs(_size.x) * 0.5f, std::fabs(_size.y) * 0.5f, std::fabs(_size.z) * 0.5f};
  const Vector3 lo = _center - half, hi = _center + half;
  float enter = -Mathf::Infinity, leave = Mathf::Infinity;
  int axis = -1;
  float side = 0.0f;
  for (int i = 0; i < 3; ++i) {
    const float o = origin[i], d = direction[i];
    // Parallel to this pair of faces: the ray stays between them or misses. Dividing would give
    // infinity, or NaN when the origin lies on a face.
    if (d == 0.0f) {
      if (o < lo[i] || o > hi[i]) return false;
      continue;
    }
    float near = (lo[i] - o) / d, far = (hi[i] - o) / d;
    float s = -1.0f;  // entering through the low face
    if (near > far) {
      std::swap(near, far);
      s = 1.0f;
    }
    if (near > enter) {
      enter = near;
      axis = i;
      side = s;
    }
    leave = std::min(leave, far);
    if (enter > leave) return false;
  }
  if (axis < 0 || enter <= 0.0f) return false;  // behind the ray, or the ray starts inside
  distance = enter;
  Vector3 local;
  local[axis] = side;
  // Normals map with the inverse transpose, which keeps them square to
  // scaled faces.
  normal = t->worldToLocalMatrix().transpose().MultiplyVector(local).normalized();
  return true;
}

// From (0, 10, 0) straight down onto a level plane at height 0, `along` is -1 and the signed
// distance 10, so `enter` is 10.
bool PlaneCollider::Intersect(const Ray& ray, float& distance, Vector3& normal) const {
  const Plane plane(transform()->up(), transform()->position());
  const float along = Vector3::Dot(ray.direction, plane.normal);
  if (Mathf::Approximately(along, 0.0f)) return false;
  const float enter = -plane.GetDistanceToPoint(ray.origin) / along;
  if (enter <= 0.0f) return false;
  distance = enter;
  normal = along > 0.0f ? -plane.normal : plane.normal;  // the face toward the ray
  return true;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
  bool found = false;
  const std::vector<Collider*> colliders = Collider::Active();
  for (Collider* c : colliders) {
    const int layer = c->sceneObject()->layer();
    // The range check comes first because shifting by a negative count or by 32 and more is
    // undefined. Layer 3 needs mask bit 8; the default mask of -1 has all bits set.
    if (layer < 0 || layer > 31 || (static_cast<unsigned>(layerMask) & (1u << layer)) == 0) continue;
    float distance = 0.0f;
    Vector3 normal;
    if (!c->Intersect(ray, distance, normal) || distance > maxDistance) continue;
    // On equal distances the collider enabled earlier wins. `hit` is left untouched when nothing
    // is found.
    if (found && distance >= hit.distance) continue;
    hit = {ray.GetPoint(distance), normal, distance, c};
    found = true;
  }
  return found;
}

void RegisterColliderComponents() {
  ComponentRegistry::Define<BoxCollider>("BoxCollider")
      .Field("center", &BoxCollider::SetCenter)
      .Field("size", &BoxCollider::SetSize);
  ComponentRegistry::Define<PlaneCollider>("PlaneCollider");
}

}  // namespace Engine
