#pragma once
// A canvas group: alpha, interactivity and pointer blocking for an object
// and everything below it.
//
// The effective values at an object combine the enabled groups on active
// objects from the object up through its ancestors, stopping after the
// first group that ignores parent groups: alphas multiply, and interaction
// and raycast blocking are allowed only when every such group allows them.
// With no group, alpha is 1 and both are allowed.
#include "platform/core/Component.h"

namespace Engine {

class SceneObject;

class CanvasGroup : public ComponentOf<CanvasGroup> {
 public:
  CanvasGroup() = default;
  CanvasGroup(const CanvasGroup&) = default;

  // Clamped to 0..1; default 1.
  float alpha() const { return _alpha; }
  void SetAlpha(float value);
  bool interactable() const { return _interactable; }
  void SetInteractable(bool value) { _interactable = value; }
  bool blocksRaycasts() const { return _blocksRaycasts; }
  void SetBlocksRaycasts(bool value) { _blocksRaycasts = value; }
  bool ignoreParentGroups() const { return _ignoreParentGroups; }
  void SetIgnoreParentGroups(bool value) { _ignoreParentGroups = value; }

  static float EffectiveAlpha(const SceneObject* object);
  static bool EffectiveInteractable(const SceneObject* object);
  static bool EffectiveBlocksRaycasts(const SceneObject* object);

 private:
  float _alpha = 1.0f;
  bool _interactable = true;
  bool _blocksRaycasts = true;
  bool _ignoreParentGroups = false;
};

}  // namespace Engine
