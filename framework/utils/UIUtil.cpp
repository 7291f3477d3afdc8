/*
 * Geometry helpers for UI rectangles and text, without state of their own. One group converts
 * points between world, screen and canvas space, choosing the camera from the canvas's render
 * mode. A second fits rects to their anchors, or anchors to their rects, and grows a rect toward
 * one edge. The last reads a character's quad from a text's generated vertices and passes it
 * through a chain: raw quad, positions divided by the canvas scale, world positions, then centres.
 * Missing quads and failed canvas conversions travel up as nullopt, while required arguments that
 * are null throw std::invalid_argument.
 */
#include "framework/utils/UIUtil.h"

#include <stdexcept>
#include <string>

#include "framework/extensions/RectTransformExtension.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/text/Text.h"
#include "platform/ui/UIText.h"

namespace ZEL::Core::Utils {

using Engine::Mathf;
using Engine::RectTransformUtility;
using Extensions::RectTransformExtension;

namespace {

// Turns a required pointer into a reference, or throws with the parameter's name in the message.
// The null test is the engine's own IsNull rather than a plain comparison.
template <class T>
const T& Require(const T* value, const char* parameter) {
  if (Engine::IsNull(value))
    throw std::invalid_argument(std::string("Value cannot be null. (Parameter '") + parameter + "')");
  return *value;
}

// The camera a canvas's points are converted with.
const Engine::Camera* CanvasCamera(const Engine::Canvas* canvas, const Engine::Camera* camera) {
  // An overlay canvas is converted with no camera, so one passed in by the caller is dropped here.
  // Other render modes use the caller's camera as given, null included.
  return Require(canvas, "canvas").renderMode() == Engine::RenderMode::ScreenSpaceOverlay ? nullptr : camera;
}

}  // namespace

// Tests whether the rect would fit on the screen if its pivot were placed at mousePosition. The
// rect's present place doesn't matter, just its size on screen and its pivot. When it doesn't fit,
// offset is the shift that brings the overflowing edges back; both outcomes write offset.
bool UIUtil::IsInScreenRange(const RectTransform* rect, Vector2 mousePosition, Vector2& offset) {
  Require(rect, "rect");
  const Engine::SceneObject* o = rect->sceneObject();
  // A rect without a scene object or a parent canvas is still measured, with a null camera.
  const Engine::Canvas* canvas = o != nullptr ? o->GetComponentInParent<Engine::Canvas>(true) : nullptr;
  const Engine::Camera* camera = canvas != nullptr ? canvas->eventCamera() : nullptr;

  // The infinities let the first corner replace both bounds. The result is the axis-aligned box
  // around the four projected corners, so a rotated rect counts with its full extent.
  Vector2 lo = Vector2::positiveInfinity, hi = Vector2::negativeInfinity;
  for (const Vector3& corner : rect->GetWorldCorners()) {
    const Vector2 s = RectTransformUtility::WorldToScreenPoint(camera, corner);
    lo = Vector2::Min(lo, s);
    hi = Vector2::Max(hi, s);
  }
  const float width = hi.x - lo.x;
  const float height = hi.y - lo.y;
  const Vector2 pivot = rect->pivot();
  const float screenWidth = static_cast<float>(Engine::Screen::width());
  const float screenHeight = static_cast<float>(Engine::Screen::height());

  // The pivot splits the size around the mouse. Width 200 with pivot 0.5 and mouse x 50 gives left
  // -50 and right 150.
  const float left = mousePosition.x - width * pivot.x;
  const float right = mousePosition.x + width * (1.0f - pivot.x);
  const float top = mousePosition.y + height * (1.0f - pivot.y);
  const float bottom = mousePosition.y - height * pivot.y;
  if (left >= 0.0f && right <= screenWidth && bottom >= 0.0f && top <= screenHeight) {
    offset = Vector2::zero;
    return true;
  }
  // Positive values push right or up, negative ones left or down. On a 1920 wide screen, left -50
  // gives 50, and right 2000 gives -80. If both sides overflow, the right edge decides x and the
  // bottom edge decides y.
  offset.x = left < 0.0f ? -left : 0.0f;
  if (right > screenWidth) offset.x = screenWidth - right;
  if (bottom < 0.0f) {
    offset.y = -bottom;
  } else if (top > screenHeight) {
    offset.y = screenHeight - top;
  } else {
    offset.y = 0.0f;
  }
  return false;
}

Engine::Vector2 UIUtil::WorldToScreenPointForCanvas(const Engine::Canvas* canvas, const Engine::Camera* camera,
                                                    Vector3 worldPosition) {
  return RectTransformUtility::WorldToScreenPoint(CanvasCamera(canvas, camera), worldPosition);
}

// Goes through screen space in two steps. Both choose their camera by the same canvas rule, so the
// projection and the way back agree.
std::optional<Engine::Vector2> UIUtil::WorldToCanvasLocalPosition(const Engine::Canvas* canvas,
                                                                  const RectTransform* canvasRect,
                                                                  const Engine::Camera* camera,
                                                                  Vector3 worldPosition) {
  const Vector2 screen = WorldToScreenPointForCanvas(canvas, camera, worldPosition);
  return ScreenPointToLocalPointInCanvas(canvas, canvasRect, camera, screen);
}

// The point is expressed in canvasRect's local space; nullopt means the engine could not map it
// onto the rect's plane.
std::optional<Engine::Vector2> UIUtil::ScreenPointToLocalPointInCanvas(const Engine::Canvas* canvas,
                                                                       const RectTransform* canvasRect,
                                                                       const Engine::Camera* camera,
                                                                       Vector2 screenPoint) {
  Require(canvasRect, "canvasRect");
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(canvasRect, screenPoint, CanvasCamera(canvas, camera),
                                                                local))
    return std::nullopt;
  return local;
}

