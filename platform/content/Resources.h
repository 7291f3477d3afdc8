#pragma once
// Built-in resources: assets that ship inside the program and load at once,
// by their path, without the content catalogue and without waiting a frame.
//
// The program adds its built-in assets at start-up (Add); a path names one
// asset. The engine's own resources (GetBuiltinResource) are the fonts
// "Arial.ttf" and "LegacyRuntime.ttf", which measure with the default
// metric (the standard one unless a window backend installed its font).
// Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "platform/content/Assets.h"
#include "platform/text/Font.h"

namespace Engine {

class Resources {
 public:
  Resources() = delete;

  // Adds or replaces the asset under `path`.
  static void Add(const std::string& path, std::shared_ptr<Object> asset);
  // Forgets the asset under `path`; false when there was none.
  static bool Remove(const std::string& path);
  static std::vector<std::string> Paths();

  // The asset under `path` when it is a T, else none.
  template <class T>
  static std::shared_ptr<T> Load(const std::string& path) {
    return std::dynamic_pointer_cast<T>(Find(path));
  }
  // One of the engine's own resources by name when it is a T, else none.
  template <class T>
  static std::shared_ptr<T> GetBuiltinResource(const std::string& name) {
    return std::dynamic_pointer_cast<T>(FindBuiltin(name));
  }

 private:
  static std::shared_ptr<Object> Find(const std::string& path);
  static std::shared_ptr<Object> FindBuiltin(const std::string& name);
};

}  // namespace Engine
