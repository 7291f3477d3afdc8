#pragma once
// Implemented by components that decide whether a screen point may hit the
// graphics of their object (masks clip taps outside their rectangle).
#include "platform/math/Math.h"

namespace Engine {

class Camera;

class ICanvasRaycastFilter {
 public:
  virtual ~ICanvasRaycastFilter() = default;
  virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const = 0;
};

}  // namespace Engine
