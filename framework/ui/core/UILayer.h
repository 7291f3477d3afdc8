#pragma once
// Sorting layers of views and toasts, the backdrop masks a view asks for,
// and the currencies a view's controller may name.
namespace ZEL::Core::UI {

// The value is the canvas's sorting-layer id; a higher value draws above.
enum class UILayer : int {
  UIBackground = 100,
  UIDefault = 101,  // default of a view; the layer of the UI root canvas
  UISystem = 102,
  UIFloating = 103,
  UIPopupBelowLoading = 104,
  UILoading = 105,
  UIPopupAboveLoading = 106,
  UITips = 107,  // default of a toast
  UIGuide = 108,
  UITop = 109,
};

// The backdrop mask of a view (its controller's `mask`).
enum class UIMask : int {
  None = 0,
  Transparency = 1,              // clear, swallows taps
  TransparencyInteractable = 2,  // clear, a tap calls OnClickMaskArea
  Custom = 3,                    // UISetting's mask colour, swallows taps
  CustomInteractable = 4,        // UISetting's mask colour, a tap calls OnClickMaskArea
};

enum class CurrencyType : int { Silver = 0, Gold = 1, Strength = 2, Gem = 3 };

}  // namespace ZEL::Core::UI
