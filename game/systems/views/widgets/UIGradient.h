#pragma once
// A two-colour gradient over the graphic on the same object: the top edge
// of its mesh takes Color1, the bottom edge Color2, blended in between and
// multiplied into the vertex colours. Disabled, it leaves the mesh alone.
//
//   gradient->SetColors(ColorExtension::ToColor("#4f0303"), ColorExtension::ToColor("#b85151"));
//
// Templates: {"type": "UIGradient", "color1": "#282f50", "color2": "#505d6d"}.
#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/ui/Graphic.h"

namespace App::Runtime::View {

class UIGradient : public Engine::ComponentOf<UIGradient>, public Engine::IMeshModifier {
 public:
  UIGradient() = default;
  UIGradient(const UIGradient&) = default;

  Engine::Color Color1() const { return _color1; }
  Engine::Color Color2() const { return _color2; }
  // Sets both colours and marks the graphic's mesh for rebuilding.
  void SetColors(Engine::Color top, Engine::Color bottom);
  void SetColor1(Engine::Color c) { SetColors(c, _color2); }
  void SetColor2(Engine::Color c) { SetColors(_color1, c); }

  void ModifyMesh(Engine::VertexHelper& vh) override;

  // The component for templates.
  static void Register();

 protected:
  void OnEnable() override { MarkDirty(); }
  void OnDisable() override { MarkDirty(); }

 private:
  void MarkDirty();

  Engine::Color _color1{1, 1, 1, 1};
  Engine::Color _color2{1, 1, 1, 1};
};

}  // namespace App::Runtime::View
