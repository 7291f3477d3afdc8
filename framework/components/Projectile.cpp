/*
 * Launches a projectile at the speed its angle and distance to the target call for. Start computes
 * that speed, which also updates the arc, and then either hands the velocity to a rigid body or
 * stores it for FixedUpdate. In the simulated case _launched connects the two: it stays false when
 * Start finds no target, and FixedUpdate then leaves the object alone.
 */
#include "framework/components/Projectile.h"

#include <cmath>

#include "framework/components/ProjectileMath.h"
#include "framework/components/TemplateEnum.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"

namespace ZEL::CustomComponent {

using Engine::Vector3;

Projectile::Projectile(const Projectile& other)
    : ComponentOf(other),
      gravityType(other.gravityType),
      is2D(other.is2D),
      target(other.target),
      angle(other.angle),
      arcRenderer(other.arcRenderer) {}

void Projectile::VisitReferences(Engine::ReferenceVisitor& v) {
  v(target);
  v(arcRenderer);
}

void Projectile::Start() {
  if (Engine::IsNull(target)) {
    Engine::Debug::LogWarning("Projectile on '" + sceneObject()->name() + "' has no target");
    return;
  }
  float speed = 0.0f, time = 0.0f;
  ProjectileArcRenderer* arc = arcRenderer.Get();
  // Fills in speed and time, of which just the speed is used here. The arc pointer may be null
  // when no renderer is set.
  Tools::ProjectileMath::SetTargetWithAngle(transform()->position(), target->position(), angle, speed, time, arc);
  const Vector3 direction = is2D ? transform()->right() : transform()->forward();
  const Vector3 launch = direction * speed;
  if (gravityType == GravityType::Simulate) {
    // Holds the whole launch velocity, including any upward part, despite its name. It is fixed
    // here, so the turning done in FixedUpdate does not bend the path.
    _horizontalSpeed = launch;
    _launched = true;
    return;
  }
  if (is2D) {
    if (auto* body = sceneObject()->GetComponent<Engine::Rigidbody2D>()) {
      body->SetVelocity({launch.x, launch.y});
      return;
    }
  } else if (auto* body = sceneObject()->GetComponent<Engine::Rigidbody>()) {
    // Setting the velocity is all this component does in Physics mode; FixedUpdate returns early
    // for it.
    body->SetVelocity(launch);
    return;
  }
  Engine::Debug::LogWarning("Projectile on '" + sceneObject()->name() + "' flies by physics but has no " +
                            (is2D ? "Rigidbody2D" : "Rigidbody"));
}

void Projectile::FixedUpdate() {
  if (gravityType != GravityType::Simulate || !_launched) return;
  const float dt = Engine::Time::fixedDeltaTime();
  const float g = Engine::Physics::gravity().magnitude();
  _totalTime += dt;
  // Worked out from the total time rather than added up step by step. With g at 9.81 and a step of
  // 0.02 it is -0.1962 after one step and -0.3924 after two.
  _verticalSpeed.y = -g * _totalTime;
  // Uses the fall speed just updated, so gravity already acts in the first step.
  transform()->SetPosition(transform()->position() + (_horizontalSpeed + _verticalSpeed) * dt);
  // The pitch of the flight in the x-y plane; a flight without an x
  // component points straight up or down (level while it has no speed).
  const float rise = _horizontalSpeed.y + _verticalSpeed.y;
  if (_horizontalSpeed.x != 0.0f) {
    // The factor turns radians into degrees: a rise of 3 with an x of 3 gives 45. The zero test
    // above keeps the division valid.
    _currentAngle.z = std::atan(rise / _horizontalSpeed.x) * 57.29578f;
  } else {
    _currentAngle.z = rise > 0.0f ? 90.0f : (rise < 0.0f ? -90.0f : 0.0f);
  }
  transform()->SetEulerAngles(_currentAngle);
}

void Projectile::RegisterComponentType() {
  Engine::ComponentRegistry::Define<Projectile>("Projectile")
      .Field("gravityType", Components::EnumField(&Projectile::gravityType,
                                                  std::array<std::string_view, 2>{"Physics", "Simulate"}))
      .Field("is2D", &Projectile::is2D)
      .Field("angle", &Projectile::angle)
      .Reference("target", &Projectile::target)
      .Reference("arcRenderer", &Projectile::arcRenderer);
}

}  // namespace ZEL::CustomComponent
