/*
 * Reads and changes the placement of a RectTransform: anchors, pivot, size, corner positions,
 * point conversions, world-space measures and insets from the parent's edges. Most local
 * calculations start from the pivot, which is the origin of the rect's own space, and step to an
 * edge by a fraction of the size. World measures start from the four world corners instead. The
 * edge setters let the engine place the child, then put back the anchors it had before. No state
 * is kept between calls; null rects are rejected with std::invalid_argument.
 */
#include "framework/extensions/RectTransformExtension.h"

#include <stdexcept>
#include <string>

#include "platform/ui/Canvas.h"
#include "platform/core/SceneObject.h"

namespace ZEL::Core::Extensions {

using Engine::Mathf;

namespace {

// Returns its argument so that a check and the first use can share one expression; T keeps the
// constness of the pointer. The parameter text only goes into the error message.
template <class T>
T* Require(T* rect, const char* parameter) {
  if (Engine::IsNull(rect)) throw std::invalid_argument(std::string("Value cannot be null. (Parameter '") + parameter + "')");
  return rect;
}

// Guards the table lookup and the axis calculation against a value cast from outside the enum. The
// result follows the order left, right, top, bottom, so dividing it by 2 gives the axis: 0 for x,
// 1 for y.
int EdgeIndex(RectTransformExtension::Edge edge) {
  const int e = static_cast<int>(edge);
  if (e < 0 || e > 3) throw std::out_of_range("Index was outside the bounds of the array.");
  return e;
}

struct AnchorPair {
  Engine::Vector2 min, max;
};

// Indexed by the numeric value of AnchorPresets, so the order here must match the enum. Nine
// single points come first, row by row from the top left; then vertical stretches at the left,
// right and centre; then horizontal stretches at the top, middle and bottom; and last the stretch
// over both axes.
constexpr AnchorPair kAnchors[] = {
    {{0, 1}, {0, 1}},          {{0.5f, 1}, {0.5f, 1}},    {{1, 1}, {1, 1}},
    {{0, 0.5f}, {0, 0.5f}},    {{0.5f, 0.5f}, {0.5f, 0.5f}}, {{1, 0.5f}, {1, 0.5f}},
    {{0, 0}, {0, 0}},          {{0.5f, 0}, {0.5f, 0}},    {{1, 0}, {1, 0}},
    {{0, 0}, {0, 1}},          {{1, 0}, {1, 1}},          {{0.5f, 0}, {0.5f, 1}},
    {{0, 1}, {1, 1}},          {{0, 0.5f}, {1, 0.5f}},    {{0, 0}, {1, 0}},
    {{0, 0}, {1, 1}},
};

// Indexed by PivotPresets, in the same row-by-row order as the first nine anchor entries.
constexpr Engine::Vector2 kPivots[] = {{0, 1}, {0.5f, 1}, {1, 1}, {0, 0.5f}, {0.5f, 0.5f},
                                       {1, 0.5f}, {0, 0}, {0.5f, 0}, {1, 0}};

}  // namespace

// Indexed by EdgeIndex, so the entries must stay in the order left, right, top, bottom. The
// lambdas pick the overload that takes the parent transform from the two that share each name.
const std::array<RectTransformExtension::InsetFunction, 4>
    RectTransformExtension::kInsetFromParentEdgeActions = {
        [](const RectTransform* c, const RectTransform* p) { return GetInsetFromParentLeftEdge(c, p); },
        [](const RectTransform* c, const RectTransform* p) { return GetInsetFromParentRightEdge(c, p); },
        [](const RectTransform* c, const RectTransform* p) { return GetInsetFromParentTopEdge(c, p); },
        [](const RectTransform* c, const RectTransform* p) { return GetInsetFromParentBottomEdge(c, p); },
};

// --- anchors, pivot, scale and size ---

void RectTransformExtension::SetAnchor(RectTransform* rect, float xMin, float xMax, float yMin, float yMax) {
  Require(rect, "transform");
  // The arguments come grouped by axis but are stored by corner: (0, 1, 0.5, 0.5) gives min (0,
  // 0.5) and max (1, 0.5), a horizontal stretch at mid height.
  rect->SetAnchorMin({xMin, yMin});
  rect->SetAnchorMax({xMax, yMax});
}

Engine::RectTransform* RectTransformExtension::SetAnchor(RectTransform* rect, AnchorPresets align, float offsetX,
                                                        float offsetY) {
  Require(rect, "rect");
  rect->SetAnchoredPosition({offsetX, offsetY});
  const int i = static_cast<int>(align);
  // A preset outside the table leaves the anchors as they were, though the offset above has
  // already been applied.
  if (i >= 0 && i < static_cast<int>(std::size(kAnchors))) {
    rect->SetAnchorMin(kAnchors[i].min);
    rect->SetAnchorMax(kAnchors[i].max);
  }
  return rect;
}

Engine::RectTransform* RectTransformExtension::SetPivot(RectTransform* rect, PivotPresets preset) {
  Require(rect, "rect");
  const int i = static_cast<int>(preset);
  if (i >= 0 && i < static_cast<int>(std::size(kPivots))) rect->SetPivot(kPivots[i]);
  return rect;
}

Engine::RectTransform* RectTransformExtension::SetDefaultScale(RectTransform* rect) {
  Require(rect, "rect")->SetLocalScale(Vector3::one);
  return rect;
}

Engine::Vector2 RectTransformExtension::GetSize(const RectTransform* rect) { return Require(rect, "rect")->rect().size(); }
float RectTransformExtension::GetWidth(const RectTransform* rect) { return Require(rect, "rect")->rect().width; }
float RectTransformExtension::GetHeight(const RectTransform* rect) { return Require(rect, "rect")->rect().height; }

Engine::RectTransform* RectTransformExtension::SetSize(RectTransform* rect, Vector2 newSize) {
  Require(rect, "rect");
  // The size change is shared out by the pivot so that the pivot point stays where it is. Going
  // from width 100 to 140 with pivot x 0.25 moves the left edge 10 to the left and the right edge
  // 30 to the right. Working through the offsets leaves the anchors untouched.
  const Vector2 change = newSize - rect->rect().size();
  const Vector2 p = rect->pivot();
  rect->SetOffsetMin(rect->offsetMin() - Vector2::Scale(change, p));
  rect->SetOffsetMax(rect->offsetMax() + Vector2::Scale(change, Vector2::one - p));
  return rect;
}

Engine::RectTransform* RectTransformExtension::SetWidth(RectTransform* rect, float width) {
  // Passing the current height back makes the vertical change zero, so only the horizontal offsets
  // move.
  return SetSize(rect, {width, GetHeight(rect)});
}

Engine::RectTransform* RectTransformExtension::SetHeight(RectTransform* rect, float height) {
  return SetSize(rect, {GetWidth(rect), height});
}

void RectTransformExtension::MatchParentSize(RectTransform* rect, bool preservePivot) {
  Require(rect, "rect");
  // With the anchors on the parent's corners, a zero sizeDelta means exactly the parent's size.
  rect->SetAnchorMin(Vector2::zero);
  rect->SetAnchorMax(Vector2::one);
  rect->SetSizeDelta(Vector2::zero);
  const Vector2 pivot = rect->pivot();
  rect->SetPivot({0.5f, 0.5f});
  rect->SetAnchoredPosition(Vector2::zero);
  // Under full-stretch anchors a zero anchored position fits the parent for any pivot, so the old
  // pivot can return without shifting the rect.
  if (preservePivot) rect->SetPivot(pivot);
}

// --- positions and points ---

Engine::RectTransform* RectTransformExtension::SetPivotPosition(RectTransform* rect, Vector2 pos) {
  Require(rect, "rect");
  // Only x and y are replaced; z is carried over so that the depth of the element does not change.
  rect->SetLocalPosition({pos.x, pos.y, rect->localPosition().z});
  return rect;
}

Engine::RectTransform* RectTransformExtension::SetBottomLeftPosition(RectTransform* rect, Vector2 pos) {
  const Rect r = Require(rect, "rect")->rect();
  const Vector2 p = rect->pivot();
  // The pivot lies p * size to the right of and above this corner. For width 100, pivot x 0.5 and
  // a wanted corner at x 20, the pivot goes to x 70. The size is unscaled, so the corner lands on
  // pos when the rect has local scale 1 and no rotation; the three setters below work alike.
  return SetPivotPosition(rect, {pos.x + p.x * r.width, pos.y + p.y * r.height});
}

Engine::RectTransform* RectTransformExtension::SetTopLeftPosition(RectTransform* rect, Vector2 pos) {
  const Rect r = Require(rect, "rect")->rect();
  const Vector2 p = rect->pivot();
  return SetPivotPosition(rect, {pos.x + p.x * r.width, pos.y - (1.0f - p.y) * r.height});
}

Engine::RectTransform* RectTransformExtension::SetBottomRightPosition(RectTransform* rect, Vector2 pos) {
  const Rect r = Require(rect, "rect")->rect();
  const Vector2 p = rect->pivot();
  return SetPivotPosition(rect, {pos.x - (1.0f - p.x) * r.width, pos.y + p.y * r.height});
}

Engine::RectTransform* RectTransformExtension::SetTopRightPosition(RectTransform* rect, Vector2 pos) {
  const Rect r = Require(rect, "rect")->rect();
  const Vector2 p = rect->pivot();
  // Seen from the right or top edge, the pivot is 1 - p of the size away, hence the subtraction:
  // width 100, pivot x 0.25 and a corner at x 200 put the pivot at x 125.
  return SetPivotPosition(rect, {pos.x - (1.0f - p.x) * r.width, pos.y - (1.0f - p.y) * r.height});
}

Engine::Vector2 RectTransformExtension::ConvertLocalPointToPointNormalizedBySize(const RectTransform* rect,
                                                                               Vector2 localPoint) {
  const Rect r = Require(rect, "rect")->rect();
  const Vector2 p = rect->pivot();
  // Local points are measured from the pivot, so adding p * size moves the origin to the
  // bottom-left corner. With width 200 and pivot x 0.25, local x -50 gives 0 and local x 150 gives
  // 1. Points outside give values below 0 or above 1, and a zero width or height gives an infinite
  // or not-a-number result.
  return {(localPoint.x + r.width * p.x) / r.width, (localPoint.y + r.height * p.y) / r.height};
}

Engine::Vector2 RectTransformExtension::ConvertPointNormalizedBySizeToLocalPoint(const RectTransform* rect,
                                                                               Vector2 normalized) {
  const Rect r = Require(rect, "rect")->rect();
  const Vector2 p = rect->pivot();
  // Inverse of the conversion above: width 200, pivot x 0.25 and normalized x 1 give 200 - 50 =
  // 150.
  return {normalized.x * r.width - r.width * p.x, normalized.y * r.height - r.height * p.y};
}

bool RectTransformExtension::IsLocalPointInRect(const RectTransform* rect, Vector2 localPoint) {
  const Vector2 n = ConvertLocalPointToPointNormalizedBySize(rect, localPoint);
  // Points on the border count as inside. A rect with zero width or height contains no point,
  // since the infinite or not-a-number fraction fails these comparisons.
  return n.x >= 0.0f && n.x <= 1.0f && n.y >= 0.0f && n.y <= 1.0f;
}

Engine::Vector2 RectTransformExtension::GetBottomLeftCornerDisplacementFromParentBottomLeftCorner(
    const RectTransform* rect) {
  Require(rect, "rect");
  const RectTransform* parent = rect->parentRectTransform();
  if (parent == nullptr) throw std::invalid_argument("The parent of the rect is not a RectTransform.");
  const Vector3 lp = rect->localPosition();
  const Rect r = rect->rect();
  const Rect pr = parent->rect();
  // Both corners are expressed in the parent's local space: the child's is its position plus its
  // rect origin, the parent's is its own rect origin. Position 10, child origin -30 and parent
  // origin -100 give 10 - 30 + 100 = 80.
  return {lp.x + r.x - pr.x, lp.y + r.y - pr.y};
}

// --- world measures ---

Engine::Vector3 RectTransformExtension::GetBottomLeftWorldCorner(const RectTransform* rect) {
  // The corners come clockwise from the bottom left: 0 bottom left, 1 top left, 2 top right, 3
  // bottom right. The other world measures rely on the same order.
  return Require(rect, "rect")->GetWorldCorners()[0];
}
Engine::Vector3 RectTransformExtension::GetTopLeftWorldCorner(const RectTransform* rect) {
  return Require(rect, "rect")->GetWorldCorners()[1];
}
Engine::Vector3 RectTransformExtension::GetTopRightWorldCorner(const RectTransform* rect) {
  return Require(rect, "rect")->GetWorldCorners()[2];
}
Engine::Vector3 RectTransformExtension::GetBottomRightWorldCorner(const RectTransform* rect) {
  return Require(rect, "rect")->GetWorldCorners()[3];
}

Engine::Vector2 RectTransformExtension::GetWorldSize(const RectTransform* rect) {
  const auto c = Require(rect, "rect")->GetWorldCorners();
  // Measured along the top and left edges, so the result includes scale, does not change with
  // rotation and is never negative.
  return {Vector3::Distance(c[1], c[2]), Vector3::Distance(c[1], c[0])};
}

Engine::Rect RectTransformExtension::GetWorldRect(const RectTransform* rect) {
  Require(rect, "transform");
  const Vector3 bl = rect->GetWorldCorners()[0];
  const Vector3 scale = rect->lossyScale();
  const Rect r = rect->rect();
  // The size is the local size times the world scale, not the distance between corners: 100 by 50
  // at scale 2 gives 200 by 100 at any rotation, and a negative scale gives a negative size.
  return Rect{bl.x, bl.y, scale.x * r.width, scale.y * r.height};
}

Engine::Vector3 RectTransformExtension::WorldCenter(const RectTransform* rect) {
  const auto c = Require(rect, "rect")->GetWorldCorners();
  Vector3 lo = c[0], hi = c[0];
  for (const auto& p : c) {
    lo = Vector3::Min(lo, p);
    hi = Vector3::Max(hi, p);
  }
  // Midpoint of the axis-aligned box around the four corners.
  return (lo + hi) * 0.5f;
}

Engine::Bounds RectTransformExtension::GetBounds(const RectTransform* rect) {
  const Vector2 size = GetWorldSize(rect);
  Bounds bounds = Bounds::FromCenterSize(WorldCenter(rect), {size.x, size.y, 0.0f});
  const auto c = rect->GetWorldCorners();
  // The box starts with no depth in z. Stretching it to 0.01 on both sides of the centre along the
  // rect's normal gives it thickness; a rect facing z becomes 0.02 deep.
  const Vector3 normal = Vector3::Cross(c[1] - c[0], c[2] - c[0]).normalized();
  bounds.Encapsulate(bounds.center + normal * 0.01f);
  bounds.Encapsulate(bounds.center - normal * 0.01f);
  return bounds;
}

bool RectTransformExtension::IsInsideBoundary(const RectTransform* rect, const Bounds& bounds) {
  // Overlap is enough: a rect that is only partly within the bounds also gives true.
  return bounds.Intersects(GetBounds(rect));
}

Engine::Vector2 RectTransformExtension::GetPixelFromWorldPoint(const RectTransform* rect, Vector3 worldPoint) {
  const auto c = Require(rect, "rect")->GetWorldCorners();
  const Vector3 down = c[0] - c[1];  // BL - TL
  const Vector3 left = c[1] - c[2];  // TL - TR
  // This vector and both edges point left or down, so the dot products are positive for points to
  // the right of or above the bottom-left corner.
  const Vector3 d = c[0] - worldPoint;
  // Signed fractions: negative for points left of or below the rect.
  const auto fraction = [&d](const Vector3& edge) {
    const float lengthSquared = edge.sqrMagnitude();
    // Dividing the dot product by the squared length gives the position along the edge as a
    // fraction. An edge of almost no length gives -1, which avoids a division by zero and reads as
    // outside below.
    return lengthSquared < Mathf::Epsilon ? -1.0f : Vector3::Dot(d, edge) / lengthSquared;
  };
  const float fx = fraction(left);
  const float fy = fraction(down);
  const Rect r = rect->rect();
  // Each axis is judged by itself, with -1 meaning outside. At width 200 a fraction of 0.25 gives
  // 50, while a point above the rect still gets its x and has only y set to -1.
  return {fx >= 0.0f && fx <= 1.0f ? r.width * fx : -1.0f, fy >= 0.0f && fy <= 1.0f ? r.height * fy : -1.0f};
}

// --- parent edges and insets ---

float RectTransformExtension::GetInsetFromParentLeftEdge(const RectTransform* child, Vector2 parentPivot,
                                                         const Rect& parentRect) {
  Require(child, "child");
  // Distance from the parent's left edge to the child's, negative when the child sticks out.
  // Parent width 200 with pivot x 0.5, child position -40 and xMin -30 give -40 + 100 - 30 = 30.
  return child->localPosition().x + parentPivot.x * parentRect.width + child->rect().xMin();
}

float RectTransformExtension::GetInsetFromParentRightEdge(const RectTransform* child, Vector2 parentPivot,
                                                          const Rect& parentRect) {
  Require(child, "child");
  // The mirror of the left inset. In the same example with xMax 30 the result is 100 - 30 + 40 =
  // 110, and 30 + 60 + 110 adds up to the parent's 200.
  return (1.0f - parentPivot.x) * parentRect.width - child->rect().xMax() - child->localPosition().x;
}

float RectTransformExtension::GetInsetFromParentTopEdge(const RectTransform* child, Vector2 parentPivot,
                                                        const Rect& parentRect) {
  Require(child, "child");
  return (1.0f - parentPivot.y) * parentRect.height - child->rect().yMax() - child->localPosition().y;
}

float RectTransformExtension::GetInsetFromParentBottomEdge(const RectTransform* child, Vector2 parentPivot,
                                                           const Rect& parentRect) {
  Require(child, "child");
  return child->localPosition().y + parentPivot.y * parentRect.height + child->rect().yMin();
}

float RectTransformExtension::GetInsetFromParentLeftEdge(const RectTransform* child, const RectTransform* parent) {
  Require(parent, "parent");
  return GetInsetFromParentLeftEdge(child, parent->pivot(), parent->rect());
}
float RectTransformExtension::GetInsetFromParentRightEdge(const RectTransform* child, const RectTransform* parent) {
  Require(parent, "parent");
  return GetInsetFromParentRightEdge(child, parent->pivot(), parent->rect());
}
float RectTransformExtension::GetInsetFromParentTopEdge(const RectTransform* child, const RectTransform* parent) {
  Require(parent, "parent");
  return GetInsetFromParentTopEdge(child, parent->pivot(), parent->rect());
}
float RectTransformExtension::GetInsetFromParentBottomEdge(const RectTransform* child, const RectTransform* parent) {
  Require(parent, "parent");
  return GetInsetFromParentBottomEdge(child, parent->pivot(), parent->rect());
}

float RectTransformExtension::GetInsetFromParentEdge(const RectTransform* child, const RectTransform* parent,
                                                     Edge edge) {
  // The index is checked before the call, so a bad edge throws ahead of any null check on child or
  // parent.
  return kInsetFromParentEdgeActions[EdgeIndex(edge)](child, parent);
}

void RectTransformExtension::SetInsetAndSizeFromParentEdgeWithCurrentAnchors(RectTransform* child, Edge edge,
                                                                            float inset, float size) {
  Require(child, "child");
  // These values must be read before the engine call below, which moves the anchors to the chosen
  // edge and changes the size.
  const Vector2 anchorMin = child->anchorMin();
  const Vector2 anchorMax = child->anchorMax();
  const Vector2 sizeDelta = child->sizeDelta();
  const Vector2 oldSize = child->rect().size();
  // Left and right give 0, top and bottom give 1. A bad edge throws here, while the child is still
  // unchanged.
  const int axis = EdgeIndex(edge) / 2;
  child->SetInsetAndSizeFromParentEdge(edge, inset, size);
  AfterSetInsetAndSizeFromParentEdgeWithCurrentAnchors_RestoreAnchorsIfNeeded(child, axis, sizeDelta, anchorMin,
                                                                              anchorMax, size - oldSize[axis]);
}

void RectTransformExtension::SetInsetAndSizeFromParentLeftEdgeWithCurrentAnchors(RectTransform* child, float inset,
                                                                                float size) {
  SetInsetAndSizeFromParentEdgeWithCurrentAnchors(child, Edge::Left, inset, size);
}
void RectTransformExtension::SetInsetAndSizeFromParentRightEdgeWithCurrentAnchors(RectTransform* child, float inset,
                                                                                 float size) {
  SetInsetAndSizeFromParentEdgeWithCurrentAnchors(child, Edge::Right, inset, size);
}
void RectTransformExtension::SetInsetAndSizeFromParentTopEdgeWithCurrentAnchors(RectTransform* child, float inset,
                                                                               float size) {
  SetInsetAndSizeFromParentEdgeWithCurrentAnchors(child, Edge::Top, inset, size);
}
void RectTransformExtension::SetInsetAndSizeFromParentBottomEdgeWithCurrentAnchors(RectTransform* child, float inset,
                                                                                  float size) {
  SetInsetAndSizeFromParentEdgeWithCurrentAnchors(child, Edge::Bottom, inset, size);
}

void RectTransformExtension::AfterSetInsetAndSizeFromParentEdgeWithCurrentAnchors_RestoreAnchorsIfNeeded(
    RectTransform* child, int axisIndex, Vector2 sizeDelta, Vector2 anchorMin, Vector2 anchorMax, float sizeChange) {
  Require(child, "child");
  // Taken after the engine has placed the child and before the anchors go back, because changing
  // anchors would otherwise move it.
  const Vector3 position = child->localPosition();
  bool restored = false;
  // Differences under about 0.00001 count as equal, so anchors that the engine call left alone are
  // not written again.
  if ((child->anchorMin() - anchorMin).sqrMagnitude() >= 1e-10f) {
    child->SetAnchorMin(anchorMin);
    restored = true;
  }
  if ((child->anchorMax() - anchorMax).sqrMagnitude() >= 1e-10f) {
    child->SetAnchorMax(anchorMax);
    restored = true;
  }
  // If the anchors already matched, the engine's placement and size stand as they are.
  if (!restored) return;
  if (axisIndex < 0 || axisIndex > 1) throw std::out_of_range("Index was outside the bounds of the array.");
  child->SetLocalPosition(position);
  // sizeDelta is the size minus the span of the anchors, so under the old anchors it grows by
  // exactly the size change: from 100 to 130, an old value of -20 becomes 10. The other axis gets
  // its old value back.
  sizeDelta[axisIndex] += sizeChange;
  child->SetSizeDelta(sizeDelta);
}

void RectTransformExtension::SetSizeFromParentEdgeWithCurrentAnchors(RectTransform* child, const RectTransform* parent,
                                                                    Edge edge, float newSize) {
  // Passing the current inset back holds the chosen edge in place, so the size change shows at the
  // opposite edge. The parent should be the child's actual parent, as the engine measures the
  // inset from that one.
  SetInsetAndSizeFromParentEdgeWithCurrentAnchors(child, edge, GetInsetFromParentEdge(child, parent, edge), newSize);
}

void RectTransformExtension::TryClampPositionToParentBoundary(RectTransform* rect) {
  Require(rect, "rect");
  const Engine::Canvas* outermost = nullptr;
  const Engine::SceneObject* self = rect->sceneObject();
  // The walk starts above the rect and goes on to the root, so the last canvas found is the
  // outermost; a canvas on the rect itself is not considered.
  for (const Engine::SceneObject* o = self != nullptr ? self->parent() : nullptr; o != nullptr; o = o->parent())
    if (const auto* canvas = o->GetComponent<Engine::Canvas>()) outermost = canvas;
  if (outermost == nullptr || outermost->rectTransform() == nullptr) return;
  const auto own = rect->GetWorldCorners();
  const auto bounds = outermost->rectTransform()->GetWorldCorners();
  Edge edge;
  // Only the vertical direction is tested, touching the border counts as crossing it, and the
  // bottom wins if both edges cross.
  if (own[0].y <= bounds[0].y) {
    edge = Edge::Bottom;
  } else if (own[1].y >= bounds[1].y) {
    edge = Edge::Top;
  } else {
    return;
  }
  // The current height is passed back, so the rect is moved without being resized.
  SetInsetAndSizeFromParentEdgeWithCurrentAnchors(rect, edge, 20.0f, rect->rect().height);
}

}  // namespace ZEL::Core::Extensions
