/*
 * Keeps a graphic's material in a component on its scene object, so graphics on one object share
 * it.
 */
#include "platform/ui/UIMaterial.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Graphic.h"

namespace Engine {

std::shared_ptr<Material> UIMaterial::Of(const Graphic* graphic) {
  const SceneObject* o = graphic != nullptr ? graphic->sceneObject() : nullptr;
  const UIMaterial* m = o != nullptr ? o->GetComponent<UIMaterial>() : nullptr;
  // A disabled component reads as no material, though it keeps the stored one.
  return m != nullptr && m->enabled() ? m->_material : nullptr;
}

void UIMaterial::Set(Graphic* graphic, std::shared_ptr<Material> material) {
  SceneObject* o = graphic != nullptr ? graphic->sceneObject() : nullptr;
  if (o == nullptr) return;
  UIMaterial* m = o->GetComponent<UIMaterial>();
  if (m == nullptr) {
    // Clearing a material that was never set adds no component.
    if (!material) return;
    m = o->AddComponent<UIMaterial>();
  }
  m->_material = std::move(material);
}

}  // namespace Engine
