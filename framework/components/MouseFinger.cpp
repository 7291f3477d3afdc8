/*
 * Polls mouse and touches once per frame and passes both on through the same three events.
 * Listeners run inside Update, mouse buttons first and then touches. The index alone does not tell
 * the sources apart: button 0 and the first touch both carry 0.
 */
#include "framework/components/MouseFinger.h"

#include "platform/input/Input.h"

namespace ZEL::Components::Input {

using Engine::TouchPhase;

void MouseFinger::Update() {
  const Engine::Vector2 mouse = Engine::Input::mousePosition();
  for (int button = 0; button < 3; ++button) {
    const MouseFingerEvent e{mouse, button};
    // Three separate tests, not a chain, so one button can raise several phases in a frame, in the
    // order begin, move, end.
    if (Engine::Input::GetMouseButtonDown(button)) _onInputBegin.Invoke(e);
    if (Engine::Input::GetMouseButton(button)) _onInputMove.Invoke(e);
    if (Engine::Input::GetMouseButtonUp(button)) _onInputEnd.Invoke(e);
  }
  const int count = Engine::Input::touchCount();
  for (int i = 0; i < count; ++i) {
    const Engine::Touch touch = Engine::Input::GetTouch(i);
    const MouseFingerEvent e{touch.position, i};
    if (touch.phase == TouchPhase::Began) _onInputBegin.Invoke(e);
    // Began counts here too, so a new touch raises begin and then move, as a pressed button does.
    if (touch.phase == TouchPhase::Began || touch.phase == TouchPhase::Moved) _onInputMove.Invoke(e);
    if (touch.phase == TouchPhase::Ended) _onInputEnd.Invoke(e);
  }
}

void MouseFinger::VisitReferences(Engine::ReferenceVisitor& v) {
  _onInputBegin.VisitReferences(v);
  _onInputMove.VisitReferences(v);
  _onInputEnd.VisitReferences(v);
}

void MouseFinger::RegisterComponentType() {
  Engine::ComponentRegistry::Define<MouseFinger>("MouseFinger")
      .Field("onInputBegin", Engine::UIEventField(&MouseFinger::onInputBegin))
      .Field("onInputMove", Engine::UIEventField(&MouseFinger::onInputMove))
      .Field("onInputEnd", Engine::UIEventField(&MouseFinger::onInputEnd));
}

}  // namespace ZEL::Components::Input
