/*
 * Sorts presses into clicks and long presses with two delayed calls. OnPointerDown resets the
 * flags and schedules both calls; a release, an exit or a disable cancels whatever is still
 * pending. The flags _held and _abandoned then decide whether the release counts as a click.
 */
#include "framework/ui/widgets/ButtonLongPress.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/tasks/Timer.h"

namespace ZEL::Core::UI::Widgets {

namespace {
// Pending calls are cancelled by these names, so scheduling and cancelling must use the same
// constants.
constexpr const char* kOnLongPress = "OnLongPress";
constexpr const char* kContinuousPress = "ContinuousPress";
}  // namespace

ButtonLongPress::ButtonLongPress(const ButtonLongPress& other)
    : ComponentOf(other), _holdTime(other._holdTime), _onClick(other._onClick), _onLongPress(other._onLongPress) {}

void ButtonLongPress::OnPointerDown(Engine::PointerEventData&) {
  _held = false;
  _onUp = false;
  _abandoned = false;
  Engine::Invoke(this, kOnLongPress, &ButtonLongPress::OnLongPress, _holdTime);
  Engine::Invoke(this, kContinuousPress, &ButtonLongPress::ContinuousPress, _holdTime);
  _isOnlyOnClick = 2;
}

void ButtonLongPress::OnPointerUp(Engine::PointerEventData&) {
  Engine::CancelInvoke(this, kOnLongPress);
  // With a hold time of 0.6, a release at 0.4 s finds _held false and clicks; at 0.8 s OnLongPress
  // has set it and no click follows.
  const bool click = !_held && !_abandoned;
  Engine::CancelInvoke(this, kContinuousPress);
  _onPress = false;
  _onUp = true;
  _isOnlyOnClick = 1;
  _abandoned = false;
  // Invoked last, so listeners already see the press as ended.
  if (click) _onClick.Invoke();
}

void ButtonLongPress::OnPointerExit(Engine::PointerEventData&) { AbandonPress(); }

void ButtonLongPress::OnDisable() { AbandonPress(); }

void ButtonLongPress::AbandonPress() {
  // Read before the state is overwritten below. A second exit, or a disable after an exit, finds 1
  // here and leaves _abandoned as it was.
  const bool pressing = _isOnlyOnClick == 2;
  Engine::CancelInvoke(this, kOnLongPress);
  _isOnlyOnClick = 1;
  Engine::CancelInvoke(this, kContinuousPress);
  _onPress = false;
  _onUp = true;
  if (pressing) _abandoned = true;
}

void ButtonLongPress::OnLongPress() {
  // Raised before the listeners run, so they see held() as true, and it stays set until the next
  // press.
  _held = true;
  _onLongPress.Invoke();
}

void ButtonLongPress::ContinuousPress() { _onPress = true; }

// Both events are passed on because their listeners may refer to other objects; an event added to
// this class belongs here too.
void ButtonLongPress::VisitReferences(Engine::ReferenceVisitor& v) {
  _onClick.VisitReferences(v);
  _onLongPress.VisitReferences(v);
}

void ButtonLongPress::RegisterComponentType() {
  Engine::ComponentRegistry::Define<ButtonLongPress>("ButtonLongPress")
      .Field("holdTime", &ButtonLongPress::SetHoldTime)
      .Field("onClick", Engine::UIEventField(&ButtonLongPress::onClick))
      .Field("onLongPress", Engine::UIEventField(&ButtonLongPress::onLongPress));
}

}  // namespace ZEL::Core::UI::Widgets
