/*
 * Walks down the tree one name at a time; the component overload starts the same walk from its
 * object.
 */
#include "platform/core/FindByPath.h"

namespace Engine {

SceneObject* FindByPath(const SceneObject* root, std::string_view path) {
  if (root == nullptr) return nullptr;
  const SceneObject* at = root;
  if (!path.empty()) {
    for (;;) {
      const auto slash = path.find('/');
      const std::string_view head = path.substr(0, slash);
      // For "a/" the first round finds a and leaves an empty rest, which ends here with none.
      if (head.empty()) return nullptr;
      const SceneObject* next = nullptr;
      for (const auto& child : at->children())
        if (child->name() == head) {
          next = child.get();
          break;
        }
      if (next == nullptr) return nullptr;
      at = next;
      if (slash == std::string_view::npos) break;
      path.remove_prefix(slash + 1);
    }
  }
  return const_cast<SceneObject*>(at);
}

SceneObject* FindByPath(const Component* root, std::string_view path) {
  return FindByPath(root != nullptr ? root->sceneObject() : nullptr, path);
}

}  // namespace Engine
