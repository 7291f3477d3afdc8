#pragma once
// Implemented by components that decide whether a screen point may hit the
// graphics at or below their object (masks clip taps outside their
// rectangle; an alpha test). The raycast asks every filter above a hit
// candidate, up to and including the first canvas that overrides sorting.
#include "platform/math/Math.h"

namespace Engine {

class Camera;

class ICanvasRaycastFilter {
 public:
  virtual ~ICanvasRaycastFilter() = default;
  virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const = 0;
};

}  // namespace Engine
