#pragma once
// A toggle: a selectable with an on/off state that a click or a submit
// flips, a checkmark graphic shown while on (its alpha 1 or 0), and
// onValueChanged(isOn) after every change that notifies.
//
// A toggle group keeps at most one of its toggles on: turning one on turns
// the others off. Unless the group allows switching off, the last toggle on
// cannot be turned off (it stays on and reports on again), and an enabled
// group with no toggle on turns its first one on.
#include <memory>
#include <vector>

#include "platform/ui/controls/Selectable.h"
#include "platform/ui/controls/UIEvent.h"

namespace Engine {

class Toggle;

class ToggleGroup : public ComponentOf<ToggleGroup> {
 public:
  ToggleGroup() = default;
  // A copy has no members; its toggles register when they are enabled.
  ToggleGroup(const ToggleGroup& other) : ComponentOf<ToggleGroup>(other), _allowSwitchOff(other._allowSwitchOff) {}

  bool allowSwitchOff() const { return _allowSwitchOff; }
  void SetAllowSwitchOff(bool value) { _allowSwitchOff = value; }

  // Turns every other member off (with or without their notifications).
  void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
  void RegisterToggle(Toggle* toggle);
  void UnregisterToggle(Toggle* toggle);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  Toggle* GetFirstActiveToggle() const;
  // Turns every member off, also when switching off is not allowed.
  void SetAllTogglesOff(bool sendCallback = true);
  // One member on unless switching off is allowed; never more than one.
  void EnsureValidState();
  const std::vector<Toggle*>& toggles() const { return _toggles; }

 protected:
  void Start() override { EnsureValidState(); }
  void OnEnable() override { EnsureValidState(); }

 private:
  bool _allowSwitchOff = false;
  std::vector<Toggle*> _toggles;
};

class Toggle : public ComponentOf<Toggle, Selectable>, public IPointerClickHandler, public ISubmitHandler {
 public:
  enum class ToggleTransition { None = 0, Fade = 1 };
  using ToggleEvent = UIEvent<bool>;

  Toggle() = default;
  Toggle(const Toggle& other) = default;

  bool isOn() const { return _isOn; }
  // Sets the state and notifies (the group may keep it on).
  void SetIsOn(bool value) { Set(value, true); }
  void SetIsOnWithoutNotify(bool value) { Set(value, false); }

  ToggleTransition toggleTransition() const { return _toggleTransition; }
  void SetToggleTransition(ToggleTransition value) { _toggleTransition = value; }
  // The checkmark.
  Graphic* graphic() const;
  void SetGraphic(Graphic* g);
  ToggleGroup* group() const;
  void SetGroup(ToggleGroup* group);

  ToggleEvent& onValueChanged() { return _onValueChanged; }
  const ToggleEvent& onValueChanged() const { return _onValueChanged; }

  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;

  void VisitReferences(ReferenceVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Set(bool value, bool sendCallback);
  void InternalToggle();
  void PlayEffect(bool instant);
  void SetToggleGroup(ToggleGroup* newGroup, bool setMemberValue);

  bool _isOn = false;
  ToggleTransition _toggleTransition = ToggleTransition::Fade;
  Ref<Graphic> _graphic;
  Ref<ToggleGroup> _group;
  ToggleEvent _onValueChanged;
};

}  // namespace Engine
