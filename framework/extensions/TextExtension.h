#pragma once
// Fits a text element's layout rectangle (the one on its own object) to the
// size its current content needs. Each returns the text for chaining; a
// missing text is an argument-null error.
namespace Engine::UI {
class Text;
}

namespace ZEL::Core::Extensions {

class TextExtension {
 public:
  // sizeDelta = (preferred width, unchanged y)
  static Engine::UI::Text* FitPreferredWidth(Engine::UI::Text* text);
  // sizeDelta = (unchanged x, preferred height)
  static Engine::UI::Text* FitPreferredHeight(Engine::UI::Text* text);
  // sizeDelta = (preferred width, preferred height)
  static Engine::UI::Text* FitPreferredBoth(Engine::UI::Text* text);
};

}  // namespace ZEL::Core::Extensions
