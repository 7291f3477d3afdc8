/*
 * Converts between screen and rectangle coordinates by meeting a ray with the rectangle's plane.
 * The containment test builds on the local conversion, which builds on the world conversion, and a
 * miss passes up the chain as false.
 */
#include "platform/ui/RectTransformUtility.h"

#include <stdexcept>

#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

namespace {
// Throws on a null rect, so code after a call that went through here may use the pointer directly.
const RectTransform& Require(const RectTransform* rect) {
  if (IsNull(rect)) throw std::invalid_argument("Value cannot be null. (Parameter 'rect')");
  return *rect;
}
}  // namespace

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 worldPoint) {
  if (IsNull(camera)) return {worldPoint.x, worldPoint.y};
  const Vector3 p = camera->WorldToScreenPoint(worldPoint);
  return {p.x, p.y};
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector3& worldPoint) {
  const RectTransform& r = Require(rect);
  worldPoint = Vector3::zero;
  const Vector3 normal = r.rotation() * Vector3::back;
  const Vector3 onPlane = r.position();
  Ray ray;
  const bool line = IsNull(camera);
  if (line) {
    ray = Ray{Vector3{screenPoint.x, screenPoint.y, 0.0f}, Vector3::forward};
  } else {
    ray = camera->ScreenPointToRay(Vector3{screenPoint.x, screenPoint.y, 0.0f});
  }
  const float denominator = Vector3::Dot(ray.direction, normal);
  // A direction almost at right angles to the normal runs along the plane, and the division below
  // would give a huge or infinite distance.
  if (Mathf::Abs(denominator) < 1e-6f) return false;
  const float distance = Vector3::Dot(onPlane - ray.origin, normal) / denominator;
  // Without a camera the line runs both ways, so a negative distance still counts: an unrotated
  // rectangle at z -5 is met at distance -5.
  if (!line && distance < 0.0f) return false;
  worldPoint = ray.GetPoint(distance);
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector2& localPoint) {
  localPoint = Vector2::zero;
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
  const Vector3 local = rect->InverseTransformPoint(world);
  localPoint = {local.x, local.y};
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                                        const Camera* camera) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
  const Rect r = rect->rect();
  // Edges are inclusive, so a point on the border shared by two touching rectangles lies in both.
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

}  // namespace Engine
