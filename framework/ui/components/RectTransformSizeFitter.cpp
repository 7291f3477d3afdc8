/*
 * Sizes a rectangle either to cover a target rectangle or as a strip at one parent edge, widened
 * by the screen margin outside the safe area. Startup finds the rectangle, waits over frames until
 * a target exists, waits once more and then fits. Fit can also be called directly, as it looks up
 * its own rectangle when needed, but it logs an error and changes nothing without a target, even
 * in the strip modes.
 */
#include "framework/ui/components/RectTransformSizeFitter.h"

#include "framework/extensions/RectTransformExtension.h"
#include "framework/utils/ScreenUtil.h"
#include "platform/ui/Canvas.h"
#include "platform/core/Log.h"
#include "platform/device/Screen.h"
#include "platform/core/SceneObject.h"

namespace ZEL::Core::UI::Components {

using Ext = ZEL::Core::Extensions::RectTransformExtension;
using ZEL::Core::Extensions::AnchorPresets;
using ZEL::Core::Extensions::PivotPresets;

namespace {
// The first active rectangle at the root of the hierarchy or below it.
Engine::RectTransform* FindTarget(const Engine::Transform* from) {
  Engine::Transform* root = from->root();
  return root->sceneObject()->GetComponentInChildren<Engine::RectTransform>();
}
}  // namespace

RectTransformSizeFitter::RectTransformSizeFitter(const RectTransformSizeFitter& other)
    : ComponentOf(other), target(other.target), stretchMode(other.stretchMode) {}

void RectTransformSizeFitter::Start() { StartUp().Forget(); }

Engine::Task<void> RectTransformSizeFitter::StartUp() {
  co_await Engine::Tasks::OwnedBy(this);
  _rt = dynamic_cast<Engine::RectTransform*>(transform());
  if (_rt == nullptr) {
    Engine::Debug::LogError("Cannot apply - no RectTransform found on " + sceneObject()->name(), this);
    Engine::Object::Destroy(this);
    co_return;
  }
  // A missing target is searched for again after each wait, so it may appear later than this
  // component. An assigned target skips the search.
  while (Engine::IsNull(target)) {
    target = FindTarget(_rt);
    co_await Engine::Tasks::Yield();
    co_await Engine::Tasks::NextFrame();
  }
  co_await Engine::Tasks::Yield();
  co_await Engine::Tasks::NextFrame();
  Fit();
}

void RectTransformSizeFitter::Fit() {
  if (_rt == nullptr) _rt = dynamic_cast<Engine::RectTransform*>(transform());
  const std::string name = sceneObject() != nullptr ? sceneObject()->name() : std::string();
  if (Engine::IsNull(_rt)) {
    Engine::Debug::LogError("Cannot Fit - no _rt found on " + name, this);
    return;
  }
  if (Engine::IsNull(target)) {
    Engine::Debug::LogError("Cannot Fit - no target found on " + name, this);
    return;
  }
  // Kept because the positioning below may change the depth; it is written back after the switch.
  const float z = _rt->anchoredPosition3D().z;
  const Engine::Rect s = ZEL::Core::Utils::ScreenUtil::SafeArea();
  const float w = static_cast<float>(Engine::Screen::width());
  const float h = static_cast<float>(Engine::Screen::height());
  // Screen pixels per unit of this rectangle's canvas.
  float scale = 1.0f;
  // The safe area is in screen pixels, while rectangle sizes are in canvas units. The scale stays
  // 1 without a canvas or with a factor of 0 or less, so the divisions below are defined.
  if (auto* canvas = sceneObject()->GetComponentInParent<Engine::Canvas>(true); canvas != nullptr && canvas->scaleFactor() > 0.0f)
    scale = canvas->scaleFactor();

  switch (stretchMode) {
    case StretchMode::Fullscreen:
      Ext::SetAnchor(_rt, AnchorPresets::StretchAll, 0.0f, 0.0f);
      Ext::SetPivot(_rt, PivotPresets::MiddleCenter);
      // The pivot is already centred here, so this rectangle's centre lands on the target's
      // position.
      _rt->SetPosition(target->position());
      Ext::SetSize(_rt, target->rect().size());
      break;
    case StretchMode::Top:
      Ext::SetAnchor(_rt, AnchorPresets::HorizontalStretchTop, 0.0f, 0.0f);
      Ext::SetPivot(_rt, PivotPresets::BottomCenter);
      _rt->SetInsetAndSizeFromParentEdge(Engine::RectTransform::Edge::Top, 0.0f, Ext::GetHeight(_rt));
      // With the pivot at the bottom the added height extends upward, past the parent's top edge.
      // A screen height of 2400, a safe top of 2300 and a scale of 2 add 50 units.
      Ext::SetHeight(_rt, Ext::GetHeight(_rt) + (h - s.yMax()) / scale);
      break;
    case StretchMode::Bottom:
      Ext::SetAnchor(_rt, AnchorPresets::HorizontalStretchBottom, 0.0f, 0.0f);
      Ext::SetPivot(_rt, PivotPresets::TopCenter);
      _rt->SetInsetAndSizeFromParentEdge(Engine::RectTransform::Edge::Bottom, 0.0f, Ext::GetHeight(_rt));
      // Mirrors the top case: s.y is the margin below the safe area, and the top pivot makes the
      // strip grow downward.
      Ext::SetHeight(_rt, Ext::GetHeight(_rt) + s.y / scale);
      break;
    case StretchMode::Left:
      Ext::SetAnchor(_rt, AnchorPresets::VerticalStretchLeft, 0.0f, 0.0f);
      Ext::SetPivot(_rt, PivotPresets::MiddleRight);
      _rt->SetInsetAndSizeFromParentEdge(Engine::RectTransform::Edge::Left, 0.0f, Ext::GetWidth(_rt));
      // The left margin is s.x, and the pivot on the right edge sends the added width to the left.
      Ext::SetWidth(_rt, Ext::GetWidth(_rt) + s.x / scale);
      break;
    case StretchMode::Right:
      Ext::SetAnchor(_rt, AnchorPresets::VerticalStretchRight, 0.0f, 0.0f);
      Ext::SetPivot(_rt, PivotPresets::MiddleLeft);
      _rt->SetInsetAndSizeFromParentEdge(Engine::RectTransform::Edge::Right, 0.0f, Ext::GetWidth(_rt));
      // The right margin runs from the safe area's right edge to the screen width: 1080 - 1040 at
      // scale 2 adds 20 units.
      Ext::SetWidth(_rt, Ext::GetWidth(_rt) + (w - s.xMax()) / scale);
      break;
  }
  const Engine::Vector3 p = _rt->anchoredPosition3D();
  _rt->SetAnchoredPosition3D({p.x, p.y, z});
  _fitted = true;
}

}  // namespace ZEL::Core::UI::Components
