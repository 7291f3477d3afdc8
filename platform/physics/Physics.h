#pragma once
// The small part of a physics engine the framework's components use:
// gravity, rigid bodies whose velocity moves them once per fixed step, and
// rays cast against box and plane colliders (Colliders.h). Bodies do not
// collide; there are no forces, drag or constraints.
//
// Each fixed step a body that is not kinematic first gains gravity (when it
// uses gravity: the 3D gravity vector for Rigidbody, the 2D one times its
// gravity scale for Rigidbody2D), then moves by velocity x fixed step
// (semi-implicit Euler, as rigid-body engines integrate). A body steps in its
// own FixedUpdate, so within a step it moves in component order. A 2D body
// moves in x and y only.
//
// Gravity defaults to (0, -9.81, 0) and (0, -9.81); a fresh world
// (FrameDriver::Reset) restores both.
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace Engine {

struct Ray;
struct RaycastHit;

class Physics {
 public:
  Physics() = delete;
  static Vector3 gravity();
  static void SetGravity(Vector3 value);

  // The nearest collider the ray hits within maxDistance, among those on
  // layers in layerMask (see Colliders.h).
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity, int layerMask = -1);
};

class Physics2D {
 public:
  Physics2D() = delete;
  static Vector2 gravity();
  static void SetGravity(Vector2 value);
};

class Rigidbody : public ComponentOf<Rigidbody> {
 public:
  Rigidbody() = default;
  Rigidbody(const Rigidbody&) = default;

  // World units per second.
  Vector3 velocity() const { return _velocity; }
  void SetVelocity(Vector3 value) { _velocity = value; }
  bool useGravity() const { return _useGravity; }
  void SetUseGravity(bool value) { _useGravity = value; }
  // A kinematic body is moved only by its transform: no gravity, no velocity.
  bool isKinematic() const { return _isKinematic; }
  void SetIsKinematic(bool value) { _isKinematic = value; }

 protected:
  void FixedUpdate() override;

 private:
  Vector3 _velocity;
  bool _useGravity = true;
  bool _isKinematic = false;
};

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };

class Rigidbody2D : public ComponentOf<Rigidbody2D> {
 public:
  Rigidbody2D() = default;
  Rigidbody2D(const Rigidbody2D&) = default;

  Vector2 velocity() const { return _velocity; }
  void SetVelocity(Vector2 value) { _velocity = value; }
  float gravityScale() const { return _gravityScale; }
  void SetGravityScale(float value) { _gravityScale = value; }
  // Dynamic bodies fall and move; kinematic ones move by their velocity
  // without gravity; static ones never move (their velocity stays zero).
  RigidbodyType2D bodyType() const { return _bodyType; }
  void SetBodyType(RigidbodyType2D value);

 protected:
  void FixedUpdate() override;

 private:
  Vector2 _velocity;
  float _gravityScale = 1.0f;
  RigidbodyType2D _bodyType = RigidbodyType2D::Dynamic;
};

}  // namespace Engine

namespace Engine {
// Makes Rigidbody ("velocity", "useGravity", "isKinematic") and Rigidbody2D
// ("velocity", "gravityScale", "bodyType" as "Dynamic", "Kinematic",
// "Static" or its number) known to view templates.
void RegisterPhysicsComponents();
}  // namespace Engine