std::optional<Engine::Vector3> UIUtil::ScreenPointToWorldPointInCanvas(const Engine::Canvas* canvas,
                                                                       const RectTransform* canvasRect,
                                                                       const Engine::Camera* camera,
                                                                       Vector2 screenPoint) {
  Require(canvasRect, "canvasRect");
  Vector3 world;
  if (!RectTransformUtility::ScreenPointToWorldPointInRectangle(canvasRect, screenPoint, CanvasCamera(canvas, camera),
                                                                world))
    return std::nullopt;
  return world;
}

// Takes the camera as passed, without the render mode check of the canvas variants, so the caller
// has to choose the one that suits the canvas.
Engine::Vector2 UIUtil::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPosition,
                                                           const Engine::Camera* pressEventCamera) {
  Vector2 local;
  RectTransformUtility::ScreenPointToLocalPointInRectangle(&Require(rect, "rect"), screenPosition, pressEventCamera,
                                                           local);
  return local;
}

// Finds the world position of a size-normalised point on each rect and returns second minus first,
// with z dropped. Points at (10, 5) and (40, 25) give (30, 20). Both rects must be non-null.
Engine::Vector2 UIUtil::GetWorldVectorBetweenCustomLocalPivots(const RectTransform* firstRT,
                                                               Vector2 customPivotOnFirstRect01,
                                                               const RectTransform* secondRT,
                                                               Vector2 customPivotOnSecondRect01,
                                                               const Engine::Canvas* /*canvas*/,
                                                               const RectTransform* /*canvasRect*/) {
  const auto world = [](const RectTransform* rt, Vector2 normalized) {
    const Vector2 local = RectTransformExtension::ConvertPointNormalizedBySizeToLocalPoint(rt, normalized);
    return rt->TransformPoint(Vector3{local.x, local.y, 0.0f});
  };
  const Vector3 a = world(firstRT, customPivotOnFirstRect01);
  const Vector3 b = world(secondRT, customPivotOnSecondRect01);
  return {b.x - a.x, b.y - a.y};
}

// Moves the rect onto its anchors: with zero offsets its corners lie exactly on them. The cast
// yields null for a null or plain Transform, which is skipped silently, so mixed lists can be
// passed to the span overload.
void UIUtil::BringRectToAnchorsFor(Engine::Transform* transform) {
  auto* rt = dynamic_cast<RectTransform*>(transform);
  if (Engine::IsNull(rt)) return;
  rt->SetOffsetMin(Vector2::zero);
  rt->SetOffsetMax(Vector2::zero);
}

