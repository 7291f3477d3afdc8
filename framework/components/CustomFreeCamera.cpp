/*
 * Turns, flies, zooms and drags the object that carries the Camera. Start finds the camera and
 * stores its rotation; until that has succeeded, Update returns at once. The camera sits on this
 * component's own object, so cam and self are one transform, and a turn made early in Update
 * already steers the flight, zoom and grab later in that frame. Yaw and pitch are running totals
 * applied on top of the stored rotation.
 */
#include "framework/components/CustomFreeCamera.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Physics.h"

namespace ZEL::CustomComponent {

using Engine::Input;
using Engine::Vector3;

FreeCamera::FreeCamera(const FreeCamera& other)
    : ComponentOf(other),
      rotateSpeed(other.rotateSpeed),
      scaleSpeed(other.scaleSpeed),
      _normalMoveSpeed(other._normalMoveSpeed),
      _fastMoveSpeed(other._fastMoveSpeed) {}

float FreeCamera::ClampAngle(float angle, float minAngle, float maxAngle) {
  if (angle <= -360.0f) angle += 360.0f;
  // One turn at most is taken off: 365 becomes 5, but 800 becomes 440 and is then cut to maxAngle.
  if (angle >= 360.0f) angle -= 360.0f;
  return Engine::Mathf::Clamp(angle, minAngle, maxAngle);
}

void FreeCamera::Start() {
  auto* camera = sceneObject()->GetComponent<Engine::Camera>();
  if (camera == nullptr) {
    Engine::Debug::LogWarning("FreeCamera on '" + sceneObject()->name() + "' has no Camera");
    return;
  }
  _camera = camera;
  _cameraOrignalRotation = camera->transform()->rotation();
}

void FreeCamera::Update() {
  Engine::Camera* camera = _camera.Get();
  if (camera == nullptr) return;
  Engine::Transform* cam = camera->transform();
  Engine::Transform* self = transform();

  if (Input::GetMouseButton(1)) {
    _deltaX += Input::GetAxis("Mouse X") * rotateSpeed;
    _deltaY -= Input::GetAxis("Mouse Y") * rotateSpeed;
    _deltaX = ClampAngle(_deltaX, -360.0f, 360.0f);
    _deltaY = ClampAngle(_deltaY, -70.0f, 70.0f);
    // Built from the start rotation and the totals, not from the current rotation, so rounding
    // does not pile up over frames.
    cam->SetRotation(_cameraOrignalRotation * Engine::Quaternion::Euler(_deltaY, _deltaX, 0.0f));
    const float k = Input::GetKey(Engine::KeyCode::LeftShift) ? _fastMoveSpeed : _normalMoveSpeed;
    _targetPos = self->position() + self->forward() * (k * Input::GetAxis("Vertical")) +
                 self->right() * (k * Input::GetAxis("Horizontal"));
    // The goal is set anew from the current position, so with "Vertical" at 1 and a step of 0.2
    // the object moves 0.1 this frame.
    self->SetPosition(Vector3::Lerp(self->position(), _targetPos, 0.5f));
  }

  const float scroll = Input::GetAxis("Mouse ScrollWheel");
  if (scroll != 0.0f) {
    _distance = scroll * scaleSpeed;
    _targetPos = cam->position() + cam->forward() * _distance;
    cam->SetPosition(Vector3::Lerp(cam->position(), _targetPos, 0.5f));
  }

  const Engine::Vector2 mouse = Input::mousePosition();
  if (Input::GetMouseButtonDown(2)) {
    Engine::RaycastHit hit;
    // The grab needs the depth along the view, not the ray's length, since ScreenToWorldPoint
    // takes its z as depth.
    if (Engine::Physics::Raycast(camera->ScreenPointToRay({mouse.x, mouse.y, 0.0f}), hit))
      _cameraHitDistance = Vector3::Dot(hit.point - self->position(), self->forward());
    _mouseMoveBegin = camera->ScreenToWorldPoint({mouse.x, mouse.y, _cameraHitDistance});
  } else if (Input::GetMouseButton(2)) {
    const Vector3 p = camera->ScreenToWorldPoint({mouse.x, mouse.y, _cameraHitDistance});
    // Shifting back by the offset brings the grabbed point under the cursor again, so
    // _mouseMoveBegin can stay fixed during the drag.
    cam->SetPosition(cam->position() - (p - _mouseMoveBegin));
  }
}

void FreeCamera::RegisterComponentType() {
  Engine::ComponentRegistry::Define<FreeCamera>("ZEL.CustomComponent.FreeCamera")
      .Field("rotateSpeed", &FreeCamera::rotateSpeed)
      .Field("scaleSpeed", &FreeCamera::scaleSpeed)
      .Field("normalMoveSpeed", &FreeCamera::SetNormalMoveSpeed)
      .Field("fastMoveSpeed", &FreeCamera::SetFastMoveSpeed);
}

}  // namespace ZEL::CustomComponent
