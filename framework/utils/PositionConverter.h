#pragma once
// Points between world, screen and UI rectangle spaces.
//
// The UI conversions take the camera that shows the UI's canvas; none
// stands for an overlay canvas. ScreenToUIPoint and ScreenToUILocalPoint do
// not report a miss: when the screen point's ray misses the rectangle's
// plane they return zero.
#include "platform/math/Math.h"

namespace Engine {
class Camera;
class RectTransform;
}  // namespace Engine

namespace ZEL::Utils::Converter {

class PositionConverter {
 public:
  PositionConverter() = delete;

  // The camera's projection of a world point, in screen pixels (depth
  // dropped). The camera is required (std::invalid_argument).
  static Engine::Vector2 WorldToScreenPoint(const Engine::Camera* worldCamera, Engine::Vector3 worldPoint);
  // The world point under a screen point, planeZ in front of the camera.
  // The camera is required (std::invalid_argument).
  static Engine::Vector3 ScreenToWorldPoint(const Engine::Camera* worldCamera, Engine::Vector2 screenPoint,
                                            float planeZ);
  // The screen point of a UI element's world position.
  static Engine::Vector2 UIToScreenPoint(const Engine::Camera* uiCamera, Engine::Vector3 worldPoint);
  // Where a screen point meets the rectangle's plane, in world space.
  static Engine::Vector3 ScreenToUIPoint(const Engine::Camera* uiCamera, const Engine::RectTransform* rect,
                                         Engine::Vector2 screenPoint);
  // The point of targetParentRT's local space under a screen point.
  static Engine::Vector2 ScreenToUILocalPoint(const Engine::Camera* uiCamera,
                                              const Engine::RectTransform* targetParentRT,
                                              Engine::Vector2 screenPoint);
};

}  // namespace ZEL::Utils::Converter
