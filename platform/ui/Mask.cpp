/*
 * Decides whether a screen point passes the masks above an object and whether an element lies
 * wholly outside one of them. Both walks climb the parent chain and stop at the first mask that
 * rejects. Point tests run in each filter's own rect, while clipping compares world x and y
 * bounds.
 */
#include "platform/ui/Mask.h"

#include <algorithm>
#include <limits>

#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/core/SceneObject.h"

namespace Engine {

namespace {

// The bounds of a local rect of `rt` in world x and y.
Rect WorldBounds(const RectTransform* rt, const Rect& local) {
  // All four corners are needed because the matrix may rotate: a 2 by 2 square centred on the
  // origin and turned 45 degrees about z spans about -1.41 to 1.41.
  const Matrix4x4 m = rt->localToWorldMatrix();
  const Vector3 corners[4] = {{local.xMin(), local.yMin(), 0}, {local.xMin(), local.yMax(), 0},
                              {local.xMax(), local.yMax(), 0}, {local.xMax(), local.yMin(), 0}};
  float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
  for (const auto& c : corners) {
    const Vector3 w = m.MultiplyPoint3x4(c);
    x0 = std::min(x0, w.x), y0 = std::min(y0, w.y), x1 = std::max(x1, w.x), y1 = std::max(y1, w.y);
  }
  return Rect::MinMaxRect(x0, y0, x1, y1);
}

}  // namespace

Graphic* Mask::graphic() const {
  SceneObject* o = sceneObject();
  return o != nullptr ? o->GetComponent<Graphic>() : nullptr;
}

// Clipping needs a graphic, but the raycast test below does not: a mask without one still limits
// raycasts.
bool Mask::MaskEnabled() const { return isActiveAndEnabled() && graphic() != nullptr; }

RectTransform* Mask::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

bool Mask::IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const {
  if (!isActiveAndEnabled()) return true;
  const RectTransform* rt = rectTransform();
  return rt == nullptr || RectTransformUtility::RectangleContainsScreenPoint(rt, screenPoint, eventCamera);
}

RectTransform* RectMask2D::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

Rect RectMask2D::clipRect() const {
  const RectTransform* rt = rectTransform();
  if (rt == nullptr) return {};
  const Rect r = rt->rect();
  // Padding insets left, bottom, right and top in the order x, y, z, w: a width of 0 to 100 with x
  // 10 and z 20 leaves 10 to 80. Negative values widen the rect.
  return Rect::MinMaxRect(r.xMin() + _padding.x, r.yMin() + _padding.y, r.xMax() - _padding.z, r.yMax() - _padding.w);
}

bool RectMask2D::IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const {
  if (!isActiveAndEnabled()) return true;
  const RectTransform* rt = rectTransform();
  if (rt == nullptr) return true;
  Vector2 local;
  // A point that cannot be mapped into the rect's plane counts as outside.
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, screenPoint, eventCamera, local)) return false;
  const Rect c = clipRect();
  return local.x >= c.xMin() && local.x <= c.xMax() && local.y >= c.yMin() && local.y <= c.yMax();
}

// Starts at the object itself, so its own filters count too; a null object passes.
bool MaskUtility::IsRaycastLocationValid(const SceneObject* object, Vector2 screenPoint, const Camera* eventCamera) {
  for (const SceneObject* o = object; o != nullptr; o = o->parent()) {
    for (const auto& c : o->components()) {
      auto* filter = dynamic_cast<const ICanvasRaycastFilter*>(c.get());
      if (filter != nullptr && c->isActiveAndEnabled() && !filter->IsRaycastLocationValid(screenPoint, eventCamera))
        return false;
    }
  }
  return true;
}

// Starts at the parent, so an element's own mask never clips it. Each mask is tested separately
// and by bounds, so false does not prove that something is visible.
bool MaskUtility::IsClippedOut(const RectTransform* element) {
  if (element == nullptr || element->sceneObject() == nullptr) return false;
  const Rect mine = WorldBounds(element, element->rect());
  for (const SceneObject* o = element->sceneObject()->parent(); o != nullptr; o = o->parent()) {
    const auto* rt = dynamic_cast<const RectTransform*>(o->transform());
    if (rt == nullptr) continue;
    if (const auto* m = o->GetComponent<RectMask2D>(); m != nullptr && m->isActiveAndEnabled()) {
      if (!mine.Overlaps(WorldBounds(rt, m->clipRect()))) return true;
    }
    if (const auto* m = o->GetComponent<Mask>(); m != nullptr && m->MaskEnabled()) {
      if (!mine.Overlaps(WorldBounds(rt, rt->rect()))) return true;
    }
  }
  return false;
}

bool MaskUtility::IsHiddenMaskGraphic(const Graphic* graphic) {
  if (graphic == nullptr || graphic->sceneObject() == nullptr) return false;
  const auto* m = graphic->sceneObject()->GetComponent<Mask>();
  return m != nullptr && m->isActiveAndEnabled() && !m->showMaskGraphic();
}

}  // namespace Engine
