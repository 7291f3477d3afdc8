#pragma once
// Ballistic formulas: the speed, angle and flight time that land a
// projectile on a target, and the points of its arc. Angles in radians
// unless named degrees; g is a positive gravity magnitude. Everything is
// single precision, as the components that use it.
#include <vector>

#include "platform/math/Math.h"

namespace ZEL::CustomComponent {
class ProjectileArcRenderer;
}

namespace ZEL::Tools {

class ProjectileMath {
 public:
  ProjectileMath() = delete;

  // The speed that carries a projectile launched at `angle` over the
  // horizontal `distance`; yOffset is the start's height above the target.
  // Not a number when the target lies above the line of the angle.
  static float LaunchSpeed(float distance, float yOffset, float gravity, float angle);
  // Seconds until the projectile comes down to the target's height; yOffset
  // is the start's height above the target.
  static float TimeOfFlight(float speed, float angle, float yOffset, float gravity);
  // The two angles at `speed` that reach a target `distance` away and
  // yOffset above the start: angle0 the high one, angle1 the low one. False
  // (both 0) when the speed cannot reach it.
  static bool LaunchAngle(float speed, float distance, float yOffset, float gravity, float& angle0, float& angle1);
  // iterations + 1 points (x along the ground, y up) of the arc from the
  // start to the distance. std::invalid_argument for fewer than 1 iteration.
  static std::vector<Engine::Vector2> ProjectileArcPoints(int iterations, float speed, float distance, float gravity,
                                                          float angle);

  // The speed and flight time for a launch at `angleDegrees` from start to
  // target under the physics gravity; shows the arc when a renderer is given.
  static void SetTargetWithAngle(Engine::Vector3 point, Engine::Vector3 target, float angleDegrees,
                                 float& launchSpeed, float& timeOfFlight,
                                 CustomComponent::ProjectileArcRenderer* arcRenderer = nullptr);
  // The angle (low or high) and flight time for a launch at `speed`; a
  // target out of reach takes defaultAngle and shows its arc in the error
  // colour.
  static void SetTargetWithSpeed(Engine::Vector3 point, Engine::Vector3 target, float speed, bool useLowAngle,
                                 float& launchAngle, float& timeOfFlight, float defaultAngle,
                                 CustomComponent::ProjectileArcRenderer* arcRenderer = nullptr);
};

}  // namespace ZEL::Tools
