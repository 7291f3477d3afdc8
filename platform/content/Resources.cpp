/*
 * Keeps two maps from path to asset, one that the program fills and empties as it runs and one
 * with a fixed set of fonts, and answers lookups with a shared pointer or null. The two are
 * searched separately, so adding an asset under a font's name leaves the built-in lookup as it
 * was.
 */
#include "platform/content/Resources.h"

#include <map>

namespace Engine {

namespace {

// Built on the first call, so the map is ready even for code that runs during static
// initialisation.
std::map<std::string, std::shared_ptr<Object>>& Added() {
  static std::map<std::string, std::shared_ptr<Object>> added;
  return added;
}

const std::map<std::string, std::shared_ptr<Object>>& Builtin() {
  static const std::map<std::string, std::shared_ptr<Object>> builtin{
      {"Arial.ttf", std::make_shared<Font>("Arial")},
      {"LegacyRuntime.ttf", std::make_shared<Font>("LegacyRuntime")},
  };
  return builtin;
}

}  // namespace

void Resources::Add(const std::string& path, std::shared_ptr<Object> asset) { Added()[path] = std::move(asset); }

bool Resources::Remove(const std::string& path) { return Added().erase(path) > 0; }

std::vector<std::string> Resources::Paths() {
  std::vector<std::string> paths;
  for (const auto& [path, _] : Added()) paths.push_back(path);
  return paths;
}

std::shared_ptr<Object> Resources::Find(const std::string& path) {
  const auto it = Added().find(path);
  return it == Added().end() ? nullptr : it->second;
}

std::shared_ptr<Object> Resources::FindBuiltin(const std::string& name) {
  const auto it = Builtin().find(name);
  return it == Builtin().end() ? nullptr : it->second;
}

}  // namespace Engine
