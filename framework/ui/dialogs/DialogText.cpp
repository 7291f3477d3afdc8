#include "framework/ui/dialogs/DialogText.h"

#include "framework/extensions/StringExtension.h"
#include "framework/extensions/TextExtension.h"
#include "framework/ui/core/UIController.h"
#include "platform/ui/RectTransform.h"
#include "platform/core/SceneObject.h"

namespace ZEL::App::Views::DialogText {

void Set(const Engine::Ref<Engine::Text>& text, const std::string& value) {
  if (!Engine::IsNull(text)) text->SetText(value);
}

void SetTitle(const Engine::Ref<Engine::Text>& text, const std::string& value, bool hideWhenBlank) {
  if (Engine::IsNull(text)) return;
  if (hideWhenBlank) {
    // The row is the text's parent; a text placed right on the view's root
    // has no row of its own, and the view is never hidden through it.
    Engine::SceneObject* row = text->sceneObject()->parent();
    if (row != nullptr && row->GetComponent<ZEL::Core::UI::UIController>() == nullptr)
      row->SetActive(!ZEL::Core::Extensions::StringExtension::IsNullOrEmptyOrWhiteSpace(value));
  }
  text->SetText(value);
}

void SetFitted(const Engine::Ref<Engine::Text>& text, const std::string& value) {
  if (Engine::IsNull(text)) return;
  text->SetText(value);
  ZEL::Core::Extensions::TextExtension::FitPreferredWidth(text.Get());
}

}  // namespace ZEL::App::Views::DialogText
