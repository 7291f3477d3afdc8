/*
 * Solves drag-free projectile motion for a launch at a target. Measure reduces the two positions
 * to a horizontal distance, a height difference and the gravity magnitude; the two SetTarget
 * methods feed these to the closed formulas and hand the result to the arc renderer if one is
 * given. LaunchAngle counts height as target above start, LaunchSpeed and TimeOfFlight as start
 * above target, so the callers flip the sign of dy for those two.
 */
#include "framework/components/ProjectileMath.h"

#include <cmath>
#include <stdexcept>

#include "framework/components/ProjectileArcRenderer.h"
#include "platform/physics/Physics.h"

namespace ZEL::Tools {

using Engine::Vector2;
using Engine::Vector3;

namespace {

struct Flight {
  Vector3 horizontal;  // the way to the target with its height removed
  float distance;
  float dy;  // the target's height above the start
  float gravity;
};

Flight Measure(Vector3 point, Vector3 target) {
  const Vector3 d = target - point;
  const Vector3 h = d - Vector3::Project(d, Vector3::up);
  return {h, h.magnitude(), d.y, Engine::Physics::gravity().magnitude()};
}

}  // namespace

float ProjectileMath::LaunchSpeed(float distance, float yOffset, float gravity, float angle) {
  // With distance 10, yOffset 0, gravity 10 and 45 degrees this gives 10. The root of 1 / cos
  // needs an angle short of a quarter turn.
  return std::sqrt(gravity) * distance * std::sqrt(1.0f / std::cos(angle)) /
         std::sqrt(2.0f * distance * std::sin(angle) + 2.0f * yOffset * std::cos(angle));
}

float ProjectileMath::TimeOfFlight(float speed, float angle, float yOffset, float gravity) {
  const float up = speed * std::sin(angle);
  // The later root of yOffset + up * t - gravity * t * t / 2 = 0, the fall rather than the rise:
  // up 10, yOffset 15 and gravity 10 give (10 + 20) / 10 = 3 seconds.
  return (up + std::sqrt(up * up + 2.0f * gravity * yOffset)) / gravity;
}

bool ProjectileMath::LaunchAngle(float speed, float distance, float yOffset, float gravity, float& angle0,
                                 float& angle1) {
  angle0 = angle1 = 0.0f;
  const float v2 = speed * speed;
  const float v4 = v2 * v2;
  const float discriminant = (distance * distance * gravity + 2.0f * yOffset * v2) * gravity;
  // Written as a negation so that a NaN input also counts as unreachable. Speed 10, distance 10
  // and gravity 10 on level ground sit on the limit (10000 <= 10000), where both angles are 45
  // degrees.
  if (!(discriminant <= v4)) return false;
  const float root = std::sqrt(v4 - discriminant);
  angle0 = std::atan((v2 + root) / (distance * gravity));
  angle1 = std::atan((v2 - root) / (distance * gravity));
  return true;
}

std::vector<Vector2> ProjectileMath::ProjectileArcPoints(int iterations, float speed, float distance, float gravity,
                                                         float angle) {
  if (iterations < 1) throw std::invalid_argument("An arc needs at least one iteration.");
  std::vector<Vector2> points(static_cast<std::size_t>(iterations) + 1);
  const float step = distance / static_cast<float>(iterations);
  const float across = speed * std::cos(angle);
  const float up = speed * std::sin(angle);
  for (int i = 0; i <= iterations; ++i) {
    const float x = step * static_cast<float>(i);
    const float t = x / across;
    points[static_cast<std::size_t>(i)] = {x, up * t - 0.5f * gravity * t * t};
  }
  return points;
}

void ProjectileMath::SetTargetWithAngle(Vector3 point, Vector3 target, float angleDegrees, float& launchSpeed,
                                        float& timeOfFlight, CustomComponent::ProjectileArcRenderer* arcRenderer) {
  const Flight f = Measure(point, target);
  const float a = angleDegrees * Engine::Mathf::Deg2Rad;
  launchSpeed = LaunchSpeed(f.distance, -f.dy, f.gravity, a);
  if (arcRenderer != nullptr) arcRenderer->UpdateArc(launchSpeed, f.distance, f.gravity, a, f.horizontal, true);
  timeOfFlight = TimeOfFlight(launchSpeed, a, -f.dy, f.gravity);
}

void ProjectileMath::SetTargetWithSpeed(Vector3 point, Vector3 target, float speed, bool useLowAngle,
                                        float& launchAngle, float& timeOfFlight, float defaultAngle,
                                        CustomComponent::ProjectileArcRenderer* arcRenderer) {
  const Flight f = Measure(point, target);
  float high = 0.0f, low = 0.0f;
  const bool solvable = LaunchAngle(speed, f.distance, f.dy, f.gravity, high, low);
  // defaultAngle is used as it stands, so it is in radians, unlike angleDegrees above.
  const float a = solvable ? (useLowAngle ? low : high) : defaultAngle;
  if (arcRenderer != nullptr) arcRenderer->UpdateArc(speed, f.distance, f.gravity, a, f.horizontal, solvable);
  launchAngle = a;
  timeOfFlight = TimeOfFlight(speed, a, -f.dy, f.gravity);
}

}  // namespace ZEL::Tools
