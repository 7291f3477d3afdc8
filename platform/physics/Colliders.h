#pragma once
// Colliders and ray casts: the shapes a physics ray can hit.
//
//   BoxCollider    a box of `size` around `center`, both in the object's own
//                  frame (so it turns and scales with the object)
//   PlaneCollider  the object's own x-z plane, endless, facing its up axis;
//                  hit from either side
//
// Physics::Raycast finds the nearest hit of enabled colliders on active
// objects whose layer is in the mask, within maxDistance. A ray that starts
// inside a box does not hit that box.
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"

namespace Engine {

class Collider;

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0.0f;
  Collider* collider = nullptr;
};

class Collider : public Component {
 public:
  // The distance along the ray to where it enters the shape, and the
  // surface normal there; false when it misses.
  virtual bool Intersect(const Ray& ray, float& distance, Vector3& normal) const = 0;

  // Enabled colliders on active objects, in the order they were enabled.
  static const std::vector<Collider*>& Active();

 protected:
  Collider() = default;
  Collider(const Collider& other) : Component(other) {}
  void OnEnable() override;
  void OnDisable() override;
};

class BoxCollider : public ComponentOf<BoxCollider, Collider> {
 public:
  BoxCollider() = default;
  BoxCollider(const BoxCollider&) = default;

  Vector3 center() const { return _center; }
  void SetCenter(Vector3 value) { _center = value; }
  Vector3 size() const { return _size; }
  void SetSize(Vector3 value) { _size = value; }

  bool Intersect(const Ray& ray, float& distance, Vector3& normal) const override;

 private:
  Vector3 _center;
  Vector3 _size = Vector3::one;
};

class PlaneCollider : public ComponentOf<PlaneCollider, Collider> {
 public:
  PlaneCollider() = default;
  PlaneCollider(const PlaneCollider&) = default;

  bool Intersect(const Ray& ray, float& distance, Vector3& normal) const override;
};

// Makes BoxCollider ("center", "size") and PlaneCollider known to view
// templates.
void RegisterColliderComponents();

}  // namespace Engine
