/*
 * Keeps the drawable state of a graphic and answers pointer hits on it. Changes only raise dirty
 * flags; the next call of mesh() fills a vertex helper, passes it through the object's enabled
 * mesh modifiers and stores the result. Canvas groups above the object take part in both the hit
 * test and the inherited alpha. The cross-fade tint is held apart from the colour and does not
 * dirty the mesh.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/Hierarchy.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/core/SceneObject.h"

namespace Engine {

void Graphic::SetColor(const Color& c) {
  if (_color == c) return;
  _color = c;
  SetVerticesDirty();
}

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

Canvas* Graphic::canvas() const {
  SceneObject* o = sceneObject();
  if (o == nullptr) return nullptr;
  const std::uint64_t now = Hierarchy::Version();
  // A search that found no canvas is remembered too, so it is not repeated until the hierarchy's
  // version moves.
  if (_canvas.version != now) {
    _canvas.canvas = o->GetComponentInParent<Canvas>(true);
    _canvas.version = now;
  }
  return _canvas.canvas;
}

void Graphic::SetAllDirty() {
  _verticesDirty = true;
  _layoutDirty = true;
  _materialDirty = true;
}

void Graphic::SetVerticesDirty() { _verticesDirty = true; }

const Mesh& Graphic::mesh() {
  if (_verticesDirty) Rebuild();
  return _mesh;
}

void Graphic::Rebuild() {
  // One helper for every rebuild: its buffers keep their room, so a rebuilt
  // mesh allocates nothing once they have grown. A rebuild inside another
  // (a modifier reading a graphic) takes a helper of its own.
  static VertexHelper shared;
  // Counts the rebuilds in progress. The guard object below lowers it on every way out, also when
  // a modifier throws, so the shared helper becomes available again.
  static int depth = 0;
  VertexHelper own;
  VertexHelper& vh = depth == 0 ? shared : own;
  struct Depth {
    Depth() { ++depth; }
    ~Depth() { --depth; }
  } const inside;
  vh.Clear();
  OnPopulateMesh(vh);
  if (SceneObject* o = sceneObject()) {
    for (const auto& component : o->components()) {
      // Modifiers run in component order, each working on what the one before it left.
      auto* m = dynamic_cast<IMeshModifier*>(component.get());
      if (m != nullptr && component->enabled()) m->ModifyMesh(vh);
    }
  }
  vh.FillMesh(_mesh);
  static std::uint64_t rebuilds = 0;
  // Counting up before the assignment makes the first value 1, which keeps 0 for a graphic never
  // rebuilt.
  _meshVersion = ++rebuilds;
  _verticesDirty = false;
  _layoutDirty = false;
  _materialDirty = false;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  const RectTransform* rt = rectTransform();
  if (rt == nullptr) return;
  const Rect r = rt->rect();
  const Color32 c = _color;
  // Bottom left, top left, top right, bottom right: with the indices below, both triangles run
  // clockwise.
  vh.AddVert({r.xMin(), r.yMin(), 0}, c, {0, 0, 0, 0});
  vh.AddVert({r.xMin(), r.yMax(), 0}, c, {0, 1, 0, 0});
  vh.AddVert({r.xMax(), r.yMax(), 0}, c, {1, 1, 0, 0});
  vh.AddVert({r.xMax(), r.yMin(), 0}, c, {1, 0, 0, 0});
  vh.AddTriangle(0, 1, 2);
  vh.AddTriangle(2, 3, 0);
}

bool Graphic::Raycast(Vector2 screenPoint, const Camera* eventCamera) const {
  if (!isActiveAndEnabled()) return false;
  const RectTransform* rt = rectTransform();
  if (rt == nullptr) return false;
  if (!CanvasGroup::EffectiveBlocksRaycasts(sceneObject())) return false;
  if (_raycastPadding == Vector4{}) return RectTransformUtility::RectangleContainsScreenPoint(rt, screenPoint, eventCamera);
  // The padding is in the rect's local units, so the point is brought there first. A left padding
  // of 10 on a rect from -50 to 50 accepts x from -40; negative padding widens the area.
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, screenPoint, eventCamera, local)) return false;
  const Rect r = rt->rect();
  return local.x >= r.xMin() + _raycastPadding.x && local.x <= r.xMax() - _raycastPadding.z &&
         local.y >= r.yMin() + _raycastPadding.y && local.y <= r.yMax() - _raycastPadding.w;
}

float Graphic::inheritedAlpha() const { return CanvasGroup::EffectiveAlpha(sceneObject()) * _rendererColor.a; }

bool Graphic::IsVisible() const { return isActiveAndEnabled() && inheritedAlpha() * _color.a > 0.0f; }

void Graphic::CrossFadeColor(const Color& target, float /*duration*/, bool /*ignoreTimeScale*/, bool useAlpha) {
  // Without useAlpha the tint keeps its earlier alpha, so a fade made with CrossFadeAlpha survives
  // a colour change.
  const float a = _rendererColor.a;
  _rendererColor = target;
  if (!useAlpha) _rendererColor.a = a;
}

void Graphic::CrossFadeAlpha(float alpha, float /*duration*/, bool /*ignoreTimeScale*/) { _rendererColor.a = alpha; }

}  // namespace Engine
