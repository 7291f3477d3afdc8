#pragma once
// Fits a text element's layout rectangle (the one on its own object) to the
// size its current content needs. Each returns the text for chaining; a
// missing text is an argument-null error.
namespace Engine {
class Text;
}

namespace ZEL::Core::Extensions {

class TextExtension {
 public:
  // sizeDelta = (preferred width, unchanged y)
  static Engine::Text* FitPreferredWidth(Engine::Text* text);
  // sizeDelta = (unchanged x, preferred height)
  static Engine::Text* FitPreferredHeight(Engine::Text* text);
  // sizeDelta = (preferred width, preferred height)
  static Engine::Text* FitPreferredBoth(Engine::Text* text);
};

}  // namespace ZEL::Core::Extensions
