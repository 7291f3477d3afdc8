#pragma once
// Small text steps the dialogs share (internal).
#include <memory>
#include <string>

#include "platform/ui/UIText.h"

namespace ZEL::App::Views::DialogText {

// Sets the text when the element exists.
void Set(const Engine::Ref<Engine::Text>& text, const std::string& value);
// Sets a title; with hideWhenBlank the title row (the text's parent object)
// is active only for a title that is not empty or white space.
void SetTitle(const Engine::Ref<Engine::Text>& text, const std::string& value, bool hideWhenBlank);
// Sets a label and makes its rectangle as wide as the label's preferred width.
void SetFitted(const Engine::Ref<Engine::Text>& text, const std::string& value);

}  // namespace ZEL::App::Views::DialogText
