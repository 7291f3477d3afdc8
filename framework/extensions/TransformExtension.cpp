/*
 * Reads and edits a transform hierarchy: finds, adds, resets, switches and destroys children, and
 * walks up to ancestors or down to descendants. The downward walks and bulk edits go through
 * GetChildren, which copies the child pointers before anything is done to them. Null handling
 * differs: FirstChild, LastChild and IsAncestorOf throw, ActiveChilds and GetNumberOfAncestors
 * accept null, and the rest use the pointer unchecked.
 */
#include "framework/extensions/TransformExtension.h"

#include "framework/extensions/ArgumentErrors.h"

#include "platform/core/Application.h"

namespace ZEL::Core::Extensions {

namespace {
void RequireNotNull(const Engine::Object* o, const char* parameter) {
  if (Engine::IsNull(o)) throw ArgumentNullError(parameter);
}
}  // namespace

Engine::Transform* TransformExtension::FirstChild(const Engine::Transform* transform) {
  RequireNotNull(transform, "transform");
  return transform->childCount() == 0 ? nullptr : transform->GetChild(0);
}

Engine::Transform* TransformExtension::LastChild(const Engine::Transform* transform) {
  RequireNotNull(transform, "transform");
  const int n = transform->childCount();
  return n == 0 ? nullptr : transform->GetChild(n - 1);
}

// Switches direct children only; a null transform is silently ignored.
void TransformExtension::ActiveChilds(const Engine::Transform* transform, bool isActive) {
  if (Engine::IsNull(transform)) return;
  for (Engine::Transform* child : GetChildren(transform)) child->sceneObject()->SetActive(isActive);
}

void TransformExtension::ResetTRS(Engine::Transform* transform) {
  transform->SetLocalPosition({0, 0, 0});
  transform->SetLocalRotation(Engine::Quaternion::identity);
  transform->SetLocalScale({1, 1, 1});
}

void TransformExtension::ResetTRS(Engine::Transform* transform, Engine::Transform* parent) {
  // The parent is set before the reset because the reset writes local values, which count relative
  // to the new parent.
  transform->SetParent(parent, true);
  ResetTRS(transform);
}

void TransformExtension::ResetTRS(Engine::Transform* transform, Engine::Transform* parent, bool active) {
  ResetTRS(transform, parent);
  transform->sceneObject()->SetActive(active);
}

Engine::Transform* TransformExtension::AddChild(Engine::Transform* transform, std::string name) {
  auto child = Engine::SceneObject::Create(std::move(name));
  child->transform()->SetParent(transform, true);
  ResetTRS(child->transform());
  return child->transform();
}

Engine::Transform* TransformExtension::AddChild(Engine::Transform* transform, const Engine::SceneObject& templateObject,
                                                std::string name) {
  // Unlike the overload that takes only a name, this one does not reset the clone's position,
  // rotation or scale.
  auto clone = Engine::Instantiate(templateObject, transform, false);
  clone->SetName(std::move(name));
  return clone->transform();
}

void TransformExtension::DestroyAllChildren(const Engine::Transform* transform) {
  const bool playing = Engine::Application::isPlaying();
  // The loop runs over a copied list, so a child leaving the transform midway cannot shift the
  // indexes and make a sibling be skipped.
  for (Engine::Transform* child : GetChildren(transform)) {
    if (playing) {
      Engine::Object::Destroy(child->sceneObject());
    } else {
      Engine::Object::DestroyImmediate(child->sceneObject());
    }
  }
}

std::string TransformExtension::WholePath(const Engine::Transform* transform) {
  return transform->sceneObject()->GetPath();
}

std::vector<Engine::Transform*> TransformExtension::GetChildren(const Engine::Transform* transform) {
  std::vector<Engine::Transform*> out;
  const int n = transform->childCount();
  out.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) out.push_back(transform->GetChild(i));
  return out;
}

std::vector<Engine::Transform*> TransformExtension::GetChildrenExcept(const Engine::Transform* transform,
                                                                      const Predicate& except) {
  std::vector<Engine::Transform*> out;
  // An empty predicate excludes nothing, which is how GetDescendants gets the full list.
  for (Engine::Transform* child : GetChildren(transform))
    if (!except || !except(child)) out.push_back(child);
  return out;
}

std::vector<Engine::Transform*> TransformExtension::GetDescendants(const Engine::Transform* transform) {
  return GetDescendantsExcept(transform, nullptr);
}

// Lists the kept children first, then the whole subtree of each in turn: with A1 under A and B1
// under B the result is A, B, A1, B1. An excluded child takes its entire subtree with it, since
// the recursion never enters it.
std::vector<Engine::Transform*> TransformExtension::GetDescendantsExcept(const Engine::Transform* transform,
                                                                         const Predicate& except) {
  std::vector<Engine::Transform*> out = GetChildrenExcept(transform, except);
  // The count is fixed before out grows; otherwise the appended descendants would be walked again
  // and their subtrees added twice. Indexing also stays valid when insert reallocates.
  const std::size_t children = out.size();
  for (std::size_t i = 0; i < children; ++i) {
    auto below = GetDescendantsExcept(out[i], except);
    out.insert(out.end(), below.begin(), below.end());
  }
  return out;
}

// The walk starts at other itself, so a transform counts as its own ancestor.
bool TransformExtension::IsAncestorOf(const Engine::Transform* transform, const Engine::Transform* other) {
  RequireNotNull(transform, "self");
  RequireNotNull(other, "other");
  for (const Engine::Transform* t = other; t != nullptr; t = t->parent())
    if (t == transform) return true;
  return false;
}

void TransformExtension::GetDescendantsAndRelativePaths(const Engine::Transform* transform,
                                                        std::unordered_map<Engine::Transform*, std::string>& paths) {
  GetDescendantsAndRelativePaths(transform, "", paths);
}

// Each path starts with "/" and leaves out the starting transform's name: child A with child B
// gives "/A" and "/A/B". Keys are transforms, so siblings with equal names keep separate entries.
// The map is not cleared, so earlier entries for other transforms remain.
void TransformExtension::GetDescendantsAndRelativePaths(const Engine::Transform* transform, const std::string& currentPath,
                                                        std::unordered_map<Engine::Transform*, std::string>& paths) {
  for (Engine::Transform* child : GetChildren(transform)) {
    std::string path = currentPath + "/" + child->sceneObject()->name();
    paths[child] = path;
    GetDescendantsAndRelativePaths(child, path, paths);
  }
}

// The transform itself is counted: a root gives 1, its child 2, and null 0.
int TransformExtension::GetNumberOfAncestors(const Engine::Transform* transform) {
  int n = 0;
  if (Engine::IsNull(transform)) return 0;
  for (const Engine::Transform* t = transform; t != nullptr; t = t->parent()) ++n;
  return n;
}

}  // namespace ZEL::Core::Extensions
