/*
 * Moves a camera by touch as if the fingers held points of a plane. Update rebuilds the plane from
 * this object's transform, pans by the first finger, then, with a second finger down, measures
 * pinch and twist from the panned camera and applies them about the first finger's plane point.
 * Both helpers cast rays through Camera onto the stored Plane, so Update must refresh it before
 * calling them.
 */
#include "framework/components/StrategyCamera.h"

#include <cmath>

#include "platform/content/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace ZEL::Components::Camera {

using Engine::Vector2;
using Engine::Vector3;

// Lists each field by hand, so a field added to the class must be added here too or copies lose
// its value.
StrategyCamera::StrategyCamera(const StrategyCamera& other)
    : ComponentOf(other),
      CanCameraRotate(other.CanCameraRotate),
      CanCameraZoom(other.CanCameraZoom),
      MinZoom(other.MinZoom),
      MaxZoom(other.MaxZoom),
      Camera(other.Camera),
      Plane(other.Plane) {}

void StrategyCamera::Awake() {
  if (Engine::IsNull(Camera)) {
    Camera = sceneObject()->GetComponent<Engine::Camera>();
  }
}

Vector3 StrategyCamera::PlanePosition(Vector2 screenPosition) const {
  if (Engine::IsNull(Camera)) return Vector3::zero;
  const Engine::Ray ray = Camera->ScreenPointToRay({screenPosition.x, screenPosition.y, 0.0f});
  float enter = 0.0f;
  return Plane.Raycast(ray, enter) ? ray.GetPoint(enter) : Vector3::zero;
}

Vector3 StrategyCamera::PlanePositionDelta(const Engine::Touch& touch) const {
  if (touch.phase != Engine::TouchPhase::Moved || Engine::IsNull(Camera)) return Vector3::zero;
  const Vector2 before = touch.position - touch.deltaPosition;
  const Engine::Ray rayBefore = Camera->ScreenPointToRay({before.x, before.y, 0.0f});
  const Engine::Ray rayNow = Camera->ScreenPointToRay({touch.position.x, touch.position.y, 0.0f});
  float enterBefore = 0.0f, enterNow = 0.0f;
  // Earlier minus current: adding this to the camera's position brings the old plane point back
  // under the finger.
  if (Plane.Raycast(rayBefore, enterBefore) && Plane.Raycast(rayNow, enterNow))
    return rayBefore.GetPoint(enterBefore) - rayNow.GetPoint(enterNow);
  return Vector3::zero;
}

void StrategyCamera::Update() {
  using Engine::Input;
  if (Input::touchCount() < 1 || Engine::IsNull(Camera)) return;
  Plane = Engine::Plane(transform()->up(), transform()->position());
  Engine::Transform* cam = Camera->transform();

  const Engine::Touch first = Input::GetTouch(0);
  const Vector3 delta = PlanePositionDelta(first);
  if (first.phase == Engine::TouchPhase::Moved) cam->SetPosition(cam->position() + delta);

  if (Input::touchCount() < 2) return;
  const Engine::Touch second = Input::GetTouch(1);
  const Vector3 p1 = PlanePosition(first.position);
  const Vector3 p2 = PlanePosition(second.position);
  const Vector3 q1 = PlanePosition(first.position - first.deltaPosition);
  const Vector3 q2 = PlanePosition(second.position - second.deltaPosition);

  // Span now over span before: fingers going from 2 to 4 apart give 2, and the camera ends at half
  // its distance from p1. With the default MinZoom of 0, fingers that now meet (ratio 0) stop
  // here, before the division by ratio.
  const float ratio = Vector3::Distance(p1, p2) / Vector3::Distance(q1, q2);
  // Fingers whose earlier points coincide give no measurable pinch.
  if (!std::isfinite(ratio) || ratio == MinZoom || ratio > MaxZoom) return;
  cam->SetPosition(p1 + (cam->position() - p1) * (CanCameraZoom ? 1.0f / ratio : 1.0f));

  if (CanCameraRotate && (q2 - p2).sqrMagnitude() >= 1e-10f) {
    // Measured from the current to the earlier direction, so the camera turns against the fingers
    // and the scene follows them.
    const float angle = Vector3::SignedAngle(p2 - p1, q2 - q1, Plane.normal);
    const Engine::Quaternion turn = Engine::Quaternion::AngleAxis(angle, Plane.normal);
    cam->SetPositionAndRotation(p1 + turn * (cam->position() - p1), turn * cam->rotation());
  }
}

void StrategyCamera::RegisterComponentType() {
  Engine::ComponentRegistry::Define<StrategyCamera>("StrategyCamera")
      .Field("CanCameraRotate", &StrategyCamera::CanCameraRotate)
      .Field("CanCameraZoom", &StrategyCamera::CanCameraZoom)
      .Field("MinZoom", &StrategyCamera::MinZoom)
      .Field("MaxZoom", &StrategyCamera::MaxZoom)
      .Reference("Camera", &StrategyCamera::Camera);
}

}  // namespace ZEL::Components::Camera
