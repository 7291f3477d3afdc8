#pragma once
// Registers the event system, raycaster and UI controls with the component
// registry (for view templates) and their methods with the UI method
// registry (for persistent listeners). Call once at start-up; calling again
// redefines the same entries.
//
// Template fields, besides each control's own (see UIControlsRegistration.cpp):
//   Selectable kinds: "interactable", "transition" ("None", "ColorTint",
//     "SpriteSwap", "Animation"), "colors" {normalColor, highlightedColor,
//     pressedColor, selectedColor, disabledColor, colorMultiplier,
//     fadeDuration}, "targetGraphic" (path), "navigation" ("None", ...).
//   Enumerations take their name or their number; references take a path
//   from the template root; event lists take persistent listeners
//   (ReadPersistentListeners).
namespace Engine {

void RegisterUIControlComponents();

}  // namespace Engine
