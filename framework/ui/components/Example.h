#pragma once
// A sample of the clickable texts: web addresses (cyan) and hash tags
// (green) on a pattern text, every colour-tagged run on a colour-tag text;
// each click writes the clicked text to the log.
#include <memory>

#include "framework/ui/components/HypertextBase.h"

namespace ZEL::Core::Components::UI::Hypertext::Examples {

class Example : public Engine::ComponentOf<Example> {
 public:
  Example() = default;
  Example(const Example&) = default;

  static constexpr const char* kRegexUrl = R"(https?://(?:[!-~]+\.)+[!-~]+)";
  static constexpr const char* kRegexHashtag = R"([\s^][#＃]\w+)";

  Engine::Ref<RegexHypertext> _regexHypertext;
  Engine::Ref<ColorTagHypertext> _colorTagHypertext;

  void VisitReferences(Engine::ReferenceVisitor& v) override {
    v(_regexHypertext);
    v(_colorTagHypertext);
  }

 protected:
  void Start() override;
};

}  // namespace ZEL::Core::Components::UI::Hypertext::Examples
