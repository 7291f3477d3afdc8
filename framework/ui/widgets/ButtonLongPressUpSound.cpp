/*
 * Forwards the release to ButtonLongPress unchanged and registers the type under its own name with
 * the same three template fields. Press, exit and timing are inherited, so changes to the base
 * class apply here too.
 */
#include "framework/ui/widgets/ButtonLongPressUpSound.h"

#include "platform/content/ComponentRegistry.h"

namespace ZEL::Core::UI::Widgets {

void ButtonLongPressUpSound::OnPointerUp(Engine::PointerEventData& eventData) {
  ButtonLongPress::OnPointerUp(eventData);
}

void ButtonLongPressUpSound::RegisterComponentType() {
  Engine::ComponentRegistry::Define<ButtonLongPressUpSound>("ButtonLongPressUpSound")
      .Field("holdTime", &ButtonLongPressUpSound::SetHoldTime)
      .Field("onClick", Engine::UIEventField(&ButtonLongPressUpSound::onClick))
      .Field("onLongPress", Engine::UIEventField(&ButtonLongPressUpSound::onLongPress));
}

}  // namespace ZEL::Core::UI::Widgets
