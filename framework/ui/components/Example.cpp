/*
 * At start, attaches logging handlers to two optional text elements, skipping one that is unset or
 * gone.
 */
#include "framework/ui/components/Example.h"

#include "platform/core/Log.h"

namespace ZEL::Core::Components::UI::Hypertext::Examples {

void Example::Start() {
  if (_regexHypertext != nullptr && !Engine::IsNull(_regexHypertext)) {
    _regexHypertext->OnClick(kRegexUrl, Engine::Color{0, 1, 1, 1},
                             [](const std::string& url) { Engine::Debug::Log("URL: " + url); });
    // The pattern also matches the character before the hash sign, so "see #sky" passes " #sky",
    // with its space, to the handler.
    _regexHypertext->OnClick(kRegexHashtag, Engine::Color{0, 1, 0, 1},
                             [](const std::string& tag) { Engine::Debug::Log("Hashtag: " + tag); });
  }
  if (_colorTagHypertext != nullptr && !Engine::IsNull(_colorTagHypertext)) {
    _colorTagHypertext->OnClick([](const std::string& run) { Engine::Debug::Log("Clicked: " + run); });
  }
}

}  // namespace ZEL::Core::Components::UI::Hypertext::Examples
