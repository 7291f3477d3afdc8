#pragma once
// Masks: an element's children are drawn, and receive pointer events, only
// inside the element's rect.
//
//   Mask        clips to the shape of the graphic on the same object (here:
//               its rect); showMaskGraphic false hides that graphic itself.
//   RectMask2D  clips to its rect shrunk by padding (left, bottom, right, top).
//
// Raycast filters: a pointer is accepted at a graphic only when every
// enabled filter on the graphic's object and its ancestors accepts the
// screen point (MaskUtility::IsRaycastLocationValid); the event system asks
// this after Graphic::Raycast.
#include "platform/ui/CanvasRaycastFilter.h"
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace Engine {

class Camera;
class Graphic;
class RectTransform;
class SceneObject;

// Decides whether a screen point may reach the elements below a component.
class Mask : public ComponentOf<Mask>, public ICanvasRaycastFilter {
 public:
  Mask() = default;
  Mask(const Mask&) = default;

  bool showMaskGraphic() const { return _showMaskGraphic; }
  void SetShowMaskGraphic(bool value) { _showMaskGraphic = value; }
  // The graphic on the same object, or none.
  Graphic* graphic() const;
  // Enabled, active and with a graphic to mask by.
  bool MaskEnabled() const;
  RectTransform* rectTransform() const;

  bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const override;

 private:
  bool _showMaskGraphic = true;
};

class RectMask2D : public ComponentOf<RectMask2D>, public ICanvasRaycastFilter {
 public:
  RectMask2D() = default;
  RectMask2D(const RectMask2D&) = default;

  // Left, bottom, right, top; positive values shrink the clip area.
  Vector4 padding() const { return _padding; }
  void SetPadding(const Vector4& value) { _padding = value; }
  Vector2Int softness() const { return _softness; }
  void SetSoftness(Vector2Int value) { _softness = value; }
  RectTransform* rectTransform() const;
  // The clip area in the object's local space.
  Rect clipRect() const;

  bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const override;

 private:
  Vector4 _padding{};
  Vector2Int _softness{};
};

class MaskUtility {
 public:
  MaskUtility() = delete;
  // Every enabled raycast filter on the object and its ancestors accepts the point.
  static bool IsRaycastLocationValid(const SceneObject* object, Vector2 screenPoint, const Camera* eventCamera);
  // True when the element's rect lies wholly outside the clip area of an
  // enabled mask above it (it would draw nothing).
  static bool IsClippedOut(const RectTransform* element);
  // True for the graphic of a Mask that does not show its graphic.
  static bool IsHiddenMaskGraphic(const Graphic* graphic);
};

}  // namespace Engine
