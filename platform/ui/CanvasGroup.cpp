#include "platform/ui/CanvasGroup.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/Hierarchy.h"
#include "platform/math/Math.h"
#include "platform/core/SceneObject.h"

namespace Engine {

namespace {
// Every group on the object and above it, nearest first, each with the
// depth of its object (0: the object itself). Asked each frame by every
// selectable and every drawn canvas; the list stands until the hierarchy
// changes (what each group says is read at each call).
struct Placed {
  CanvasGroup* group;
  int depth;
};
const std::vector<Placed>& GroupsAbove(const SceneObject* object) {
  static std::unordered_map<const SceneObject*, std::vector<Placed>> found;
  static std::uint64_t version = 0;
  if (version != Hierarchy::Version()) {
    found.clear();
    version = Hierarchy::Version();
  }
  auto [it, added] = found.try_emplace(object);
  if (added) {
    int depth = 0;
    for (const SceneObject* o = object; o != nullptr; o = o->parent(), ++depth)
      for (const auto& c : o->components())
        if (auto* g = dynamic_cast<CanvasGroup*>(c.get())) it->second.push_back(Placed{g, depth});
  }
  return it->second;
}

// Calls f on each group that counts at the object, nearest first, until f
// returns false. An enabled group that ignores its parents' groups ends the
// walk after the groups of its own object.
template <class F>
void ForEachGroup(const SceneObject* object, F&& f) {
  if (object == nullptr) return;
  bool stop = false;
  int depth = 0;
  for (const Placed& p : GroupsAbove(object)) {
    if (p.depth != depth) {
      if (stop) return;
      depth = p.depth;
    }
    if (!p.group->isActiveAndEnabled()) continue;
    if (!f(*p.group)) return;
    stop = stop || p.group->ignoreParentGroups();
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
