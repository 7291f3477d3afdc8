/*
 * Builds tweens from a getter and setter pair on the element, which is also passed through Checked
 * first.
 */
#include "platform/ui/UITweens.h"

namespace Engine::Tweens {

using detail::Checked;

Tween AnchorPos(RectTransform* t, const Vector2& end, float duration) {
  return Property(Checked(t), &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition, end, duration);
}

Tween AnchorPosX(RectTransform* t, float x, float duration) {
  Checked(t);
  // The setter reads y afresh at each step rather than capturing it, so an X tween and a Y tween
  // can run on one element together without overwriting each other.
  return To([t] { return t->anchoredPosition().x; },
            [t](const float& v) { t->SetAnchoredPosition(Vector2(v, t->anchoredPosition().y)); }, x, duration)
      .SetTarget(t);
}

Tween AnchorPosY(RectTransform* t, float y, float duration) {
  Checked(t);
  return To([t] { return t->anchoredPosition().y; },
            [t](const float& v) { t->SetAnchoredPosition(Vector2(t->anchoredPosition().x, v)); }, y, duration)
      .SetTarget(t);
}

Tween Fade(CanvasGroup* group, float end, float duration) {
  return Property(Checked(group), &CanvasGroup::alpha, &CanvasGroup::SetAlpha, end, duration);
}

}  // namespace Engine::Tweens
