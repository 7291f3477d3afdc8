#pragma once
// The layout rectangle of a UI element: a transform placed and sized
// relative to its parent's rectangle.
//
// The layout maths (all in the parent's local space, whose origin is the
// parent's pivot; P is the parent's rect, or an empty rect at the origin
// when the parent is not a rect transform):
//   size            = P.size * (anchorMax - anchorMin) + sizeDelta
//   rect            = (-pivot * size, size)            (measured from the pivot)
//   anchor point    = P.min + P.size * (anchorMin + (anchorMax - anchorMin) * pivot)
//   localPosition   = anchor point + anchoredPosition  (z kept)
//   offsetMin       = anchoredPosition - sizeDelta * pivot
//   offsetMax       = anchoredPosition + sizeDelta * (1 - pivot)
// The rect transform's own values (anchors, pivot, anchored position, size
// delta) are what it keeps: changing anchors or pivot moves the rectangle,
// and when the parent's rect changes the local position follows. Writing the
// local or world position directly updates the anchored position.
//
// Whenever the rect of a rect transform changes (its size or its place about
// the pivot), its rect-transform children are laid out again, and the
// enabled components on its object that implement
// RectTransformDimensionsListener are told.
//
// Added with SceneObject::AddComponent<RectTransform>(), which replaces the
// object's plain transform and keeps its local values.
#include <array>

#include "platform/math/Math.h"
#include "platform/core/Transform.h"

namespace Engine {

// Implemented by components that react when the rect of their object's
// rect transform changes.
class RectTransformDimensionsListener {
 public:
  virtual ~RectTransformDimensionsListener() = default;
  virtual void OnRectTransformDimensionsChange() = 0;
};

class RectTransform : public ComponentOf<RectTransform, Transform> {
 public:
  enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };
  enum class Axis { Horizontal = 0, Vertical = 1 };

  RectTransform() = default;
  RectTransform(const RectTransform&) = default;

  // Fractions of the parent's rect; default (0.5, 0.5) both.
  Vector2 anchorMin() const { return _anchorMin; }
  void SetAnchorMin(Vector2 value);
  Vector2 anchorMax() const { return _anchorMax; }
  void SetAnchorMax(Vector2 value);
  // Fraction of the own rect about which it is placed, scaled and rotated.
  Vector2 pivot() const { return _pivot; }
  void SetPivot(Vector2 value);
  // The pivot's place relative to the anchor point.
  Vector2 anchoredPosition() const { return _anchoredPosition; }
  void SetAnchoredPosition(Vector2 value);
  // anchoredPosition with the local z.
  Vector3 anchoredPosition3D() const;
  void SetAnchoredPosition3D(Vector3 value);
  // The size beyond the anchors' span; default (100, 100).
  Vector2 sizeDelta() const { return _sizeDelta; }
  void SetSizeDelta(Vector2 value);
  // The lower-left corner relative to the lower-left anchor, and the
  // upper-right corner relative to the upper-right anchor. Setting one moves
  // only that corner.
  Vector2 offsetMin() const;
  void SetOffsetMin(Vector2 value);
  Vector2 offsetMax() const;
  void SetOffsetMax(Vector2 value);

  // The rectangle in local space, measured from the pivot.
  Rect rect() const;
  // Corners in local and world space: bottom-left, top-left, top-right,
  // bottom-right.
  std::array<Vector3, 4> GetLocalCorners() const;
  std::array<Vector3, 4> GetWorldCorners() const;

  // Anchors the rect to one edge of the parent (both anchors on that edge
  // along the edge's axis) and places it `inset` inside that edge with
  // `size` along the axis. The other axis is left alone.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
  // Makes the rect `size` long along the axis without touching the anchors;
  // the pivot stays where it is.
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  // The parent as a rect transform; none when there is no parent or it is a
  // plain transform.
  RectTransform* parentRectTransform() const;
  // Lays this rect and its descendants out again (normally automatic).
  void ForceUpdateRectTransforms();

  void CopyLocalFrom(const Transform& other) override;

 protected:
  void OnLocalChanged() override;
  void OnTransformParentChanged() override;

 private:
  Vector2 ParentSize() const;
  Vector2 AnchorPoint() const;
  // Puts the local position where the layout says, then, when the rect
  // changed, lays out the children and tells the listeners.
  void Relayout();
  void ApplyLocalPosition();
  void NotifyDimensionsChanged();

  Vector2 _anchorMin{0.5f, 0.5f};
  Vector2 _anchorMax{0.5f, 0.5f};
  Vector2 _pivot{0.5f, 0.5f};
  Vector2 _anchoredPosition{0.0f, 0.0f};
  Vector2 _sizeDelta{100.0f, 100.0f};

  Rect _lastRect;             // the rect at the last layout
  bool _laidOut = false;      // _lastRect is valid
  Vector2 _appliedXY;         // local x, y last written or read
  bool _appliedValid = false;
  bool _applying = false;     // writing the local position ourselves
};

}  // namespace Engine
