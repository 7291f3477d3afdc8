#pragma once
// View templates: JSON documents describing a tree of scene objects.
//
//   {
//     "name": "AlertView", "active": true, "layer": "UI", "tag": "Untagged",
//     "components": [ { "type": "RectTransform", "sizeDelta": [400, 300] },
//                     { "type": "Image", "color": "#000000B3" } ],
//     "children": [ { "name": "Title", ... } ]
//   }
//
// Only component types in the ComponentRegistry are built, and only their
// registered fields are set; any other key is refused with the object's path,
// and so is a tree nested deeper than Template::kMaxDepth objects.
// The result is a detached tree (an asset): clone it into a scene with
// Instantiate.
#include <memory>
#include <string>
#include <string_view>

#include "platform/content/ComponentRegistry.h"

namespace Engine {

class Template {
 public:
  // Scene objects nest at most this deep (the root is level 1): far more
  // than any screen needs, and a bound on the builder's recursion.
  static constexpr int kMaxDepth = 128;

  // Builds the tree; throws TemplateError naming the path of the fault
  // (and `source`, the file, when the text is not JSON).
  static std::shared_ptr<SceneObject> Parse(std::string_view json, const std::string& source = "the template");
  static std::shared_ptr<SceneObject> Build(const Json& document);
};

}  // namespace Engine
