/*
 * Moves a scroll view's content with a tween so that a chosen child lines up with the viewport.
 * Both entry points check their arguments, remember the movement type, clamp the view, work out an
 * end position and start a tween on the axis that scrolls. A detached task puts the remembered
 * type back; it does not watch the tween, the two are matched just by being given the same
 * duration.
 */
#include "framework/ui/widgets/ScrollViewExtension.h"

#include <chrono>
#include <stdexcept>

#include "framework/ui/core/UIManager.h"
#include "framework/utils/PositionConverter.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/core/SceneObject.h"
#include "platform/tasks/Task.h"
#include "platform/tasks/Tween.h"
#include "platform/ui/UITweens.h"

namespace {

using Engine::RectTransform;
using Engine::ScrollRect;
using Engine::Vector2;
using Engine::Vector3;

// A view with no viewport set is measured against its own rectangle instead.
RectTransform* ViewportOf(ScrollRect* view) {
  RectTransform* viewport = view->viewport();
  if (viewport != nullptr) return viewport;
  return dynamic_cast<RectTransform*>(view->transform());
}

// Checks the arguments and returns the child to bring into place.
Engine::Transform* ChildToShow(ScrollRect* view, int index) {
  if (view == nullptr) throw std::invalid_argument("The scroll view is null.");
  RectTransform* content = view->content();
  if (content == nullptr) throw std::invalid_argument("The scroll view has no content.");
  // The upper bound is exclusive: with 4 children, 0 to 3 pass and 4 throws.
  if (index < 0 || index >= content->childCount()) throw std::out_of_range("Index is out of the content's children.");
  return content->GetChild(index);
}

Engine::Task<void> RestoreMovementType(ScrollRect* view, ScrollRect::MovementType type, float duration) {
  // The wait is tied to the view first, because the raw pointer is used again after the delay.
  co_await Engine::Tasks::OwnedBy(view);
  // The cast drops the fraction: 0.0625 s becomes 62 ms.
  const auto ms = std::chrono::milliseconds(static_cast<long long>(duration * 1000.0f));
  co_await Engine::Tasks::Delay(ms);
  view->SetMovementType(type);
}

}  // namespace

void ScrollViewExtension::ScrollToByPosition(ScrollRect* view, int index, float duration) {
  Engine::Transform* child = ChildToShow(view, index);
  RectTransform* content = view->content();
  const ScrollRect::MovementType previous = view->movementType();
  view->SetMovementType(ScrollRect::MovementType::Clamped);

  // Content and child shift by the same amount, so the offset from child to viewport is added to
  // the content's position. With the viewport at x 100, the child at 340 and the content at 50,
  // the end is -190; the content moves by -240 and the child lands on 100.
  const Vector3 end = ViewportOf(view)->position() - child->position() + content->position();
  if (view->horizontal()) {
    Engine::Tweens::To([content] { return content->position().x; },
                       [content](float x) {
                         // Read afresh at each step, so that just x is replaced and the y and z of
                         // that moment stay.
                         Vector3 p = content->position();
                         p.x = x;
                         content->SetPosition(p);
                       },
                       end.x, duration)
        .SetTarget(content);
  } else if (view->vertical()) {
    Engine::Tweens::To([content] { return content->position().y; },
                       [content](float y) {
                         Vector3 p = content->position();
                         p.y = y;
                         content->SetPosition(p);
                       },
                       end.y, duration)
        .SetTarget(content);
  } else {
    Engine::Tweens::Move(content, end, duration);
  }
  RestoreMovementType(view, previous, duration).Forget();
}

void ScrollViewExtension::ScrollToByAnchoredPosition(ScrollRect* view, int index, float duration) {
  using ZEL::Utils::Converter::PositionConverter;
  Engine::Transform* child = ChildToShow(view, index);
  RectTransform* content = view->content();
  const ScrollRect::MovementType previous = view->movementType();
  view->SetMovementType(ScrollRect::MovementType::Clamped);

  RectTransform* viewport = ViewportOf(view);
  const Engine::Camera* camera = ZEL::Core::UI::UIManager::Instance()->UICamera();
  // The child's world position goes to screen space and from there into the viewport's local
  // space, where it can be compared with the centre of the viewport's rectangle. Both steps must
  // use the same camera.
  const Vector2 screen = PositionConverter::UIToScreenPoint(camera, child->position());
  const Vector2 p = PositionConverter::ScreenToUILocalPoint(camera, viewport, screen);
  // The shift still needed is centre minus p: with the centre at x 0, p at 150 and the content
  // anchored at -40, the end is -190.
  const Vector2 end = viewport->rect().center() - p + content->anchoredPosition();
  if (view->horizontal()) {
    Engine::Tweens::AnchorPosX(content, end.x, duration);
  } else if (view->vertical()) {
    Engine::Tweens::AnchorPosY(content, end.y, duration);
  } else {
    Engine::Tweens::AnchorPos(content, end, duration);
  }
  RestoreMovementType(view, previous, duration).Forget();
}
