#pragma once
// An outline round the graphic on the same object (a text's glyphs, an
// image): four copies of its mesh, moved by effectDistance to each diagonal
// side and drawn in effectColor beneath it. With useGraphicAlpha the copies
// take the alpha of the vertices they copy, times the effect colour's.
// Disabled, it leaves the mesh alone.
//
// Templates: {"type": "Outline", "effectColor": "#9E6C2B", "effectDistance": [2, -2]}.
#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/ui/Graphic.h"

namespace Engine {

class Outline : public ComponentOf<Outline>, public IMeshModifier {
 public:
  Outline() = default;
  Outline(const Outline&) = default;

  Color effectColor() const { return _color; }
  void SetEffectColor(Color value);
  Vector2 effectDistance() const { return _distance; }
  void SetEffectDistance(Vector2 value);
  bool useGraphicAlpha() const { return _useGraphicAlpha; }
  void SetUseGraphicAlpha(bool value);

  void ModifyMesh(VertexHelper& vh) override;

 protected:
  void OnEnable() override { MarkDirty(); }
  void OnDisable() override { MarkDirty(); }

 private:
  void MarkDirty();

  Color _color{0.0f, 0.0f, 0.0f, 0.5f};
  Vector2 _distance{1.0f, -1.0f};
  bool _useGraphicAlpha = true;
};

}  // namespace Engine
