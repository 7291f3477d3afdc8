/*
 * Resizes the rectangle during the vertical layout input pass, first looking up an unset text, and
 * does nothing while either is absent.
 */
#include "framework/ui/components/AutoTextVerticalSize.h"

#include "platform/core/SceneObject.h"

void AutoTextVerticalSize::CalculateLayoutInputVertical() {
  if (Engine::IsNull(text) && sceneObject() != nullptr) text = sceneObject()->GetComponent<Engine::Text>();
  Engine::RectTransform* rect = rectTransform();
  if (rect == nullptr || Engine::IsNull(text)) return;
  rect->SetSizeDelta({rect->sizeDelta().x, text->preferredHeight()});
}
