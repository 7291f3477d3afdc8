/*
 * Works out which of five states a control is in and shows it as a tint, a sprite or a trigger
 * name. The pointer and selection handlers record a flag, then
 * EvaluateAndTransitionToSelectionState derives the state afresh and passes it to
 * DoStateTransition. LateUpdate compares the derived state with the last applied one, which
 * catches changes that arrive without an event. Enabled controls are also kept in one shared list
 * that OnEnable and OnDisable maintain. Label text takes a separate path through one shared
 * writer.
 */
#include "platform/ui/controls/Selectable.h"

#include <algorithm>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UIText.h"

namespace Engine {

namespace {
ControlText::Writer& TextWriter() {
  static ControlText::Writer writer;
  return writer;
}
// Holds non-owning pointers; OnDisable has to erase what OnEnable added, or the list would keep a
// dangling entry.
std::vector<Selectable*>& Selectables() {
  static std::vector<Selectable*> list;
  return list;
}
}  // namespace

void ControlText::SetWriter(Writer writer) { TextWriter() = std::move(writer); }

bool ControlText::Write(Graphic* label, const std::string& text) {
  if (IsNull(label)) return false;
  // An installed writer decides alone: if it returns false, the Text cast below is not tried.
  if (TextWriter()) return TextWriter()(*label, text);
  if (auto* t = dynamic_cast<Text*>(label)) {
    t->SetText(text);
    return true;
  }
  return false;
}

// Members left out here take their in-class defaults, so a new setting must be added by hand or
// copies lose it. IEventSystemHandler is only an indirect base; it can be named here because it is
// a virtual one.
Selectable::Selectable(const Selectable& other)
    : IEventSystemHandler(other),
      Component(other),
      IPointerDownHandler(other),
      IPointerUpHandler(other),
      IPointerEnterHandler(other),
      IPointerExitHandler(other),
      ISelectHandler(other),
      IDeselectHandler(other),
      _interactable(other._interactable),
      _transition(other._transition),
      _colors(other._colors),
      _spriteState(other._spriteState),
      _animationTriggers(other._animationTriggers),
      _navigation(other._navigation),
      _targetGraphic(other._targetGraphic),
      _targetGraphicSet(other._targetGraphicSet) {}

void Selectable::VisitReferences(ReferenceVisitor& v) { v(_targetGraphic); }

// Returns a copy, so a caller may enable or disable controls while looping over it.
std::vector<Selectable*> Selectable::allSelectables() { return Selectables(); }

Graphic* Selectable::targetGraphic() const { return _targetGraphic.Get(); }

// _targetGraphicSet turns true even for a null graphic, which stops Awake from filling in the
// object's own graphic.
void Selectable::SetTargetGraphic(Graphic* graphic) {
  _targetGraphic = graphic;
  _targetGraphicSet = true;
  _applied = false;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::SetInteractable(bool value) {
  if (_interactable == value) return;
  // Written before the selection is dropped, so a state evaluated during that call already comes
  // out as Disabled.
  _interactable = value;
  if (!value) {
    EventSystem* es = EventSystem::current();
    if (es != nullptr && sceneObject() != nullptr && es->currentSelectedSceneObject() == sceneObject())
      es->SetSelectedSceneObject(nullptr);
  }
  EvaluateAndTransitionToSelectionState();
}

void Selectable::SetTransition(Transition value) {
  _transition = value;
  _applied = false;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::SetColors(const ColorBlock& value) {
  _colors = value;
  _applied = false;
  EvaluateAndTransitionToSelectionState();
}

bool Selectable::IsInteractable() const { return _interactable && CanvasGroup::EffectiveInteractable(sceneObject()); }

Selectable::SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  // The order decides between flags that are set together: a control pressed, selected and hovered
  // shows Pressed, falls to Selected on release, and reaches Highlighted only once it loses the
  // selection.
  if (_isPointerDown) return SelectionState::Pressed;
  if (_hasSelection) return SelectionState::Selected;
  if (_isPointerInside) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::Select() {
  EventSystem* es = EventSystem::current();
  // A request made while the event system is already changing the selection is dropped, not
  // queued.
  if (es == nullptr || es->alreadySelecting() || sceneObject() == nullptr) return;
  es->SetSelectedSceneObject(sceneObject());
}

void Selectable::Awake() {
  if (!_targetGraphicSet && targetGraphic() == nullptr && sceneObject() != nullptr)
    _targetGraphic = sceneObject()->GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  Selectables().push_back(this);
  EventSystem* es = EventSystem::current();
  // The flag was cleared on disable, so it is read back from the event system, which may hold this
  // object as its selection already.
  _hasSelection = es != nullptr && sceneObject() != nullptr && es->currentSelectedSceneObject() == sceneObject();
  _applied = false;
  DoStateTransition(currentSelectionState(), true);
}

void Selectable::OnDisable() {
  std::erase(Selectables(), this);
  InstantClearState();
}

void Selectable::LateUpdate() {
  // Comparing first avoids starting a cross-fade on every frame.
  if (!_applied || currentSelectionState() != _appliedState) EvaluateAndTransitionToSelectionState();
}

void Selectable::EvaluateAndTransitionToSelectionState() {
  // An inactive control is skipped here; OnEnable applies its state later.
  if (!IsActive()) return;
  DoStateTransition(currentSelectionState(), false);
}

void Selectable::InstantClearState() {
  _isPointerInside = false;
  _isPointerDown = false;
  _hasSelection = false;
  _applied = false;
  switch (_transition) {
    case Transition::ColorTint:
      // White rather than normalColor, so no tint is left on the graphic at all.
      if (Graphic* g = targetGraphic()) g->CrossFadeColor(Color::white, 0.0f, true, true);
      break;
    case Transition::SpriteSwap:
      _transitionSprite.reset();
      break;
    case Transition::Animation:
      _transitionTrigger = _animationTriggers.normalTrigger;
      break;
    case Transition::None:
      break;
  }
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
  // These fields are private, so an override that does not call this version leaves _applied false
  // and LateUpdate tries again every frame.
  _applied = true;
  _appliedState = state;
  Color tint = _colors.normalColor;
  std::shared_ptr<Sprite> sprite;
  std::string trigger = _animationTriggers.normalTrigger;
  switch (state) {
    // SpriteState has no normal sprite, so the pointer stays null here and means no replacement.
    case SelectionState::Normal:
      break;
    case SelectionState::Highlighted:
      tint = _colors.highlightedColor;
      sprite = _spriteState.highlightedSprite;
      trigger = _animationTriggers.highlightedTrigger;
      break;
    case SelectionState::Pressed:
      tint = _colors.pressedColor;
      sprite = _spriteState.pressedSprite;
      trigger = _animationTriggers.pressedTrigger;
      break;
    case SelectionState::Selected:
      tint = _colors.selectedColor;
      sprite = _spriteState.selectedSprite;
      trigger = _animationTriggers.selectedTrigger;
      break;
    case SelectionState::Disabled:
      tint = _colors.disabledColor;
      sprite = _spriteState.disabledSprite;
      trigger = _animationTriggers.disabledTrigger;
      break;
  }
  switch (_transition) {
    case Transition::ColorTint:
      if (Graphic* g = targetGraphic()) {
        // The multiplier scales alpha too and nothing is clamped here: the default disabled alpha
        // of about 0.5 with a multiplier of 2 becomes about 1, which makes the graphic opaque.
        const float m = _colors.colorMultiplier;
        g->CrossFadeColor(Color{tint.r * m, tint.g * m, tint.b * m, tint.a * m}, instant ? 0.0f : _colors.fadeDuration,
                          true, true);
      }
      break;
    case Transition::SpriteSwap:
      _transitionSprite = sprite;
      break;
    case Transition::Animation:
      _transitionTrigger = trigger;
      break;
    case Transition::None:
      break;
  }
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button() != PointerEventData::InputButton::Left) return;
  if (IsInteractable() && _navigation.mode != Navigation::Mode::None && eventData.eventSystem() != nullptr &&
      sceneObject() != nullptr)
    eventData.eventSystem()->SetSelectedSceneObject(sceneObject(), eventData);
  // Recorded even when the control is not interactable; the state stays Disabled, but turns to
  // Pressed if interaction returns while the button is held.
  _isPointerDown = true;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
  if (eventData.button() != PointerEventData::InputButton::Left) return;
  // No interactability check, so a control disabled in mid-press still lets go of the flag.
  _isPointerDown = false;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  _isPointerInside = true;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerExit(PointerEventData&) {
  _isPointerInside = false;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnSelect(BaseEventData&) {
  _hasSelection = true;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnDeselect(BaseEventData&) {
  _hasSelection = false;
  EvaluateAndTransitionToSelectionState();
}

}  // namespace Engine
