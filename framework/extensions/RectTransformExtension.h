#pragma once
// Operations on UI layout rectangles: anchor and pivot presets, sizes that
// keep the pivot point, placing by a corner, normalised points, world
// corners and boxes, and insets from a parent edge that keep the anchors.
//
// Every operation takes the rectangle first; those that return it return the
// same pointer so calls chain. A missing (none or destroyed) rectangle is an
// std::invalid_argument "Value cannot be null. (Parameter '...')"; an edge or
// axis outside its values is an std::out_of_range.
//
// w, h are the rectangle's local rect width and height, p its pivot.
#include <array>

#include "platform/math/Math.h"
#include "platform/ui/RectTransform.h"

namespace ZEL::Core::Extensions {

// Anchors that SetAnchor gives (minimum; maximum).
enum class AnchorPresets : int {
  TopLeft = 0,                 // (0, 1)
  TopCenter = 1,               // (0.5, 1)
  TopRight = 2,                // (1, 1)
  MiddleLeft = 3,              // (0, 0.5)
  MiddleCenter = 4,            // (0.5, 0.5)
  MiddleRight = 5,             // (1, 0.5)
  BottomLeft = 6,              // (0, 0)
  BottomCenter = 7,            // (0.5, 0)
  BottomRight = 8,             // (1, 0)
  VerticalStretchLeft = 9,     // (0, 0); (0, 1)
  VerticalStretchRight = 10,   // (1, 0); (1, 1)
  VerticalStretchCenter = 11,  // (0.5, 0); (0.5, 1)
  HorizontalStretchTop = 12,   // (0, 1); (1, 1)
  HorizontalStretchMiddle = 13,  // (0, 0.5); (1, 0.5)
  HorizontalStretchBottom = 14,  // (0, 0); (1, 0)
  StretchAll = 15,             // (0, 0); (1, 1)
};

// Pivots that SetPivot gives.
enum class PivotPresets : int {
  TopLeft = 0,       // (0, 1)
  TopCenter = 1,     // (0.5, 1)
  TopRight = 2,      // (1, 1)
  MiddleLeft = 3,    // (0, 0.5)
  MiddleCenter = 4,  // (0.5, 0.5)
  MiddleRight = 5,   // (1, 0.5)
  BottomLeft = 6,    // (0, 0)
  BottomCenter = 7,  // (0.5, 0)
  BottomRight = 8,   // (1, 0)
};

class RectTransformExtension {
 public:
  using RectTransform = Engine::RectTransform;
  using Edge = Engine::RectTransform::Edge;
  using Vector2 = Engine::Vector2;
  using Vector3 = Engine::Vector3;
  using Rect = Engine::Rect;
  using Bounds = Engine::Bounds;

  RectTransformExtension() = delete;

  // --- anchors, pivot, scale and size ---

  // Anchor minimum (xMin, yMin), maximum (xMax, yMax).
  static void SetAnchor(RectTransform* rect, float xMin, float xMax, float yMin, float yMax);
  // First the anchored position becomes (offsetX, offsetY), then the anchors
  // come from the preset; a value outside the presets keeps the anchors.
  static RectTransform* SetAnchor(RectTransform* rect, AnchorPresets align, float offsetX = 0.0f,
                                  float offsetY = 0.0f);
  // A value outside the presets changes nothing.
  static RectTransform* SetPivot(RectTransform* rect, PivotPresets preset);
  static RectTransform* SetDefaultScale(RectTransform* rect);
  static Vector2 GetSize(const RectTransform* rect);
  static float GetWidth(const RectTransform* rect);
  static float GetHeight(const RectTransform* rect);
  // Grows or shrinks the rect about its pivot (the point under the pivot
  // stays): offsetMin -= change * p, offsetMax += change * (1 - p).
  static RectTransform* SetSize(RectTransform* rect, Vector2 newSize);
  static RectTransform* SetWidth(RectTransform* rect, float width);
  static RectTransform* SetHeight(RectTransform* rect, float height);
  // Covers the parent exactly: anchors (0, 0)-(1, 1), size delta and
  // anchored position zero, pivot (0.5, 0.5) unless preservePivot.
  static void MatchParentSize(RectTransform* rect, bool preservePivot = false);

  // --- positions and points (in the parent's local space) ---

  // The local position becomes (pos.x, pos.y) with the local z kept.
  static RectTransform* SetPivotPosition(RectTransform* rect, Vector2 pos);
  // Places the rect by one of its corners.
  static RectTransform* SetBottomLeftPosition(RectTransform* rect, Vector2 pos);
  static RectTransform* SetTopLeftPosition(RectTransform* rect, Vector2 pos);
  static RectTransform* SetBottomRightPosition(RectTransform* rect, Vector2 pos);
  static RectTransform* SetTopRightPosition(RectTransform* rect, Vector2 pos);
  // A local point to (0, 0) at the bottom-left corner .. (1, 1) at the
  // top-right, and back. A zero width or height gives infinities or NaN.
  static Vector2 ConvertLocalPointToPointNormalizedBySize(const RectTransform* rect, Vector2 localPoint);
  static Vector2 ConvertPointNormalizedBySizeToLocalPoint(const RectTransform* rect, Vector2 normalized);
  // The local point lies in the rect, border included.
  static bool IsLocalPointInRect(const RectTransform* rect, Vector2 localPoint);
  // The rect's bottom-left corner measured from its parent's bottom-left
  // corner; the parent must be a rect transform (std::invalid_argument
  // otherwise).
  static Vector2 GetBottomLeftCornerDisplacementFromParentBottomLeftCorner(const RectTransform* rect);

