/*
 * Starts the fade and movement tweens of a dialog and returns at once with their length in
 * seconds, which DialogView hands on as the length of its show or close animation. The fade acts
 * on the controller's canvas group, the movement on its direct children apart from the mask. A
 * null controller starts nothing but gives the same length.
 */
#include "framework/ui/dialogs/DialogAnimations.h"

#include "platform/ui/RectTransform.h"
#include "platform/tasks/Tween.h"
#include "platform/ui/UITweens.h"

namespace ZEL::App::Views::DialogAnimations {

namespace {
constexpr float kPopSeconds = 0.2f;
constexpr float kPopScale = 1.2f;
constexpr float kSlideSeconds = 0.5f;
constexpr float kSlideMargin = 100.0f;

// A match at position 0 is a prefix test, so a child named "UIMask2" is a mask as well.
bool IsMaskChild(const Engine::Transform* child) { return child->sceneObject()->name().rfind("UIMask", 0) == 0; }

// Fades the controller's group in unscaled time, so the dialog also fades
// while the game is paused.
void FadeTo(ZEL::Core::UI::UIController* c, float alpha, float seconds) {
  if (Engine::IsNull(c->canvasGroup)) return;
  Engine::Tweens::Fade(c->canvasGroup.Get(), alpha, seconds).SetUnscaledTime();
}
}  // namespace

float PopIn(ZEL::Core::UI::UIController* c) {
  if (c == nullptr) return kPopSeconds;
  FadeTo(c, 1.0f, kPopSeconds);
  Engine::Transform* root = c->transform();
  for (int i = 0; i < root->childCount(); ++i) {
    Engine::Transform* child = root->GetChild(i);
    // Stops a close tween still running on the child, which would pull against the opening one. It
    // stands before the mask check, so tweens on the mask are stopped too.
    Engine::Tweens::Kill(child);
    if (IsMaskChild(child)) continue;
    // Gives the tween a fixed start: the child jumps to 1.2 and shrinks to 1, wherever an
    // interrupted close had left it.
    child->SetLocalScale(Engine::Vector3::one * kPopScale);
    Engine::Tweens::Scale(child, 1.0f, kPopSeconds).SetUnscaledTime();
  }
  return kPopSeconds;
}

float PopOut(ZEL::Core::UI::UIController* c) {
  if (c == nullptr) return kPopSeconds;
  FadeTo(c, 0.0f, kPopSeconds);
  Engine::Transform* root = c->transform();
  for (int i = 0; i < root->childCount(); ++i) {
    Engine::Transform* child = root->GetChild(i);
    if (IsMaskChild(child)) continue;
    Engine::Tweens::Scale(child, kPopScale, kPopSeconds).SetUnscaledTime();
  }
  return kPopSeconds;
}

float SlideUp(ZEL::Core::UI::UIController* c) {
  if (c == nullptr) return kSlideSeconds;
  FadeTo(c, 1.0f, kSlideSeconds);
  Engine::Transform* root = c->transform();
  for (int i = 0; i < root->childCount(); ++i) {
    Engine::Transform* child = root->GetChild(i);
    Engine::Tweens::Kill(child);
    if (IsMaskChild(child)) continue;
    // The slide starts from the child's present anchored y; a child without a RectTransform stays
    // in place.
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(child))
      Engine::Tweens::AnchorPosY(rect, 0.0f, kSlideSeconds).SetUnscaledTime();
  }
  return kSlideSeconds;
}

float SlideDown(ZEL::Core::UI::UIController* c) {
  if (c == nullptr) return kSlideSeconds;
  auto* own = dynamic_cast<Engine::RectTransform*>(c->transform());
  // With a height of 1280 the children end at -(1280 + 100) = -1380; without a RectTransform the
  // height counts as 0 and they end at -100.
  const float h = own != nullptr ? own->rect().height : 0.0f;
  FadeTo(c, 0.0f, kSlideSeconds);
  Engine::Transform* root = c->transform();
  for (int i = 0; i < root->childCount(); ++i) {
    Engine::Transform* child = root->GetChild(i);
    if (IsMaskChild(child)) continue;
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(child))
      Engine::Tweens::AnchorPosY(rect, -(h + kSlideMargin), kSlideSeconds).SetUnscaledTime();
  }
  return kSlideSeconds;
}

}  // namespace ZEL::App::Views::DialogAnimations
