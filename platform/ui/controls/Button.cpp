/*
 * Raises the click event from a left click, a submit or a direct Press, with Press holding the
 * active and interactable test.
 */
#include "platform/ui/controls/Button.h"

namespace Engine {

void Button::Press() {
  if (!IsActive() || !IsInteractable()) return;
  _onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button() != PointerEventData::InputButton::Left) return;
  Press();
}

void Button::OnSubmit(BaseEventData&) {
  if (!IsActive() || !IsInteractable()) return;
  Press();
  // Shows the pressed look briefly, since a submit has no release to end it.
  DoStateTransition(SelectionState::Pressed, false);
  EvaluateAndTransitionToSelectionState();
}

void Button::VisitReferences(ReferenceVisitor& v) {
  Selectable::VisitReferences(v);
  _onClick.VisitReferences(v);
}

}  // namespace Engine
