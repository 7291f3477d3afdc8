// The layer-name table.
#include <string>

#include "platform/core/SceneObject.h"

namespace Engine {

namespace {
// Returns a reference into the table so SetLayerName can write through it. The index is not
// checked here; callers keep it within 0 to 31.
std::string& LayerName(int layer) {
  static std::string names[32] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
  return names[layer];
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unset slots hold empty names, so an empty search would otherwise match one. With duplicate
  // names the lowest layer wins.
  if (name.empty()) return -1;
  for (int i = 0; i < 32; ++i)
    if (LayerName(i) == name) return i;
  return -1;
}
std::string LayerMask::LayerToName(int layer) { return layer < 0 || layer >= 32 ? "" : LayerName(layer); }
void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer >= 0 && layer < 32) LayerName(layer) = std::move(name);
}

}  // namespace Engine
