#pragma once
// A ballistic projectile that lands on its target.
//
// At start it works out the launch speed for `angle` (degrees) from its
// position to the target's under the physics gravity, and shows the arc when
// it has an arc renderer. It flies along its right axis (is2D) or its
// forward axis, as it stands at start: it does not turn toward the target.
//   Simulate  the component flies itself each fixed step, falling under the
//             gravity's magnitude, and points along its flight in the x-y
//             plane (its Euler angles become (0, 0, pitch)).
//   Physics   the rigid body on the object (Rigidbody2D when is2D, else
//             Rigidbody) gets the launch velocity and flies it from then on.
#include <memory>

#include "framework/components/ProjectileArcRenderer.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"

namespace ZEL::CustomComponent {

class Projectile : public Engine::ComponentOf<Projectile> {
 public:
  enum class GravityType { Physics = 0, Simulate = 1 };

  Projectile() = default;
  // A copy keeps the settings, not the flight.
  Projectile(const Projectile& other);

  GravityType gravityType = GravityType::Simulate;
  bool is2D = false;
  Engine::Ref<Engine::Transform> target;
  float angle = 45.0f;
  Engine::Ref<ProjectileArcRenderer> arcRenderer;

  // The flight so far (Simulate).
  float totalTime() const { return _totalTime; }
  Engine::Vector3 horizontalSpeed() const { return _horizontalSpeed; }
  Engine::Vector3 verticalSpeed() const { return _verticalSpeed; }

  void VisitReferences(Engine::ReferenceVisitor& v) override;
  // Makes the type known to view templates ("gravityType" as "Physics" or
  // "Simulate" or its number, "is2D", "angle", "target" and "arcRenderer" as
  // paths in the template).
  static void RegisterComponentType();

 protected:
  void Start() override;
  void FixedUpdate() override;

 private:
  float _totalTime = 0.0f;
  Engine::Vector3 _verticalSpeed;
  Engine::Vector3 _horizontalSpeed;
  Engine::Vector3 _currentAngle;
  bool _launched = false;
};

}  // namespace ZEL::CustomComponent
