#pragma once
// A free-look camera for the mouse and keyboard, each frame:
//   look button held (right, by default): yaw and pitch follow the mouse
//     (degrees per unit of "Mouse X" / "Mouse Y"; not clamped);
//   drag button held (middle): the view slides against the mouse in its own
//     plane;
//   the scroll wheel moves it along its view;
//   "Vertical" / "Horizontal" (W A S D, arrows) fly it forward and sideways,
//     Q and E down and up, at the normal speed, times the fast factor while
//     a Shift key is held.
// The camera works in its object's own frame (the object carries it).
#include "platform/core/Component.h"

namespace ZEL::Components::Camera {

class FreeCamera : public Engine::ComponentOf<FreeCamera> {
 public:
  FreeCamera() = default;
  FreeCamera(const FreeCamera&) = default;

  float lookSpeedH() const { return _lookSpeedH; }
  void SetLookSpeedH(float value) { _lookSpeedH = value; }
  float lookSpeedV() const { return _lookSpeedV; }
  void SetLookSpeedV(float value) { _lookSpeedV = value; }
  float zoomSpeed() const { return _zoomSpeed; }
  void SetZoomSpeed(float value) { _zoomSpeed = value; }
  float dragSpeed() const { return _dragSpeed; }
  void SetDragSpeed(float value) { _dragSpeed = value; }
  float normalMoveSpeed() const { return _normalMoveSpeed; }
  void SetNormalMoveSpeed(float value) { _normalMoveSpeed = value; }
  float fastMoveFactor() const { return _fastMoveFactor; }
  void SetFastMoveFactor(float value) { _fastMoveFactor = value; }
  int lookAroundMouseButtonIndex() const { return _lookAroundMouseButtonIndex; }
  void SetLookAroundMouseButtonIndex(int value) { _lookAroundMouseButtonIndex = value; }
  int dragCameraMouseButtonIndex() const { return _dragCameraMouseButtonIndex; }
  void SetDragCameraMouseButtonIndex(int value) { _dragCameraMouseButtonIndex = value; }
  float yaw() const { return _yaw; }
  float pitch() const { return _pitch; }

  // Makes the type known to view templates as "ZEL.Components.Camera.FreeCamera"
  // (the fields by their names without the underscore).
  static void RegisterComponentType();

 protected:
  void Update() override;

 private:
  float _lookSpeedH = 2.0f;
  float _lookSpeedV = 2.0f;
  float _zoomSpeed = 2.0f;
  float _dragSpeed = 6.0f;
  float _normalMoveSpeed = 1.0f;
  float _fastMoveFactor = 5.0f;
  int _lookAroundMouseButtonIndex = 1;
  int _dragCameraMouseButtonIndex = 2;
  float _yaw = 0.0f;
  float _pitch = 0.0f;
};

}  // namespace ZEL::Components::Camera