  // --- world measures ---

  static Vector3 GetBottomLeftWorldCorner(const RectTransform* rect);
  static Vector3 GetTopLeftWorldCorner(const RectTransform* rect);
  static Vector3 GetTopRightWorldCorner(const RectTransform* rect);
  static Vector3 GetBottomRightWorldCorner(const RectTransform* rect);
  // (|TL - TR|, |TL - BL|).
  static Vector2 GetWorldSize(const RectTransform* rect);
  // x, y of the bottom-left world corner; the local size times the world scale.
  static Rect GetWorldRect(const RectTransform* rect);
  // Centre of the axis-aligned box around the four world corners.
  static Vector3 WorldCenter(const RectTransform* rect);
  // A box at WorldCenter of GetWorldSize, grown 0.01 along the rect's
  // normal n = normalize((TL - BL) x (TR - BL)) and then 0.01 against it from
  // the grown centre: 0.015 thick, -0.005 .. +0.01 along n about the plane.
  static Bounds GetBounds(const RectTransform* rect);
  static bool IsInsideBoundary(const RectTransform* rect, const Bounds& bounds);
  // The point's place on the rect in local units from the bottom-left
  // corner: (w * fx, h * fy), where fx and fy are the signed fractions of the
  // way along the bottom and left edges; an axis whose fraction lies outside
  // 0..1 (or a rect with no extent on it) gives -1 there.
  static Vector2 GetPixelFromWorldPoint(const RectTransform* rect, Vector3 worldPoint);

  // --- parent edges and insets ---

  // Distance from the parent's edge to the child's matching edge, in the
  // parent's local space (pp, pr: the parent's pivot and rect).
  static float GetInsetFromParentLeftEdge(const RectTransform* child, Vector2 parentPivot, const Rect& parentRect);
  static float GetInsetFromParentRightEdge(const RectTransform* child, Vector2 parentPivot, const Rect& parentRect);
  static float GetInsetFromParentTopEdge(const RectTransform* child, Vector2 parentPivot, const Rect& parentRect);
  static float GetInsetFromParentBottomEdge(const RectTransform* child, Vector2 parentPivot, const Rect& parentRect);
  static float GetInsetFromParentLeftEdge(const RectTransform* child, const RectTransform* parent);
  static float GetInsetFromParentRightEdge(const RectTransform* child, const RectTransform* parent);
  static float GetInsetFromParentTopEdge(const RectTransform* child, const RectTransform* parent);
  static float GetInsetFromParentBottomEdge(const RectTransform* child, const RectTransform* parent);
  static float GetInsetFromParentEdge(const RectTransform* child, const RectTransform* parent, Edge edge);

  // Puts the child `inset` inside the parent's edge with `size` along that
  // edge's axis, and keeps the anchors it had.
  static void SetInsetAndSizeFromParentEdgeWithCurrentAnchors(RectTransform* child, Edge edge, float inset,
                                                              float size);
  static void SetInsetAndSizeFromParentLeftEdgeWithCurrentAnchors(RectTransform* child, float inset, float size);
  static void SetInsetAndSizeFromParentRightEdgeWithCurrentAnchors(RectTransform* child, float inset, float size);
  static void SetInsetAndSizeFromParentTopEdgeWithCurrentAnchors(RectTransform* child, float inset, float size);
  static void SetInsetAndSizeFromParentBottomEdgeWithCurrentAnchors(RectTransform* child, float inset, float size);
  // After the platform's inset operation re-anchored the child: when an
  // anchor moved, puts the anchors back, the local position back, and the
  // size delta to the earlier one plus sizeChange on the axis (0 x, 1 y).
  static void AfterSetInsetAndSizeFromParentEdgeWithCurrentAnchors_RestoreAnchorsIfNeeded(
      RectTransform* child, int axisIndex, Vector2 sizeDelta, Vector2 anchorMin, Vector2 anchorMax, float sizeChange);
  // Keeps the child's inset from the edge and changes its size.
  static void SetSizeFromParentEdgeWithCurrentAnchors(RectTransform* child, const RectTransform* parent, Edge edge,
                                                      float newSize);
  // When the rect reaches below (or else above) the outermost canvas above
  // it, moves it to 20 units inside its parent's bottom (or top) edge.
  static void TryClampPositionToParentBoundary(RectTransform* rect);

 private:
  using InsetFunction = float (*)(const RectTransform*, const RectTransform*);
  // Inset readers by edge: Left, Right, Top, Bottom.
  static const std::array<InsetFunction, 4> kInsetFromParentEdgeActions;
};

}  // namespace ZEL::Core::Extensions
