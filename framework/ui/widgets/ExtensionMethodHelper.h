#pragma once
// Re-parenting and clearing helpers for transforms. A null transform is
// left alone (nothing happens).
namespace Engine {
class Transform;
}

class ExtensionMethodHelper {
 public:
  ExtensionMethodHelper() = delete;

  // Moves the transform under the parent (keeping its world placement during
  // the move), then resets local position, rotation and scale, and shows it.
  static void SetTransformDefalutWithParentNotStretch(Engine::Transform* transform, Engine::Transform* parent);
  // Moves the transform under the parent as above and stretches its layout
  // rectangle over the parent: anchors (0, 0)-(1, 1), pivot (0.5, 0.5), zero
  // offsets, no rotation, scale 1; shows it. A plain transform gets only the
  // rotation and scale.
  static void SetRectTransformStretchAllWithParent(Engine::Transform* transform, Engine::Transform* parent);
  // Destroys every child's object, last child first. The children stay in
  // place until the end of the frame.
  static void DestroyAllChild(Engine::Transform* transform);
};
