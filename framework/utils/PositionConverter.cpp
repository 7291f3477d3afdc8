/*
 * Converts points by handing them to the camera for world space and to RectTransformUtility for UI
 * rectangles. Only the two world conversions insist on a camera; the UI ones pass theirs on
 * unchecked, since a null there means an overlay canvas.
 */
#include "framework/utils/PositionConverter.h"

#include <stdexcept>

#include "platform/render/Camera.h"
#include "platform/ui/RectTransformUtility.h"

namespace ZEL::Utils::Converter {

using Engine::RectTransformUtility;
using Engine::Vector2;
using Engine::Vector3;

namespace {
// Engine::IsNull is asked before the dereference, so the world conversions throw instead of using
// a null camera.
const Engine::Camera& RequireCamera(const Engine::Camera* camera) {
  if (Engine::IsNull(camera)) throw std::invalid_argument("Value cannot be null. (Parameter 'camera')");
  return *camera;
}
}  // namespace

Vector2 PositionConverter::WorldToScreenPoint(const Engine::Camera* worldCamera, Vector3 worldPoint) {
  const Vector3 p = RequireCamera(worldCamera).WorldToScreenPoint(worldPoint);
  return {p.x, p.y};
}

Vector3 PositionConverter::ScreenToWorldPoint(const Engine::Camera* worldCamera, Vector2 screenPoint, float planeZ) {
  // The third component carries the distance from the camera, not a world z.
  return RequireCamera(worldCamera).ScreenToWorldPoint({screenPoint.x, screenPoint.y, planeZ});
}

Vector2 PositionConverter::UIToScreenPoint(const Engine::Camera* uiCamera, Vector3 worldPoint) {
  return RectTransformUtility::WorldToScreenPoint(uiCamera, worldPoint);
}

Vector3 PositionConverter::ScreenToUIPoint(const Engine::Camera* uiCamera, const Engine::RectTransform* rect,
                                           Vector2 screenPoint) {
  // Only the point is returned, so a hit exactly at zero looks the same as a miss.
  Vector3 world;
  RectTransformUtility::ScreenPointToWorldPointInRectangle(rect, screenPoint, uiCamera, world);
  return world;
}

Vector2 PositionConverter::ScreenToUILocalPoint(const Engine::Camera* uiCamera,
                                                const Engine::RectTransform* targetParentRT, Vector2 screenPoint) {
  Vector2 local;
  RectTransformUtility::ScreenPointToLocalPointInRectangle(targetParentRT, screenPoint, uiCamera, local);
  return local;
}

}  // namespace ZEL::Utils::Converter
