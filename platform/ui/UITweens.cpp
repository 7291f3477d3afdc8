#include "platform/ui/UITweens.h"

#include <stdexcept>

namespace Engine::Tweens {

namespace {
template <class T>
T* Checked(T* t) {
  if (t == nullptr) throw std::invalid_argument("no target to tween");
  return t;
}
}  // namespace

Tween AnchorPos(RectTransform* t, const Vector2& end, float duration) {
  return Property(Checked(t), &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition, end, duration);
}

Tween AnchorPosX(RectTransform* t, float x, float duration) {
  Checked(t);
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
