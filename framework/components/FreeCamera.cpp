/*
 * Moves and turns the object's own transform from mouse and keyboard input. Update handles looking
 * first, then dragging, zooming and flying, so the later steps use the axes of the new rotation.
 * The steps are independent and add up when several inputs are active in one frame. Speeds and
 * button numbers are fields that templates set through the setters.
 */
#include "framework/components/FreeCamera.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"

namespace ZEL::Components::Camera {

using Engine::Input;
using Engine::KeyCode;
using Engine::Vector3;

void FreeCamera::Update() {
  Engine::Transform* t = transform();
  const float dt = Engine::Time::deltaTime();
  if (Input::GetMouseButton(_lookAroundMouseButtonIndex)) {
    _yaw += _lookSpeedH * Input::GetAxis("Mouse X");
    _pitch -= _lookSpeedV * Input::GetAxis("Mouse Y");
    // Sets absolute angles from the two totals with zero roll, so the totals, not the transform,
    // hold the state of the view.
    t->SetEulerAngles({_pitch, _yaw, 0.0f});
  }
  if (Input::GetMouseButton(_dragCameraMouseButtonIndex)) {
    // The minus signs make the view move against the mouse. A raw movement of 1 at dt 0.02 and
    // drag speed 6 slides it by 0.12.
    const Vector3 slide{-Input::GetAxisRaw("Mouse X") * dt * _dragSpeed, -Input::GetAxisRaw("Mouse Y") * dt * _dragSpeed,
                        0.0f};
    t->SetPosition(t->position() + t->TransformDirection(slide));
  }
  // Not scaled by dt: a wheel value of 0.1 at zoom speed 2 moves 0.2 units.
  t->SetPosition(t->position() + t->forward() * (Input::GetAxis("Mouse ScrollWheel") * _zoomSpeed));

  // The fast factor only while Shift is held.
  const bool fast = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
  // Units per second: 1 by default, 5 with Shift. At dt 0.02 that is a step of 0.02 or 0.1.
  const float speed = _normalMoveSpeed * (fast ? _fastMoveFactor : 1.0f);
  const float vertical = Input::GetAxis("Vertical");
  const float horizontal = Input::GetAxis("Horizontal");
  if (vertical != 0.0f || horizontal != 0.0f) {
    t->SetPosition(t->position() + t->forward() * (speed * vertical * dt));
    t->SetPosition(t->position() + t->right() * (speed * horizontal * dt));
  }
  if (Input::GetKey(KeyCode::Q)) t->SetPosition(t->position() - t->up() * (speed * dt));
  if (Input::GetKey(KeyCode::E)) t->SetPosition(t->position() + t->up() * (speed * dt));
}

void FreeCamera::RegisterComponentType() {
  Engine::ComponentRegistry::Define<FreeCamera>("ZEL.Components.Camera.FreeCamera")
      .Field("lookSpeedH", &FreeCamera::SetLookSpeedH)
      .Field("lookSpeedV", &FreeCamera::SetLookSpeedV)
      .Field("zoomSpeed", &FreeCamera::SetZoomSpeed)
      .Field("dragSpeed", &FreeCamera::SetDragSpeed)
      .Field("normalMoveSpeed", &FreeCamera::SetNormalMoveSpeed)
      .Field("fastMoveFactor", &FreeCamera::SetFastMoveFactor)
      .Field("lookAroundMouseButtonIndex", &FreeCamera::SetLookAroundMouseButtonIndex)
      .Field("dragCameraMouseButtonIndex", &FreeCamera::SetDragCameraMouseButtonIndex);
}

}  // namespace ZEL::Components::Camera