void UIUtil::BringRectToAnchorsFor(std::span<Engine::Transform* const> transforms) {
  for (Engine::Transform* t : transforms) BringRectToAnchorsFor(t);
}

// The reverse of BringRectToAnchorsFor: the anchors move to the rect's corners, so that zeroing
// the offsets afterwards leaves a rect inside its parent where it was.
void UIUtil::BringAnchorsToRectFor(Engine::Transform* transform) {
  auto* rt = dynamic_cast<RectTransform*>(transform);
  if (Engine::IsNull(rt)) return;
  if (const RectTransform* parent = rt->parentRectTransform(); parent == nullptr) {
    rt->SetAnchorMin(Vector2::zero);
    rt->SetAnchorMax(Vector2::one);
  } else {
    // Size and displacement are read before any anchor is set, because changing anchors can change
    // the rect they are measured from.
    const Vector2 parentSize = parent->rect().size();
    const Vector2 size = rt->rect().size();
    const Vector2 d = RectTransformExtension::GetBottomLeftCornerDisplacementFromParentBottomLeftCorner(rt);
    // Guards the divisions; with an empty parent the anchors stay and just the offsets are
    // cleared. In a 400x200 parent, a 100x50 rect displaced by (100, 50) gets anchors (0.25, 0.25)
    // to (0.5, 0.5). Clamping cuts a rect that sticks out back to the parent's edge.
    if (parentSize.x > 0.0f && parentSize.y > 0.0f) {
      rt->SetAnchorMin({Mathf::Clamp01(d.x / parentSize.x), Mathf::Clamp01(d.y / parentSize.y)});
      rt->SetAnchorMax({Mathf::Clamp01((d.x + size.x) / parentSize.x), Mathf::Clamp01((d.y + size.y) / parentSize.y)});
    }
  }
  rt->SetOffsetMin(Vector2::zero);
  rt->SetOffsetMax(Vector2::zero);
}

void UIUtil::BringAnchorsToRectFor(std::span<Engine::Transform* const> transforms) {
  for (Engine::Transform* t : transforms) BringAnchorsToRectFor(t);
}

// Resizes along the edge's axis, then shifts by half the amount. With a centred pivot and no
// rotation or scale, the opposite edge stays put: a span of -50..50 grown by 20 to the right
// becomes -60..60, then -50..70. A negative amount shrinks the rect.
void UIUtil::GrowSizeDirectionally(RectTransform* rect, RectTransform::Edge edge, float amount) {
  Require(rect, "rect");
  const int e = static_cast<int>(edge);
  // Rejects values cast from outside the enum before the rect is touched; the switch below has no
  // default case.
  if (e < 0 || e > 3) throw std::out_of_range("Index was outside the bounds of the array.");
  const bool horizontal = edge == RectTransform::Edge::Left || edge == RectTransform::Edge::Right;
  const auto axis = horizontal ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical;
  const Vector2 size = rect->rect().size();
  rect->SetSizeWithCurrentAnchors(axis, (horizontal ? size.x : size.y) + amount);
  // Read after the resize, so a position change made by the resize is kept.
  Vector3 p = rect->localPosition();
  switch (edge) {
    case RectTransform::Edge::Left:
      p.x -= amount / 2.0f;
      break;
    case RectTransform::Edge::Right:
      p.x += amount / 2.0f;
      break;
    case RectTransform::Edge::Top:
      p.y += amount / 2.0f;
      break;
    case RectTransform::Edge::Bottom:
      p.y -= amount / 2.0f;
      break;
  }
  rect->SetLocalPosition(p);
}

}  // namespace ZEL::Core::Utils

// ---- character quads of a text element ----

