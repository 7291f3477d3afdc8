/*
 * Shrinks a button while it is pressed, restores it on release and then plays a sound. OnEnable
 * looks up the button, the two pointer handlers choose the scale range, and ScaleTo runs it as a
 * tween. The sound path comes from the component's own sound type, but the hook that plays it is a
 * single one shared by every ButtonEffect.
 */
#include "framework/ui/widgets/ButtonEffect.h"

#include <cmath>

#include "platform/content/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace ZEL::Core::UI::Widgets {

namespace {
// A function-local static is built on first use, so setting the hook from another file's start-up
// code does not depend on initialisation order.
ButtonEffect::PlayOneShotHook& Hook() {
  static ButtonEffect::PlayOneShotHook hook;
  return hook;
}
}  // namespace

// The button and the found flag are not copied, so the copy looks up the button on its own object.
ButtonEffect::ButtonEffect(const ButtonEffect& other) : ComponentOf(other), _soundType(other._soundType) {}

Engine::Button* ButtonEffect::button() const { return _button.Get(); }

void ButtonEffect::OnEnable() {
  if (_found) return;
  // Set even when the lookup finds nothing: a button added to the object later is not picked up.
  _found = true;
  _button = sceneObject()->GetComponent<Engine::Button>();
}

void ButtonEffect::OnPointerDown(Engine::PointerEventData&) { ScaleTo(1.0f, kPressedScale); }

void ButtonEffect::OnPointerUp(Engine::PointerEventData&) {
  Engine::Button* b = button();
  if (b == nullptr) return;
  // Starts from the current size, so a quick tap does not jump: released at x = -0.95, it tweens
  // 0.95 to 1 and ScaleTo puts the sign back.
  ScaleTo(std::fabs(b->transform()->localScale().x), 1.0f);
  const std::string clip = SoundClipPath(_soundType);
  if (clip.empty()) return;
  // Called through a copy, so a hook that installs another one does not destroy itself while
  // running.
  if (const PlayOneShotHook hook = Hook()) hook(clip);
}

void ButtonEffect::ScaleTo(float from, float to) {
  Engine::Button* b = button();
  if (b == nullptr) return;
  // One feedback at a time: a new press or release takes over from the last.
  _tween.Kill();
  // The step captures the button handle rather than this, and checks it each time because the
  // button may be gone before the tween ends.
  _tween = Engine::Tweens::Float(from, to, kTweenDuration,
                                 [button = _button](float v) {
                                   Engine::Button* btn = button.Get();
                                   if (btn == nullptr) return;
                                   Engine::Transform* t = btn->transform();
                                   const Engine::Vector3 s = t->localScale();
                                   // The sign is read from the live scale at each step: with x =
                                   // -1 and v = 0.9 the result is -0.9, so mirroring survives.
                                   const float sx = s.x < 0 ? -1.0f : 1.0f;
                                   const float sy = s.y < 0 ? -1.0f : 1.0f;
                                   t->SetLocalScale(Engine::Vector3(sx * v, sy * v, 0.0f));
                                 })
               .SetUnscaledTime()
               .SetTarget(b);
}

void ButtonEffect::SetPlayOneShot(PlayOneShotHook hook) { Hook() = std::move(hook); }

const ButtonEffect::PlayOneShotHook& ButtonEffect::PlayOneShot() { return Hook(); }

void ButtonEffect::RegisterComponentType() {
  Engine::ComponentRegistry::Define<ButtonEffect>("ButtonEffect").Field("soundType", &ButtonEffect::SetSoundType);
}

}  // namespace ZEL::Core::UI::Widgets
