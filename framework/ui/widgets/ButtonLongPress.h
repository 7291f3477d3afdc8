#pragma once
// Tells a tap from a long press on a button.
//
// A press released before holdTime fires onClick; a press held for
// holdTime fires onLongPress once and then keeps onPress raised until it is
// released, leaves the element or the element is disabled. A press that
// leaves the element is abandoned: its release fires nothing.
//
// The hold counts game time (delayed calls by name, see platform/Timer.h),
// so it stands still while the time scale is 0. Main thread only.
#include "platform/core/Component.h"
#include "platform/ui/controls/EventSystem.h"
#include "platform/ui/controls/UIEvent.h"

namespace ZEL::Core::UI::Widgets {

class ButtonLongPress : public Engine::ComponentOf<ButtonLongPress>,
                        public Engine::IPointerDownHandler,
                        public Engine::IPointerUpHandler,
                        public Engine::IPointerExitHandler {
 public:
  using ButtonEvent = Engine::UIEvent<>;

  ButtonLongPress() = default;
  // A copy keeps the settings and the template's listeners, not the press.
  ButtonLongPress(const ButtonLongPress& other);

  // Seconds of game time after which a press counts as long; default 0.6.
  float holdTime() const { return _holdTime; }
  void SetHoldTime(float value) { _holdTime = value; }

  // The long press has fired during the current press.
  bool held() const { return _held; }
  // Held longer than holdTime and not yet released.
  bool onPress() const { return _onPress; }
  // The last press has ended.
  bool onUp() const { return _onUp; }
  // 2 while pressed, 1 after a release or an exit, 0 before either.
  int isOnlyOnClick() const { return _isOnlyOnClick; }

  ButtonEvent& onClick() { return _onClick; }
  ButtonEvent& onLongPress() { return _onLongPress; }

  void OnPointerDown(Engine::PointerEventData& eventData) override;
  void OnPointerUp(Engine::PointerEventData& eventData) override;
  void OnPointerExit(Engine::PointerEventData& eventData) override;

  // The scheduled steps of a press.
  void OnLongPress();
  void ContinuousPress();

  void VisitReferences(Engine::ReferenceVisitor& v) override;

  // Makes the type known to view templates ("holdTime", "onClick", "onLongPress").
  static void RegisterComponentType();

 protected:
  // A disabled or hidden element gets no release: the press ends here.
  void OnDisable() override;

  // Ends the current press without a click.
  void AbandonPress();

 private:
  float _holdTime = 0.6f;
  bool _held = false;
  bool _onPress = false;
  bool _onUp = false;
  ButtonEvent _onClick;
  ButtonEvent _onLongPress;
  int _isOnlyOnClick = 0;
  bool _abandoned = false;  // the current press left the element
};

}  // namespace ZEL::Core::UI::Widgets
