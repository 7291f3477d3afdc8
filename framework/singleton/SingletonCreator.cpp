/*
 * Resolves a slash-separated path of scene object names to the object at its end, creating the
 * missing ones on request. The string overload splits the path, and the indexed overload walks the
 * segments, each found object becoming the root for the next.
 */
#include "framework/singleton/SingletonCreator.h"


namespace ZEL::Singleton {

namespace {
bool g_unitTestMode = false;
}

bool SingletonCreator::IsUnitTestMode() { return g_unitTestMode; }
void SingletonCreator::SetIsUnitTestMode(bool value) { g_unitTestMode = value; }

std::string SingletonCreator::NoPrivateConstructorMessage(const std::string& typeName) {
  return typeName + "中不存在私有的无参构造函数";
}

Engine::SceneObject* SingletonCreator::FindSceneObject(std::string_view path, bool build, bool dontDestroy) {
  if (path.empty()) return nullptr;
  std::vector<std::string> segments;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = path.find('/', start);
    // Empty segments are kept: "A//B" gives "A", "" and "B".
    segments.emplace_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return FindSceneObject(nullptr, segments, 0, build, dontDestroy);
}

Engine::SceneObject* SingletonCreator::FindSceneObject(Engine::SceneObject* root, const std::vector<std::string>& subPaths,
                                                       std::size_t index, bool build, bool dontDestroy) {
  for (; index < subPaths.size(); ++index) {
    const std::string& name = subPaths[index];
    // Segments hold no "/": Find looks up one name (anywhere in the loaded
    // scenes, or among the root's direct children).
    Engine::SceneObject* found = nullptr;
    if (root == nullptr) {
      found = Engine::SceneObject::Find(name);
    } else if (Engine::Transform* child = root->transform()->Find(name)) {
      found = child->sceneObject();
    }
    if (found == nullptr && build) {
      auto created = Engine::SceneObject::Create(name);
      if (root != nullptr) created->SetParent(root);
      // Only a newly created first segment is marked, as those made below it hang under it; one
      // that was found stays as it is. Unit-test mode skips the marking.
      if (index == 0 && dontDestroy && !IsUnitTestMode()) Engine::DontDestroyOnLoad(created.get());
      found = created.get();
    }
    if (found == nullptr) return nullptr;
    root = found;
  }
  // An index at or past the end skips the loop and gives the root back unchanged.
  return root;
}

}  // namespace ZEL::Singleton
