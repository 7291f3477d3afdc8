#pragma once
// Sorting layers of renderers and canvases.
#include <string>
#include <string_view>

namespace Engine {

// The project's sorting layers. Layers draw in the order of their values,
// higher above; a layer's value is its id. Set up: "Default" (0) and the UI
// layers "UIBackground" (100), "UIDefault", "UISystem", "UIFloating",
// "UIPopupBelowLoading", "UILoading", "UIPopupAboveLoading", "UITips",
// "UIGuide", "UITop" (109).
class SortingLayer {
 public:
  SortingLayer() = delete;
  // The id of a named layer; 0 (Default) when there is none of that name.
  static int NameToID(std::string_view name);
  // "" for an unknown id.
  static std::string IDToName(int id);
  static bool IsValid(int id);
  // The drawing rank of a layer (higher draws above); 0 for an unknown id.
  static int GetLayerValueFromID(int id);
  // Adds or renames a layer.
  static void Add(int id, std::string name);
};

}  // namespace Engine
