/*
 * Rebuilds a graphic's mesh as four shifted, tinted copies with the untouched original on top. The
 * setters only store a value and mark the vertices of the graphic on the same object dirty;
 * ModifyMesh then uses the stored values when the mesh is next built.
 */
#include "platform/ui/Outline.h"

#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/ui/VertexHelper.h"

namespace Engine {

void Outline::SetEffectColor(Color value) {
  _color = value;
  MarkDirty();
}

void Outline::SetEffectDistance(Vector2 value) {
  _distance = value;
  MarkDirty();
}

void Outline::SetUseGraphicAlpha(bool value) {
  _useGraphicAlpha = value;
  MarkDirty();
}

void Outline::MarkDirty() {
  if (sceneObject() == nullptr) return;
  if (auto* g = sceneObject()->GetComponent<Graphic>()) g->SetVerticesDirty();
}

void Outline::ModifyMesh(VertexHelper& vh) {
  if (vh.currentVertCount() == 0) return;
  Mesh original;
  vh.FillMesh(original);
  const std::vector<UIVertex>& verts = original.vertices;
  const std::vector<int>& indices = original.indices;
  const Color32 tint = _color;
  vh.Clear();
  const Vector2 offsets[4] = {{_distance.x, _distance.y},
                              {_distance.x, -_distance.y},
                              {-_distance.x, _distance.y},
                              {-_distance.x, -_distance.y}};
  const auto add = [&](Vector2 offset, bool copy) {
    // Source indices count from zero, so each layer is offset by the vertices already added: with
    // 4 source vertices the layers start at 0, 4, 8, 12 and 16.
    const int start = vh.currentVertCount();
    for (UIVertex v : verts) {
      if (copy) {
        v.position.x += offset.x;
        v.position.y += offset.y;
        Color32 c = tint;
        // Alpha 128 over alpha 128 gives 128 * 128 / 255 = 64.
        if (_useGraphicAlpha) c.a = static_cast<std::uint8_t>(static_cast<int>(c.a) * v.color.a / 255);
        v.color = c;
      }
      vh.AddVert(v);
    }
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
      vh.AddTriangle(start + indices[i], start + indices[i + 1], start + indices[i + 2]);
  };
  for (const Vector2& o : offsets) add(o, true);
  // Added last, so it draws over the copies.
  add({}, false);
}

}  // namespace Engine
