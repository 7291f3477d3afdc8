#pragma once
// One stream of pointer phases for the mouse and for touches, each frame:
// for the mouse buttons 0, 1 and 2 in turn, at the mouse position, begin on
// the frame a button goes down, move while it is held (that frame too), end
// on the frame it goes up; then for each touch, by its place in the touch
// list, begin when it has just begun, move when it has begun or moved, end
// when it has ended. Resting and cancelled touches raise nothing.
#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/ui/controls/UIEvent.h"

namespace ZEL::Components::Input {

struct MouseFingerEvent {
  Engine::Vector2 position;  // screen pixels
  int index = 0;             // the mouse button, or the touch's place in the touch list
  friend bool operator==(const MouseFingerEvent&, const MouseFingerEvent&) = default;
};

class MouseFinger : public Engine::ComponentOf<MouseFinger> {
 public:
  using FingerEvent = Engine::UIEvent<MouseFingerEvent>;

  MouseFinger() = default;
  MouseFinger(const MouseFinger&) = default;

  FingerEvent& onInputBegin() { return _onInputBegin; }
  FingerEvent& onInputMove() { return _onInputMove; }
  FingerEvent& onInputEnd() { return _onInputEnd; }

  void VisitReferences(Engine::ReferenceVisitor& v) override;
  // Makes the type known to view templates ("onInputBegin", "onInputMove",
  // "onInputEnd": listeners that take nothing).
  static void RegisterComponentType();

 protected:
  void Update() override;

 private:
  FingerEvent _onInputBegin;
  FingerEvent _onInputMove;
  FingerEvent _onInputEnd;
};

}  // namespace ZEL::Components::Input