namespace ZEL::Core::Utils {

// Character n owns the four vertices from 4 * n on, and charIndex counts UTF-16 units, not bytes
// or whole code points. An index outside the text, or one the generator made no vertices for,
// gives nullopt.
std::optional<UIUtil::CharQuad> UIUtil::GetCharQuadVertsInObjectSpaceUnscaledByCanvas(Engine::Text* text,
                                                                                     int charIndex) {
  if (text == nullptr) throw std::invalid_argument("Value cannot be null. (Parameter 'text')");
  if (charIndex < 0 || static_cast<std::size_t>(charIndex) >= Engine::Utf16::Utf16Length(text->text())) return std::nullopt;
  const auto& verts = text->cachedTextGenerator().verts();
  const std::size_t first = 4 * static_cast<std::size_t>(charIndex);
  if (first >= verts.size()) return std::nullopt;
  CharQuad quad;
  for (std::size_t i = 0; i < 4; ++i) {
    // The clamp keeps an incomplete last quad in bounds by repeating the final vertex: with 6
    // vertices, index 1 reads 4, 5, 5, 5.
    const auto& v = verts[std::min(first + i, verts.size() - 1)];
    quad[i].position = v.position;
    quad[i].color = v.color;
    quad[i].uv0 = {v.uv0.x, v.uv0.y, 0, 0};
  }
  return quad;
}

void UIUtil::GetUITextCharQuadVertsPositionsInObjectSpaceScaledByCanvas(Engine::Text* text, int charIndex,
                                                                       std::optional<QuadPositions>& positions) {
  // Cleared first, so a failed lookup can't leave the quad of an earlier call.
  positions.reset();
  const auto quad = GetCharQuadVertsInObjectSpaceUnscaledByCanvas(text, charIndex);
  if (!quad) return;
  const Engine::Canvas* canvas = text->canvas();
  // A missing canvas or a scale factor that isn't positive counts as 1, which avoids dividing by
  // zero. With a factor of 2, (20, 10) becomes (10, 5).
  const float scale = canvas != nullptr && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
  QuadPositions out;
  for (std::size_t i = 0; i < 4; ++i) out[i] = (*quad)[i].position / scale;
  positions = out;
}

std::optional<UIUtil::QuadPositions> UIUtil::GetCharQuadVertsPositionsInObjectSpaceScaledByCanvas(Engine::Text* text,
                                                                                                  int charIndex) {
  std::optional<QuadPositions> positions;
  GetUITextCharQuadVertsPositionsInObjectSpaceScaledByCanvas(text, charIndex, positions);
  return positions;
}

std::optional<UIUtil::QuadPositions> UIUtil::GetCharQuadVertsPositionsInWorldSpaceScaledByCanvas(Engine::Text* text,
                                                                                                 int charIndex) {
  auto positions = GetCharQuadVertsPositionsInObjectSpaceScaledByCanvas(text, charIndex);
  if (!positions) return std::nullopt;
  // The canvas scale has to be divided out before this step, since the transform expects positions
  // in the text's object space. A null text has already thrown in the call above.
  for (auto& p : *positions) p = text->transform()->TransformPoint(p);
  return positions;
}

std::optional<Engine::Vector3> UIUtil::GetCharQuadCenterPositionInObjectSpaceScaledByCanvas(Engine::Text* text, int charIndex) {
  const auto p = GetCharQuadVertsPositionsInObjectSpaceScaledByCanvas(text, charIndex);
  if (!p) return std::nullopt;
  // The mean of the four corners, which doesn't depend on their order.
  return ((*p)[0] + (*p)[1] + (*p)[2] + (*p)[3]) * 0.25f;
}

std::optional<Engine::Vector3> UIUtil::GetCharQuadCenterPositionInWorldSpaceScaledByCanvas(Engine::Text* text, int charIndex) {
  const auto p = GetCharQuadVertsPositionsInWorldSpaceScaledByCanvas(text, charIndex);
  if (!p) return std::nullopt;
  return ((*p)[0] + (*p)[1] + (*p)[2] + (*p)[3]) * 0.25f;
}

std::optional<Engine::Vector3> UIUtil::GetCharQuadCenterLeftPositionInWorldSpaceScaledByCanvas(Engine::Text* text,
                                                                                      int charIndex) {
  const auto p = GetCharQuadVertsPositionsInWorldSpaceScaledByCanvas(text, charIndex);
  if (!p) return std::nullopt;
  // The midpoint of corners 0 and 3, so this relies on the generator's vertex order placing those
  // two on the left side.
  return ((*p)[0] + (*p)[3]) * 0.5f;
}

}  // namespace ZEL::Core::Utils
