#pragma once
// Registers the framework's UI components for view templates: UIController,
// SafeAreaAdapter, RectTransformSizeFitter, UIOrder and AutoTextVerticalSize
// (with the engine's own layout and UI element types). Call once at
// start-up, before view templates are loaded; calling again redefines them
// the same way.
namespace ZEL::Core::UI {

void RegisterFrameworkUIComponents();

}  // namespace ZEL::Core::UI
