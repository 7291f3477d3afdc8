#pragma once
// The tutorial and the debug panel join the game: the overlay, the debug
// panel and their controllers, the tutorial's hooks, the older tutorial's
// overlay behaviour and the game start's steps that bring the tutorials up
// (GameStart::startGuide, Playground::startFrameworkGuide). Calling it again
// does nothing more.
#include "platform/tasks/Task.h"

namespace App::Runtime {

void RegisterGuide();

// Opens the debug panel (GMView); completes once it is shown.
Engine::Task<void> OpenGMView();
// The key that opens the debug panel in a window.
inline constexpr const char* kGMKeyName = "F10";
// Opens the debug panel whenever F10 is pressed (the windowed program).
void InstallGMKey();

}  // namespace App::Runtime
