/*
 * Converts between world space and screen pixels for a camera, and tracks the enabled cameras.
 * pixelRect gives the view's area on screen, aspect follows from it, and HalfExtentAt gives the
 * size of the view at a depth; the two point conversions combine these in opposite directions.
 * Changes to the projection settings raise one event shared by all cameras.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/device/Screen.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace Engine {

namespace {
std::vector<Camera*>& Enabled() {
  static std::vector<Camera*> cameras;
  return cameras;
}
}  // namespace

void Camera::SetOrthographic(bool value) {
  _orthographic = value;
  ProjectionChanged();
}
void Camera::SetOrthographicSize(float value) {
  _orthographicSize = value;
  ProjectionChanged();
}
void Camera::SetFieldOfView(float value) {
  _fieldOfView = value;
  ProjectionChanged();
}
void Camera::SetRect(const Rect& value) {
  _rect = value;
  ProjectionChanged();
}

// Raised on each setter call, even when the value is the same, and on enabling.
void Camera::ProjectionChanged() { projectionChanged().Invoke(this); }

DelegateList<const Camera*>& Camera::projectionChanged() {
  static DelegateList<const Camera*> event;
  return event;
}

// The view rectangle is in fractions of the screen and is cut to it: one from x 0.5 to 1.5 on a
// screen 1920 wide gives x 960 and width 960.
Rect Camera::pixelRect() const {
  const float w = static_cast<float>(Screen::width());
  const float h = static_cast<float>(Screen::height());
  const float x0 = Mathf::Clamp01(_rect.xMin()), x1 = Mathf::Clamp01(_rect.xMax());
  const float y0 = Mathf::Clamp01(_rect.yMin()), y1 = Mathf::Clamp01(_rect.yMax());
  return Rect{x0 * w, y0 * h, Mathf::Max(x1 - x0, 0.0f) * w, Mathf::Max(y1 - y0, 0.0f) * h};
}
int Camera::pixelWidth() const { return Mathf::RoundToInt(pixelRect().width); }
int Camera::pixelHeight() const { return Mathf::RoundToInt(pixelRect().height); }
// An empty view gives 1, which avoids a division by zero and keeps HalfExtentAt finite.
float Camera::aspect() const {
  const Rect r = pixelRect();
  return r.width > 0.0f && r.height > 0.0f ? r.width / r.height : 1.0f;
}

// The field of view is the full vertical angle, hence the half: 60 degrees at depth 10 gives a
// half height of about 5.77. An orthographic view has the same extent at any depth.
Vector2 Camera::HalfExtentAt(float z) const {
  const float halfHeight = _orthographic ? _orthographicSize : z * std::tan(_fieldOfView * Mathf::Deg2Rad * 0.5f);
  return {halfHeight * aspect(), halfHeight};
}

// Uses the camera's rotation and position but not its scale. The returned z is the depth along the
// view; a negative one means the point is behind a perspective camera, where x and y come out
// mirrored.
Vector3 Camera::WorldToScreenPoint(Vector3 position) const {
  const Transform* t = transform();
  const Vector3 local =
      t != nullptr ? Quaternion::Inverse(t->rotation()) * (position - t->position()) : position;
  const Vector2 half = HalfExtentAt(local.z);
  const Rect pr = pixelRect();
  // At depth 0 a perspective view has no extent, so the point is put at the centre instead of
  // dividing by zero.
  const float nx = half.x != 0.0f ? local.x / half.x : 0.0f;  // -1 .. 1 across the view
  const float ny = half.y != 0.0f ? local.y / half.y : 0.0f;
  return {pr.x + (nx + 1.0f) * 0.5f * pr.width, pr.y + (ny + 1.0f) * 0.5f * pr.height, local.z};
}

// The inverse of WorldToScreenPoint, with position.z as the depth. In perspective a depth of 0
// gives the camera's own position for any pixel.
Vector3 Camera::ScreenToWorldPoint(Vector3 position) const {
  const Rect pr = pixelRect();
  const float nx = pr.width > 0.0f ? (position.x - pr.x) / pr.width * 2.0f - 1.0f : 0.0f;
  const float ny = pr.height > 0.0f ? (position.y - pr.y) / pr.height * 2.0f - 1.0f : 0.0f;
  const Vector2 half = HalfExtentAt(position.z);
  const Vector3 local{nx * half.x, ny * half.y, position.z};
  const Transform* t = transform();
  return t != nullptr ? t->position() + t->rotation() * local : local;
}

// The ray starts on the near plane, not at the camera, so distances along it count from there.
Ray Camera::ScreenPointToRay(Vector3 position) const {
  const Vector3 onNear = ScreenToWorldPoint(Vector3{position.x, position.y, _nearClipPlane});
  const Transform* t = transform();
  Vector3 direction;
  if (_orthographic) {
    direction = t != nullptr ? t->forward() : Vector3::forward;
  } else {
    // Perspective rays fan out from the camera position, so the near plane must lie away from it
    // for this difference to have a direction.
    direction = (onNear - (t != nullptr ? t->position() : Vector3::zero)).normalized();
  }
  return Ray{onNear, direction};
}

void Camera::OnEnable() {
  // Listed before the event is raised, so its listeners already find this camera in allCameras.
  Enabled().push_back(this);
  ProjectionChanged();
}

void Camera::OnDisable() { std::erase(Enabled(), this); }

// With several tagged cameras, the one enabled first is returned.
Camera* Camera::main() {
  for (Camera* c : Enabled())
    if (c->sceneObject() != nullptr && c->sceneObject()->CompareTag("MainCamera")) return c;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out = Enabled();
  // Sorts a copy, lowest depth first. The stable sort keeps cameras of equal depth in the order
  // they were enabled, and the shared list keeps the order main() relies on.
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->_depth < b->_depth; });
  return out;
}

}  // namespace Engine
