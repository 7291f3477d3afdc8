/*
 * Eases a camera toward a point offset from its target at each fixed step and turns it to face the
 * target.
 */
#include "framework/components/SmoothThirdPersonCamera.h"

#include "platform/content/ComponentRegistry.h"

namespace ZEL::Components::Camera {

void SmoothThirdPersonCamera::FixedUpdate() {
  if (Engine::IsNull(Target)) return;
  Engine::Transform* t = transform();
  const Engine::Vector3 goal = Target->position() + CameraOffset;
  // A fraction of the remaining gap, not scaled by time: at 0.125 a gap of 8 shrinks to 7, then
  // 6.125.
  t->SetPosition(t->position() + (goal - t->position()) * Engine::Mathf::Clamp01(CameraSpeed));
  t->SetRotation(Engine::Quaternion::LookRotation(Target->position() - t->position(), Engine::Vector3::up));
}

void SmoothThirdPersonCamera::RegisterComponentType() {
  Engine::ComponentRegistry::Define<SmoothThirdPersonCamera>("SmoothThirdPersonCamera")
      .Reference("Target", &SmoothThirdPersonCamera::Target)
      .Field("CameraSpeed", &SmoothThirdPersonCamera::CameraSpeed)
      .Field("CameraOffset", &SmoothThirdPersonCamera::CameraOffset);
}

}  // namespace ZEL::Components::Camera
