/*
 * Makes the grey material on the first call; callers share that one object.
 */
#include "platform/render/Material.h"

namespace Engine {

const std::shared_ptr<Material>& Material::Grey() {
  static const std::shared_ptr<Material> grey = std::make_shared<Material>("UIGrey", Color::white, 1.0f);
  return grey;
}

}  // namespace Engine
