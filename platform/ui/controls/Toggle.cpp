/*
 * Flips an on/off state, fades the checkmark to match, and keeps grouped toggles exclusive. Every
 * state change goes through Toggle::Set, which stores the value, lets an active group turn the
 * others off through NotifyToggleOn, then plays the effect and notifies. Those others come back
 * through Set in turn, so the toggle being turned on must already read as on by then. Only active
 * toggles are registered with a group, so OnEnable and OnDisable decide who takes part.
 */
#include "platform/ui/controls/Toggle.h"

#include <algorithm>

#include "platform/ui/Graphic.h"

namespace Engine {

// ---------------------------------------------------------------------------
// ToggleGroup

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
  if (toggle == nullptr || std::find(_toggles.begin(), _toggles.end(), toggle) == _toggles.end()) return;
  // Loops over a copy, because a listener may register or unregister toggles and so change
  // _toggles.
  const auto members = _toggles;
  for (Toggle* t : members) {
    if (t == toggle) continue;
    if (sendCallback) {
      t->SetIsOn(false);
    } else {
      t->SetIsOnWithoutNotify(false);
    }
  }
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
  if (toggle != nullptr && std::find(_toggles.begin(), _toggles.end(), toggle) == _toggles.end())
    _toggles.push_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) { std::erase(_toggles, toggle); }

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(_toggles.begin(), _toggles.end(), [](const Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : _toggles)
    if (t->isOn()) out.push_back(t);
  return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
  for (Toggle* t : _toggles)
    if (t->isOn()) return t;
  return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  const bool old = _allowSwitchOff;
  // Without this, Set would switch the last toggle that is on straight back on.
  _allowSwitchOff = true;
  const auto members = _toggles;
  for (Toggle* t : members) {
    if (sendCallback) {
      t->SetIsOn(false);
    } else {
      t->SetIsOnWithoutNotify(false);
    }
  }
  _allowSwitchOff = old;
}

void ToggleGroup::EnsureValidState() {
  if (!_allowSwitchOff && !AnyTogglesOn() && !_toggles.empty()) {
    Toggle* first = _toggles.front();
    first->SetIsOn(true);
    NotifyToggleOn(first);
  }
  // When several are on, the one registered earliest stays on.
  const auto active = ActiveToggles();
  if (active.size() > 1) {
    Toggle* keep = GetFirstActiveToggle();
    for (Toggle* t : active)
      if (t != keep) t->SetIsOn(false);
  }
}

// ---------------------------------------------------------------------------
// Toggle

Graphic* Toggle::graphic() const { return _graphic.Get(); }

void Toggle::SetGraphic(Graphic* g) {
  _graphic = g;
  PlayEffect(true);
}

ToggleGroup* Toggle::group() const { return _group.Get(); }

void Toggle::SetGroup(ToggleGroup* group) {
  SetToggleGroup(group, true);
  PlayEffect(true);
}

// OnEnable passes false for setMemberValue to join the group already stored, without rewriting
// _group. An inactive toggle only stores the group and registers once it is enabled.
void Toggle::SetToggleGroup(ToggleGroup* newGroup, bool setMemberValue) {
  if (ToggleGroup* old = group()) old->UnregisterToggle(this);
  if (setMemberValue) _group = newGroup;
  if (newGroup != nullptr && IsActive()) newGroup->RegisterToggle(this);
  if (newGroup != nullptr && _isOn && IsActive()) newGroup->NotifyToggleOn(this);
}

void Toggle::Set(bool value, bool sendCallback) {
  if (_isOn == value) return;
  _isOn = value;
  ToggleGroup* g = group();
  if (g != nullptr && g->isActiveAndEnabled() && IsActive()) {
    // _isOn is already false when the last toggle is switched off, so AnyTogglesOn does not count
    // it. If the group forbids that, the toggle goes back on, and its listeners are called with
    // true although nothing changed in the end.
    if (_isOn || (!g->AnyTogglesOn() && !g->allowSwitchOff())) {
      _isOn = true;
      g->NotifyToggleOn(this, sendCallback);
    }
  }
  PlayEffect(_toggleTransition == ToggleTransition::None);
  if (sendCallback) _onValueChanged.Invoke(_isOn);
}

void Toggle::PlayEffect(bool instant) {
  Graphic* g = graphic();
  if (g == nullptr) return;
  g->CrossFadeAlpha(_isOn ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::InternalToggle() {
  // The guard sits here and not in Set, so code can still change a toggle that the user cannot.
  if (!IsActive() || !IsInteractable()) return;
  SetIsOn(!_isOn);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button() != PointerEventData::InputButton::Left) return;
  InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) { InternalToggle(); }

void Toggle::OnEnable() {
  Selectable::OnEnable();
  SetToggleGroup(group(), false);
  PlayEffect(true);
}

void Toggle::OnDisable() {
  if (ToggleGroup* g = group()) g->UnregisterToggle(this);
  Selectable::OnDisable();
}

void Toggle::OnDestroy() {
  if (ToggleGroup* g = group()) {
    // Leaves the group first, so that EnsureValidState picks a replacement among the remaining
    // toggles. OnDisable only leaves and does not ask for one.
    g->UnregisterToggle(this);
    if (g->isActiveAndEnabled()) g->EnsureValidState();
  }
}

void Toggle::VisitReferences(ReferenceVisitor& v) {
  Selectable::VisitReferences(v);
  v(_graphic);
  v(_group);
  _onValueChanged.VisitReferences(v);
}

}  // namespace Engine
