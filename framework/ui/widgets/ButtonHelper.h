#pragma once
// A repeating button: one CallBack per tap, and while the press is held past
// holdTime, one CallBack at most every 0.1 s of real time. The release over
// the button clicks it once more, however long the press lasted.
//
//   auto* plus = plusObject->GetComponent<ButtonHelper>();
//   plus->SetCallBack([this] { OnPlus(); });
//
// Needs a button on the same object: when the component first becomes
// active it takes over that button's clicks (every listener bound on the
// template or in code is removed) and ticks through the update relay.
#include <functional>
#include <memory>

#include "framework/ui/widgets/ButtonLongPress.h"
#include "platform/ui/controls/Button.h"
#include "platform/core/Delegate.h"

namespace ZEL::Core::UI::Widgets {

class ButtonHelper : public Engine::ComponentOf<ButtonHelper, ButtonLongPress> {
 public:
  // Real seconds between two repeats of a held press.
  static constexpr float kRepeatInterval = 0.1f;

  ButtonHelper() = default;
  ButtonHelper(const ButtonHelper& other);

  const std::function<void()>& CallBack() const { return _callBack; }
  void SetCallBack(std::function<void()> value) { _callBack = std::move(value); }

  // May be set on the template; nothing reads it.
  bool IsLongPress() const { return _isLongPress; }
  void SetIsLongPress(bool value) { _isLongPress = value; }

  // The button it drives (none before set-up or when the object has none).
  Engine::Button* button() const;

  // Once per frame, from the update relay.
  void onPressClick();

  static void RegisterComponentType();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Call() const;

  std::function<void()> _callBack;
  bool _isLongPress = false;
  Engine::Ref<Engine::Button> _btn;
  float _lastTime = 0.0f;
  Engine::Action _tick;  // the registration with the update relay
};

}  // namespace ZEL::Core::UI::Widgets
