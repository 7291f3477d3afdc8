#include "platform/ui/CanvasGroup.h"

#include "platform/math/Math.h"
#include "platform/core/SceneObject.h"

namespace Engine {

namespace {
// Calls f on each group that counts at the object, nearest first, until f
// returns false.
template <class F>
void ForEachGroup(const SceneObject* object, F&& f) {
  for (const SceneObject* o = object; o != nullptr; o = o->parent()) {
    bool stop = false;
    for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
      if (!g->isActiveAndEnabled()) continue;
      if (!f(*g)) return;
      stop = stop || g->ignoreParentGroups();
    }
    if (stop) return;
  }
}
}  // namespace

void CanvasGroup::SetAlpha(float value) { _alpha = Mathf::Clamp01(value); }

float CanvasGroup::EffectiveAlpha(const SceneObject* object) {
  float alpha = 1.0f;
  ForEachGroup(object, [&](const CanvasGroup& g) {
    alpha *= g.alpha();
    return true;
  });
  return alpha;
}

bool CanvasGroup::EffectiveInteractable(const SceneObject* object) {
  bool allowed = true;
  ForEachGroup(object, [&](const CanvasGroup& g) { return allowed = g.interactable(); });
  return allowed;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const SceneObject* object) {
  bool allowed = true;
  ForEachGroup(object, [&](const CanvasGroup& g) { return allowed = g.blocksRaycasts(); });
  return allowed;
}

}  // namespace Engine
