#pragma once
// A button: a selectable that raises onClick when a press is released over
// it (see the event system for when a release counts as a click), or when it
// is submitted while selected. Nothing happens while it is not interactable
// or not active.
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/controls/UIEvent.h"

namespace Engine {

class Button : public ComponentOf<Button, Selectable>, public IPointerClickHandler, public ISubmitHandler {
 public:
  using ButtonClickedEvent = UIEvent<>;

  Button() = default;
  Button(const Button& other) = default;

  ButtonClickedEvent& onClick() { return _onClick; }
  const ButtonClickedEvent& onClick() const { return _onClick; }
  // Replaces the whole list (persistent listeners included).
  void SetOnClick(const ButtonClickedEvent& value) { _onClick = value; }

  // Clicks the button as a tap would (when active and interactable).
  void Press();

  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;

  void VisitReferences(ReferenceVisitor& v) override;

 private:
  ButtonClickedEvent _onClick;
};

}  // namespace Engine
