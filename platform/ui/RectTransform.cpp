/*
 * Keeps a UI rectangle's layout values and the transform's local position in step, in both
 * directions. Layout setters store a value and then apply the position, most of them through
 * Relayout, which also passes a changed rect on to the children and the listeners. A local
 * position written from elsewhere arrives in OnLocalChanged, which turns it back into an anchored
 * position. The _applying flag and the last applied x, y keep these two directions from feeding
 * each other.
 */
#include "platform/ui/RectTransform.h"

#include <exception>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace Engine {

namespace {
bool SameXY(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
}  // namespace

void RectTransform::SetAnchorMin(Vector2 value) {
  _anchorMin = value;
  Relayout();
}
void RectTransform::SetAnchorMax(Vector2 value) {
  _anchorMax = value;
  Relayout();
}
void RectTransform::SetPivot(Vector2 value) {
  _pivot = value;
  Relayout();
}
void RectTransform::SetAnchoredPosition(Vector2 value) {
  _anchoredPosition = value;
  ApplyLocalPosition();
}
Vector3 RectTransform::anchoredPosition3D() const {
  return {_anchoredPosition.x, _anchoredPosition.y, localPosition().z};
}
void RectTransform::SetAnchoredPosition3D(Vector3 value) {
  _anchoredPosition = {value.x, value.y};
  const Vector2 anchor = AnchorPoint();
  const Vector3 target{anchor.x + value.x, anchor.y + value.y, value.z};
  // While the flag is set OnLocalChanged returns at once, so this write is not read back as a new
  // anchored position.
  _applying = true;
  Transform::SetLocalPosition(target);
  _applying = false;
  _appliedXY = {target.x, target.y};
  _appliedValid = true;
}
void RectTransform::SetSizeDelta(Vector2 value) {
  _sizeDelta = value;
  Relayout();
}

Vector2 RectTransform::offsetMin() const { return _anchoredPosition - Vector2::Scale(_sizeDelta, _pivot); }
Vector2 RectTransform::offsetMax() const {
  return _anchoredPosition + Vector2::Scale(_sizeDelta, Vector2::one - _pivot);
}

// Size and position change together so that the opposite corner stays put. With pivot 0.5, size
// 100 and position 0, offsetMin is -50; setting it to -30 gives change 20, size 80 and position
// 10, so offsetMax is still 10 + 40 = 50.
void RectTransform::SetOffsetMin(Vector2 value) {
  const Vector2 change = value - offsetMin();
  _sizeDelta -= change;
  _anchoredPosition += Vector2::Scale(change, Vector2::one - _pivot);
  Relayout();
}

void RectTransform::SetOffsetMax(Vector2 value) {
  const Vector2 change = value - offsetMax();
  _sizeDelta += change;
  _anchoredPosition += Vector2::Scale(change, _pivot);
  Relayout();
}

Rect RectTransform::rect() const {
  const Vector2 size = Vector2::Scale(ParentSize(), _anchorMax - _anchorMin) + _sizeDelta;
  return Rect{-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
  const Rect r = rect();
  return {Vector3{r.xMin(), r.yMin(), 0.0f}, Vector3{r.xMin(), r.yMax(), 0.0f}, Vector3{r.xMax(), r.yMax(), 0.0f},
          Vector3{r.xMax(), r.yMin(), 0.0f}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  auto corners = GetLocalCorners();
  const Matrix4x4 m = localToWorldMatrix();
  for (auto& c : corners) c = m.MultiplyPoint3x4(c);
  return corners;
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  const int e = static_cast<int>(edge);
  // Checked before any field is written, so a bad edge leaves the layout as it was.
  if (e < 0 || e > 3) throw std::out_of_range("RectTransform edge must be Left, Right, Top or Bottom");
  const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  const bool farEdge = edge == Edge::Top || edge == Edge::Right;
  const float anchor = farEdge ? 1.0f : 0.0f;
  _anchorMin[axis] = anchor;
  _anchorMax[axis] = anchor;
  _sizeDelta[axis] = size;
  // For the right edge with inset 10, size 50 and pivot 0.5 this is -10 - 25 = -35: the rect then
  // spans -60 to -10 from the parent's right edge.
  _anchoredPosition[axis] = farEdge ? -inset - size * (1.0f - _pivot[axis]) : inset + size * _pivot[axis];
  Relayout();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int a = static_cast<int>(axis);
  if (a < 0 || a > 1) throw std::out_of_range("RectTransform axis must be Horizontal or Vertical");
  // The anchors' span already supplies part of the size: with a parent 400 wide and anchors 0.25
  // and 0.75, a size of 300 needs a delta of 300 - 200 = 100.
  _sizeDelta[a] = size - ParentSize()[a] * (_anchorMax[a] - _anchorMin[a]);
  Relayout();
}

RectTransform* RectTransform::parentRectTransform() const { return dynamic_cast<RectTransform*>(parent()); }

void RectTransform::ForceUpdateRectTransforms() {
  // Gets Relayout past its unchanged-rect check, so children and listeners are reached even when
  // the rect is the same.
  _laidOut = false;
  Relayout();
}

void RectTransform::CopyLocalFrom(const Transform& other) {
  if (const auto* r = dynamic_cast<const RectTransform*>(&other)) {
    _anchorMin = r->_anchorMin;
    _anchorMax = r->_anchorMax;
    _pivot = r->_pivot;
    _sizeDelta = r->_sizeDelta;
  }
  // Forgets the last x, y, so that a copied position equal to it is still converted. The anchors
  // and pivot were copied first because the conversion depends on them.
  _appliedValid = false;
  Transform::CopyLocalFrom(other);  // the anchored position follows from the local position
  _laidOut = false;
  Relayout();
}

void RectTransform::OnLocalChanged() {
  if (_applying) return;
  const Vector3 lp = localPosition();
  const Vector2 xy{lp.x, lp.y};
  if (_appliedValid && SameXY(xy, _appliedXY)) return;  // only rotation or scale changed
  _anchoredPosition = xy - AnchorPoint();
  _appliedXY = xy;
  _appliedValid = true;
}

void RectTransform::OnTransformParentChanged() { Relayout(); }

Vector2 RectTransform::ParentSize() const {
  const RectTransform* p = parentRectTransform();
  return p != nullptr ? p->rect().size() : Vector2::zero;
}

Vector2 RectTransform::AnchorPoint() const {
  const RectTransform* p = parentRectTransform();
  const Rect pr = p != nullptr ? p->rect() : Rect::zero;
  // The pivot picks a point between the anchors. In a parent spanning x -200 to 200, anchors 0.25
  // and 0.75 with pivot 0 give fraction 0.25, so x is -200 + 400 * 0.25 = -100.
  const Vector2 fraction = _anchorMin + Vector2::Scale(_anchorMax - _anchorMin, _pivot);
  return pr.position() + Vector2::Scale(pr.size(), fraction);
}

void RectTransform::ApplyLocalPosition() {
  const Vector2 xy = AnchorPoint() + _anchoredPosition;
  const Vector3 lp = localPosition();
  _appliedXY = xy;
  _appliedValid = true;
  if (lp.x == xy.x && lp.y == xy.y) return;
  _applying = true;
  Transform::SetLocalPosition(Vector3{xy.x, xy.y, lp.z});
  _applying = false;
}

// The position is applied before the rect is compared, because a parent's new size can move a
// child whose own rect stays the same. An unchanged rect ends the recursion here.
void RectTransform::Relayout() {
  ApplyLocalPosition();
  const Rect now = rect();
  if (_laidOut && now == _lastRect) return;
  _laidOut = true;
  // Stored before children and listeners run, so a listener that calls back into Relayout without
  // changing the rect stops at the check above.
  _lastRect = now;
  SceneObject* o = sceneObject();
  if (o == nullptr) return;
  const auto children = o->children();  // listeners may change the hierarchy
  for (const auto& child : children)
    if (auto* rt = dynamic_cast<RectTransform*>(child->transform())) rt->Relayout();
  NotifyDimensionsChanged();
}

void RectTransform::NotifyDimensionsChanged() {
  SceneObject* o = sceneObject();
  if (o == nullptr || !o->activeInHierarchy()) return;
  const auto components = o->components();
  for (const auto& c : components) {
    auto* listener = dynamic_cast<RectTransformDimensionsListener*>(c.get());
    if (listener == nullptr || !c->isActiveAndEnabled()) continue;
    // One listener's exception is logged and the remaining listeners are still told.
    try {
      listener->OnRectTransformDimensionsChange();
    } catch (const std::exception& e) {
      Debug::LogException(e, c.get());
    }
  }
}

}  // namespace Engine
