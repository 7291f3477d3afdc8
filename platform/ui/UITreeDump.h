#pragma once
// A text dump of a UI tree, one line per object, depth first in sibling
// order, for tests and for checking what a screen shows:
//
//   UIRoot/Panel/Title [RectTransform, Text] rect=(-100, 280, 200, 40) text="标题" active=true
//   UIRoot/Panel/Icon [RectTransform, Image] rect=(-50, -50, 100, 100) sprite="Ty_Frame_1_1" active=false
//
// path     names from the dumped root down, joined by "/"
// [types]  the object's components in order, by class name without namespace
// rect     x, y, width, height of the object's rect in the dumped root's
//          local space (the bounds of its corners), for rect transforms
// text     the text of a Text element, with \ " and line breaks escaped
// sprite   the name of an Image's sprite, when it has one
// active   the object's own active flag (activeSelf)
// Numbers are written with at most two decimals, without trailing zeros.
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace Engine {

class Component;
class SceneObject;

struct UITreeDumpOptions {
  bool includeInactive = true;  // also dump inactive objects and their subtrees
  int maxDepth = -1;            // levels below the root to include; -1 all
};

struct UITreeDumpLine {
  std::string path;
  std::vector<std::string> types;
  std::optional<Rect> rect;
  std::optional<std::string> text;
  std::optional<std::string> sprite;
  bool active = true;

  std::string ToString() const;
};

class UITreeDump {
 public:
  UITreeDump() = delete;
  static std::vector<UITreeDumpLine> Collect(const SceneObject& root, const UITreeDumpOptions& options = {});
  // The lines joined, each ending in a line feed.
  static std::string Dump(const SceneObject& root, const UITreeDumpOptions& options = {});
  // The class name of a component as the dump writes it.
  static std::string TypeName(const Component& component);
};

}  // namespace Engine
