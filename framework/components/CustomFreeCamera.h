#pragma once
// A fly-through camera for the mouse and keyboard, each frame:
//   right button held: the view turns from its start rotation by the
//     accumulated mouse movement (yaw within -360..360, pitch within
//     -70..70 degrees) and W A S D / the arrows fly it, at the normal step
//     or the fast one while Left Shift is held;
//   the scroll wheel zooms along the view;
//   middle button: grabs the point under the cursor (at the depth of the
//     collider hit there, else the last grab depth, 10 at first) and drags
//     the view so that the point stays under the cursor.
// Moves and zooms go halfway to their goal each frame, so they ease out.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"

namespace ZEL::CustomComponent {

class FreeCamera : public Engine::ComponentOf<FreeCamera> {
 public:
  FreeCamera() = default;
  // A copy keeps the settings; it takes its own camera at start.
  FreeCamera(const FreeCamera& other);

  float rotateSpeed = 5.0f;
  float scaleSpeed = 10.0f;

  float normalMoveSpeed() const { return _normalMoveSpeed; }
  void SetNormalMoveSpeed(float value) { _normalMoveSpeed = value; }
  float fastMoveSpeed() const { return _fastMoveSpeed; }
  void SetFastMoveSpeed(float value) { _fastMoveSpeed = value; }
  float deltaX() const { return _deltaX; }
  float deltaY() const { return _deltaY; }
  float cameraHitDistance() const { return _cameraHitDistance; }

  // The angle brought into one turn (add 360 at or below -360, then take 360
  // off at or above 360), then clamped to min..max.
  static float ClampAngle(float angle, float minAngle, float maxAngle);

  // Makes the type known to view templates as "ZEL.CustomComponent.FreeCamera"
  // ("rotateSpeed", "scaleSpeed", "normalMoveSpeed", "fastMoveSpeed").
  static void RegisterComponentType();

 protected:
  void Start() override;
  void Update() override;

 private:
  float _deltaX = 0.0f;
  float _deltaY = 0.0f;
  float _normalMoveSpeed = 0.2f;
  float _fastMoveSpeed = 2.0f;
  Engine::Vector3 _mouseMoveBegin;
  Engine::Vector3 _targetPos;
  Engine::Ref<Engine::Camera> _camera;
  float _distance = 0.0f;
  float _cameraHitDistance = 10.0f;
  Engine::Quaternion _cameraOrignalRotation;
};

}  // namespace ZEL::CustomComponent
