/*
 * Three fits share one helper: two flags choose which axes of the rectangle take the preferred
 * size, and the others are written back as read.
 */
#include "framework/extensions/TextExtension.h"

#include "framework/extensions/ArgumentErrors.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIText.h"

namespace ZEL::Core::Extensions {

namespace {

Engine::Text* Fit(Engine::Text* text, bool width, bool height) {
  if (Engine::IsNull(text)) throw ArgumentNullError("text");
  Engine::RectTransform* rect = text->rectTransform();
  // A text without a rectangle is returned untouched, so a call chain goes on.
  if (rect == nullptr) return text;
  const Engine::Vector2 size = rect->sizeDelta();
  // The width first: the preferred height wraps at the rectangle's width.
  const float w = width ? text->preferredWidth() : size.x;
  if (width) rect->SetSizeDelta({w, size.y});
  const float h = height ? text->preferredHeight() : size.y;
  // With size (100, 20) and a preferred width of 140, a width-only fit writes (140, 20).
  rect->SetSizeDelta({w, h});
  return text;
}

}  // namespace

Engine::Text* TextExtension::FitPreferredWidth(Engine::Text* text) { return Fit(text, true, false); }
Engine::Text* TextExtension::FitPreferredHeight(Engine::Text* text) { return Fit(text, false, true); }
Engine::Text* TextExtension::FitPreferredBoth(Engine::Text* text) { return Fit(text, true, true); }

}  // namespace ZEL::Core::Extensions
