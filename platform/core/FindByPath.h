#pragma once
// The one look-up of an element by its path below an object. Screens and
// their cells declare their elements as references instead
// (framework/ui/README.md); this serves what has no declaration to give: a
// row made in code, an element that content names by its path.
#include <string_view>
#include <type_traits>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace Engine {

// The object at `path` below `root`: the names of children one after the
// other, split by '/' ("Content/Item/Icon"), taking the first child of that
// name at each step; inactive objects are found too. An empty path is
// `root` itself. None when `root` is none or a part of the path is missing,
// an empty part included ("a//b", "a/", "/a").
SceneObject* FindByPath(const SceneObject* root, std::string_view path);
// The same below a component's object (a transform, a controller).
SceneObject* FindByPath(const Component* root, std::string_view path);

// The component C on the object at `path` (the object itself for
// SceneObject); none when the object or its component is missing.
template <class C>
C* FindByPath(const SceneObject* root, std::string_view path) {
  SceneObject* found = FindByPath(root, path);
  if (found == nullptr) return nullptr;
  if constexpr (std::is_same_v<C, SceneObject>) {
    return found;
  } else {
    return found->GetComponent<C>();
  }
}
template <class C>
C* FindByPath(const Component* root, std::string_view path) {
  return FindByPath<C>(root != nullptr ? root->sceneObject() : nullptr, path);
}

}  // namespace Engine
