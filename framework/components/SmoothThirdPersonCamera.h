#pragma once
// A follow camera: each fixed step it covers CameraSpeed (clamped to 0..1)
// of the way to the target's position plus CameraOffset (world space), then
// looks at the target.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"

namespace ZEL::Components::Camera {

class SmoothThirdPersonCamera : public Engine::ComponentOf<SmoothThirdPersonCamera> {
 public:
  SmoothThirdPersonCamera() = default;
  SmoothThirdPersonCamera(const SmoothThirdPersonCamera&) = default;

  Engine::Ref<Engine::Transform> Target;
  float CameraSpeed = 0.125f;
  Engine::Vector3 CameraOffset;

  void VisitReferences(Engine::ReferenceVisitor& v) override { v(Target); }
  // Makes the type known to view templates ("Target" as a path,
  // "CameraSpeed", "CameraOffset").
  static void RegisterComponentType();

 protected:
  void FixedUpdate() override;
};

}  // namespace ZEL::Components::Camera
