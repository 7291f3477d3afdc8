#pragma once
// Registers the framework's UI components for view templates: UIController,
// SafeAreaAdapter, RectTransformSizeFitter, UIOrder, AutoTextVerticalSize,
// the button, countdown and red-point widgets (with the engine's own layout
// and UI element types), and routes buttons' press sounds to the audio
// manager. Call once at start-up, before view templates are loaded; calling
// again redefines them the same way.
namespace ZEL::Core::UI {

void RegisterFrameworkUIComponents();

}  // namespace ZEL::Core::UI
