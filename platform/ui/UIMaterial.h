#pragma once
// The material the graphics of an object are drawn with: none is the
// default look, a desaturating one the grey look of a locked element (see
// render/Material.h). Screens set it through the graphic:
//
//   UIMaterial::Set(entryImage, locked ? Material::Grey() : nullptr);
//   auto grey = UIMaterial::Of(templateIcon);   // as the template has it
//
// Templates: "material": "Grey" or {"name": ..., "color": ..., "desaturation": ...}
// on any graphic.
#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace Engine {

class Graphic;

class UIMaterial : public ComponentOf<UIMaterial> {
 public:
  UIMaterial() = default;
  UIMaterial(const UIMaterial&) = default;

  const std::shared_ptr<Material>& material() const { return _material; }
  void SetMaterial(std::shared_ptr<Material> value) { _material = std::move(value); }

  // The material of the graphic's object; none for the default.
  static std::shared_ptr<Material> Of(const Graphic* graphic);
  // Sets it (none: the default again), adding the component when needed.
  static void Set(Graphic* graphic, std::shared_ptr<Material> material);

 private:
  std::shared_ptr<Material> _material;
};

}  // namespace Engine
