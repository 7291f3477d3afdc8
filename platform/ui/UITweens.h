#pragma once
// Tween shortcuts for UI elements: the anchored position of a rect transform
// and the alpha of a canvas group. They are ordinary tweens (Tween.h) with
// the element as target.
#include "platform/math/Math.h"
#include "platform/tasks/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace Engine::Tweens {

// Rect transforms: the anchored position (the rect transform is the target).
Tween AnchorPos(RectTransform* t, const Vector2& end, float duration);
Tween AnchorPosX(RectTransform* t, float x, float duration);
Tween AnchorPosY(RectTransform* t, float y, float duration);

// A canvas group's alpha (the group is the target).
Tween Fade(CanvasGroup* group, float end, float duration);

}  // namespace Engine::Tweens
