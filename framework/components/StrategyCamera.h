#pragma once
// A touch camera over a base plane (the plane through this object with its
// up axis as normal, taken again each frame a finger touches):
//   one finger that moves pans the camera so that the plane point under the
//     finger stays under it;
//   two fingers also pinch (with CanCameraZoom the camera moves toward or
//     away from the first finger's plane point by the ratio of the fingers'
//     spans) and twist (with CanCameraRotate the camera turns about that
//     point and the plane's normal by the angle the fingers turned).
// A frame whose pinch ratio equals MinZoom, exceeds MaxZoom or cannot be
// measured (the fingers' earlier points coincide) neither zooms nor twists.
#include <memory>

#include "platform/core/Component.h"
#include "platform/input/Input.h"
#include "platform/math/Math.h"
#include "platform/physics/Plane.h"
#include "platform/render/Camera.h"

namespace ZEL::Components::Camera {

class StrategyCamera : public Engine::ComponentOf<StrategyCamera> {
 public:
  StrategyCamera() = default;
  StrategyCamera(const StrategyCamera& other);

  bool CanCameraRotate = false;
  bool CanCameraZoom = false;
  float MinZoom = 0.0f;
  float MaxZoom = 10.0f;
  // The camera moved: the one on this object unless set otherwise.
  Engine::Ref<Engine::Camera> Camera;
  Engine::Plane Plane;

  // Where the camera's ray through the screen point meets the plane (zero
  // when it misses).
  Engine::Vector3 PlanePosition(Engine::Vector2 screenPosition) const;
  // How far the plane point under the touch moved back since the last frame
  // (zero unless the touch moved, or when a ray misses the plane).
  Engine::Vector3 PlanePositionDelta(const Engine::Touch& touch) const;

  void VisitReferences(Engine::ReferenceVisitor& v) override { v(Camera); }
  // Makes the type known to view templates ("CanCameraRotate",
  // "CanCameraZoom", "MinZoom", "MaxZoom", "Camera" as a path).
  static void RegisterComponentType();

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace ZEL::Components::Camera
