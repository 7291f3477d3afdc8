#pragma once
// Operations on a transform: first and last child, switching children,
// resetting the local placement, adding and destroying children, paths,
// components found by a child path, children and descendants, ancestry.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace ZEL::Core::Extensions {

class TransformExtension {
 public:
  using Predicate = std::function<bool(Engine::Transform*)>;

  // Child 0 / the last child, or none without children. A missing transform
  // is an argument error.
  static Engine::Transform* FirstChild(const Engine::Transform* transform);
  static Engine::Transform* LastChild(const Engine::Transform* transform);
  // Sets the active flag of every direct child's object.
  static void ActiveChilds(const Engine::Transform* transform, bool isActive);

  // Local position zero, identity rotation, unit scale.
  static void ResetTRS(Engine::Transform* transform);
  // Moves under `parent` keeping the world placement, then resets.
  static void ResetTRS(Engine::Transform* transform, Engine::Transform* parent);
  static void ResetTRS(Engine::Transform* transform, Engine::Transform* parent, bool active);

  // A new empty child of that name, reset; returns its transform.
  static Engine::Transform* AddChild(Engine::Transform* transform, std::string name);
  // A clone of the template as a child (its local placement copied from the
  // template), renamed; returns its transform.
  static Engine::Transform* AddChild(Engine::Transform* transform, const Engine::SceneObject& templateObject,
                                     std::string name);
  // Destroys every child's object: at the end of the frame while the
  // application is playing, otherwise at once.
  static void DestroyAllChildren(const Engine::Transform* transform);

  // "Root/Panel/Button".
  static std::string WholePath(const Engine::Transform* transform);

  // The T of the descendant at a "/"-separated path (none when there is no
  // such descendant or it has no T). With no path (nullptr): the T of the
  // first direct child that has one.
  template <class T>
  static bool GetComponentAtPath(const Engine::Transform* transform, std::string_view path, T*& result) {
    result = nullptr;
    if (Engine::Transform* t = transform->Find(path)) result = t->sceneObject()->GetComponent<T>();
    return result != nullptr;
  }
  template <class T>
  static bool GetComponentAtPath(const Engine::Transform* transform, std::nullptr_t, T*& result) {
    result = nullptr;
    for (int i = 0; i < transform->childCount() && result == nullptr; ++i)
      result = transform->GetChild(i)->sceneObject()->GetComponent<T>();
    return result != nullptr;
  }
  template <class T>
  static T* GetComponentAtPath(const Engine::Transform* transform, std::string_view path) {
    T* result = nullptr;
    GetComponentAtPath<T>(transform, path, result);
    return result;
  }
  template <class T>
  static T* GetComponentAtPath(const Engine::Transform* transform, std::nullptr_t) {
    T* result = nullptr;
    GetComponentAtPath<T>(transform, nullptr, result);
    return result;
  }

  // Direct children in sibling order.
  static std::vector<Engine::Transform*> GetChildren(const Engine::Transform* transform);
  // The same, leaving out those for which `except` is true (none left out
  // without a predicate).
  static std::vector<Engine::Transform*> GetChildrenExcept(const Engine::Transform* transform, const Predicate& except);
  // For each direct child in order, its T when present.
  template <class T>
  static std::vector<T*> GetComponentsInDirectChildren(const Engine::Transform* transform) {
    std::vector<T*> out;
    for (int i = 0; i < transform->childCount(); ++i)
      if (T* t = transform->GetChild(i)->sceneObject()->GetComponent<T>()) out.push_back(t);
    return out;
  }
  // Level by level inside each subtree: for a root with children A (A1, A2)
  // and B (B1): A, B, A1, A2, B1. A child left out by `except` is left out
  // with its subtree.
  static std::vector<Engine::Transform*> GetDescendants(const Engine::Transform* transform);
  static std::vector<Engine::Transform*> GetDescendantsExcept(const Engine::Transform* transform,
                                                              const Predicate& except);

  // True when the transform is `other` or one of its ancestors.
  static bool IsAncestorOf(const Engine::Transform* transform, const Engine::Transform* other);

  // Maps every descendant to its path relative to the transform, each
  // starting with "/" ("/Panel/Button"), depth first.
  static void GetDescendantsAndRelativePaths(const Engine::Transform* transform,
                                             std::unordered_map<Engine::Transform*, std::string>& paths);
  static void GetDescendantsAndRelativePaths(const Engine::Transform* transform, const std::string& currentPath,
                                             std::unordered_map<Engine::Transform*, std::string>& paths);

  // Transforms from this one up to the root, this one included (a root
  // gives 1, a missing transform 0).
  static int GetNumberOfAncestors(const Engine::Transform* transform);
};

}  // namespace ZEL::Core::Extensions
