#pragma once
// Conversions between screen points and points of UI rectangles.
//
// The camera is the one that shows the rectangle's canvas (Canvas::eventCamera).
// None means an overlay canvas: screen pixels are world x and y, and a screen
// point stands for the line through it along the world z axis.
// With a camera, the screen point's ray starts on the near plane; a
// rectangle behind that start, or a ray parallel to the rectangle's plane,
// is missed. On a miss the conversions return false and set the point to zero.
#include "platform/math/Math.h"

namespace Engine {

class Camera;
class RectTransform;

class RectTransformUtility {
 public:
  RectTransformUtility() = delete;

  // The screen point of a world point: (x, y) without a camera.
  static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 worldPoint);
  // Where the screen point meets the plane of the rectangle, in world space.
  static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* camera,
                                                 Vector3& worldPoint);
  // The same point in the rectangle's local space (x, y).
  static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* camera,
                                                 Vector2& localPoint);
  // True when the screen point falls inside the rectangle (edges included).
  static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint, const Camera* camera);
};

}  // namespace Engine
