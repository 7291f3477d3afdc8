/*
 * Holds the two gravity vectors and moves rigid bodies once per fixed step. Both FixedUpdate
 * methods change the velocity first and then move the transform by the new velocity, reading
 * gravity at each step, so a change applies from the next body stepped. RegisterPhysicsComponents
 * maps template fields to the bodies' setters.
 */
#include "platform/physics/Physics.h"

#include "platform/core/FrameDriver.h"
#include "platform/core/Transform.h"

namespace Engine {

namespace {

constexpr Vector3 kGravity{0.0f, -9.81f, 0.0f};
constexpr Vector2 kGravity2D{0.0f, -9.81f};

struct Gravity {
  Vector3 g3 = kGravity;
  Vector2 g2 = kGravity2D;
};

// The reset listener is added on first use. That is early enough, since gravity cannot have been
// changed before this was first called.
Gravity& State() {
  static Gravity state;
  static const bool hooked = [] {
    FrameDriver::AddResetListener([] { state = Gravity{}; });
    return true;
  }();
  (void)hooked;
  return state;
}

}  // namespace

Vector3 Physics::gravity() { return State().g3; }
void Physics::SetGravity(Vector3 value) { State().g3 = value; }
Vector2 Physics2D::gravity() { return State().g2; }
void Physics2D::SetGravity(Vector2 value) { State().g2 = value; }

// Starting at rest with default gravity and a step of 0.02, the first step gives a y velocity of
// -0.1962 and a move of -0.003924. A kinematic body keeps its stored velocity unused, and it
// applies again once the flag is cleared.
void Rigidbody::FixedUpdate() {
  if (_isKinematic) return;
  const float dt = Time::fixedDeltaTime();
  if (_useGravity) _velocity += Physics::gravity() * dt;
  Transform* t = transform();
  t->SetPosition(t->position() + _velocity * dt);
}

// The velocity is lost for good: a body made Dynamic again starts from rest.
void Rigidbody2D::SetBodyType(RigidbodyType2D value) {
  _bodyType = value;
  if (value == RigidbodyType2D::Static) _velocity = Vector2::zero;
}

void Rigidbody2D::FixedUpdate() {
  if (_bodyType == RigidbodyType2D::Static) return;
  const float dt = Time::fixedDeltaTime();
  // A gravity scale of 0 lets a dynamic body drift at constant velocity, and a negative one makes
  // it rise.
  if (_bodyType == RigidbodyType2D::Dynamic) _velocity += Physics2D::gravity() * (_gravityScale * dt);
  Transform* t = transform();
  const Vector3 p = t->position();
  t->SetPosition({p.x + _velocity.x * dt, p.y + _velocity.y * dt, p.z});
}

}  // namespace Engine

#include "platform/content/ComponentRegistry.h"

namespace Engine {

void RegisterPhysicsComponents() {
  ComponentRegistry::Define<Rigidbody>("Rigidbody")
      .Field("velocity", &Rigidbody::SetVelocity)
      .Field("useGravity", &Rigidbody::SetUseGravity)
      .Field("isKinematic", &Rigidbody::SetIsKinematic);
  ComponentRegistry::Define<Rigidbody2D>("Rigidbody2D")
      .Field("velocity", &Rigidbody2D::SetVelocity)
      .Field("gravityScale", &Rigidbody2D::SetGravityScale)
      .Field("bodyType", std::function<void(Rigidbody2D&, const Json&, TemplateContext&)>(
                             [](Rigidbody2D& body, const Json& v, TemplateContext&) {
                               // The order must match the values of RigidbodyType2D, as the index
                               // found here is cast to it: "Kinematic" gives 1.
                               static constexpr const char* names[] = {"Dynamic", "Kinematic", "Static"};
                               int n = -1;
                               if (v.is_string()) {
                                 for (int i = 0; i < 3; ++i)
                                   if (v.get<std::string>() == names[i]) n = i;
                               } else {
                                 n = TemplateValue::Int(v);
                               }
                               // An unmatched name leaves `n` at -1, so bad names and bad numbers
                               // such as 3 both throw before the cast.
                               if (n < 0 || n > 2) throw TemplateError("unknown body type " + v.dump());
                               body.SetBodyType(static_cast<RigidbodyType2D>(n));
                             }));
}

}  // namespace Engine
