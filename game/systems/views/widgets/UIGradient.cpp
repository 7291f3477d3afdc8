/*
 * Tints a graphic's mesh with a vertical blend of two colours. Setting a colour, enabling or
 * disabling marks the graphic's vertices dirty, and ModifyMesh then recolours the vertices of the
 * mesh it is given.
 */
#include "game/systems/views/widgets/UIGradient.h"

#include <algorithm>

#include "platform/content/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/VertexHelper.h"

namespace App::Runtime::View {

void UIGradient::SetColors(Engine::Color top, Engine::Color bottom) {
  _color1 = top;
  _color2 = bottom;
  MarkDirty();
}

void UIGradient::MarkDirty() {
  if (sceneObject() == nullptr) return;
  if (auto* g = sceneObject()->GetComponent<Engine::Graphic>()) g->SetVerticesDirty();
}

// The first pass finds the lowest and highest y, the second colours each vertex by its place
// between them. With y from -50 to 50, a vertex at 25 gets t = 0.75, three quarters _color1 and
// one quarter _color2.
void UIGradient::ModifyMesh(Engine::VertexHelper& vh) {
  const int count = vh.currentVertCount();
  // Vertex 0 is read next to seed the bounds, so an empty mesh has to leave here.
  if (count == 0) return;
  Engine::UIVertex v;
  vh.PopulateUIVertex(v, 0);
  float bottom = v.position.y;
  float top = v.position.y;
  for (int i = 1; i < count; ++i) {
    vh.PopulateUIVertex(v, i);
    bottom = std::min(bottom, v.position.y);
    top = std::max(top, v.position.y);
  }
  const float height = top - bottom;
  for (int i = 0; i < count; ++i) {
    vh.PopulateUIVertex(v, i);
    // A mesh without height would divide by zero; it takes _color1 throughout.
    const float t = height > 0.0f ? (v.position.y - bottom) / height : 1.0f;
    const Engine::Color blend = Engine::Color::Lerp(_color2, _color1, t);
    const Engine::Color base = v.color;
    // Multiplying keeps the graphic's own tint and alpha in the result; a white vertex takes the
    // blend unchanged.
    v.color = base * blend;
    vh.SetUIVertex(v, i);
  }
}

void UIGradient::Register() {
  Engine::ComponentRegistry::Define<UIGradient>("UIGradient")
      .Field("color1", &UIGradient::SetColor1)
      .Field("color2", &UIGradient::SetColor2);
}

}  // namespace App::Runtime::View
