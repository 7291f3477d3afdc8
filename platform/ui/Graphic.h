#pragma once
// The base of every drawn UI element. Headless: a graphic keeps the state a
// renderer would draw (its rect, colour, mesh and visibility), rebuilt on
// demand when marked dirty, so tests read it and a renderer can be added
// without touching the game.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VertexHelper.h"

namespace Engine {

class Canvas;
class Camera;

// Edits a graphic's mesh after the graphic has filled it.
class IMeshModifier {
 public:
  virtual ~IMeshModifier() = default;
  virtual void ModifyMesh(VertexHelper& vh) = 0;
};

class Graphic : public Component, public RectTransformDimensionsListener {
 public:
  Color color() const { return _color; }
  void SetColor(const Color& c);
  bool raycastTarget() const { return _raycastTarget; }
  void SetRaycastTarget(bool v) { _raycastTarget = v; }
  // Left, bottom, right, top; positive values shrink the hit area.
  Vector4 raycastPadding() const { return _raycastPadding; }
  void SetRaycastPadding(const Vector4& p) { _raycastPadding = p; }

  RectTransform* rectTransform() const;
  // The nearest canvas at or above the object (found again only once the
  // scene's shape has changed, see Hierarchy.h).
  Canvas* canvas() const;

  void SetAllDirty();
  void SetVerticesDirty();
  void SetLayoutDirty() { _layoutDirty = true; }
  void SetMaterialDirty() { _materialDirty = true; }
  bool verticesDirty() const { return _verticesDirty; }
  bool layoutDirty() const { return _layoutDirty; }

  // The mesh a renderer would draw, rebuilt first when dirty.
  const Mesh& mesh();
  void Rebuild();
  // Changes with every rebuild, and no two rebuilds of any graphics share
  // one: equal values mean the same mesh (a clone's copy keeps its
  // original's value with the same contents). 0 before the first rebuild.
  std::uint64_t meshVersion() const { return _meshVersion; }

  // True when the screen point hits this graphic for the purpose of events:
  // inside its (padded) rect and not filtered out by a canvas group that
  // blocks no raycasts.
  virtual bool Raycast(Vector2 screenPoint, const Camera* eventCamera) const;
  // Alpha after every canvas group above (respecting ignoreParentGroups).
  float inheritedAlpha() const;
  // Drawn at all: active, enabled, some alpha.
  bool IsVisible() const;

  // Tints the colour over time (unscaled when ignoreTimeScale): the final
  // colour is applied at once for the headless renderer, the target kept.
  void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha);
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
  Color canvasRendererColor() const { return _rendererColor; }

  void OnRectTransformDimensionsChange() override { SetVerticesDirty(); }

 protected:
  Graphic() = default;
  Graphic(const Graphic&) = default;
  // Fills the mesh; the default is one quad over the rect in the colour.
  virtual void OnPopulateMesh(VertexHelper& vh);
  void OnEnable() override { SetAllDirty(); }

 private:
  Color _color = Color::white;
  Color _rendererColor = Color::white;  // the cross-fade tint
  bool _raycastTarget = true;
  Vector4 _raycastPadding{};
  bool _verticesDirty = true;
  bool _layoutDirty = true;
  bool _materialDirty = true;
  Mesh _mesh;
  std::uint64_t _meshVersion = 0;
  // The canvas found, with the hierarchy's version it was found at; a copy
  // (a clone elsewhere in the tree) looks again.
  struct CanvasLookup {
    Canvas* canvas = nullptr;
    std::uint64_t version = 0;
    CanvasLookup() = default;
    CanvasLookup(const CanvasLookup&) {}
    CanvasLookup& operator=(const CanvasLookup&) {
      version = 0;
      return *this;
    }
  };
  mutable CanvasLookup _canvas;
};

}  // namespace Engine
