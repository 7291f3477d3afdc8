#pragma once
// A long-press button that screens poll: they read onPress() once per frame
// and repeat their own action at their own pace while it is raised. Its
// release behaves exactly as ButtonLongPress's.
#include "framework/ui/widgets/ButtonLongPress.h"

namespace ZEL::Core::UI::Widgets {

class ButtonLongPressUpSound : public Engine::ComponentOf<ButtonLongPressUpSound, ButtonLongPress> {
 public:
  ButtonLongPressUpSound() = default;
  ButtonLongPressUpSound(const ButtonLongPressUpSound&) = default;

  void OnPointerUp(Engine::PointerEventData& eventData) override;

  static void RegisterComponentType();
};

}  // namespace ZEL::Core::UI::Widgets
