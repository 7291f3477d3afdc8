#pragma once
// The open and close animations the dialogs share (internal). Children of
// the controller whose names begin with "UIMask" (the mask) never move.
#include "framework/ui/core/UIController.h"

namespace ZEL::App::Views::DialogAnimations {

// Fade in; each child scales from 1.2 to 1 over 0.2 s. Returns 0.2.
float PopIn(ZEL::Core::UI::UIController* controller);
// Fade out; each child scales to 1.2 over 0.2 s. Returns 0.2.
float PopOut(ZEL::Core::UI::UIController* controller);
// Fade in; each child slides to anchored y 0 over 0.5 s. Returns 0.5.
float SlideUp(ZEL::Core::UI::UIController* controller);
// Fade out; each child slides below the controller's rectangle over 0.5 s.
// Returns 0.5.
float SlideDown(ZEL::Core::UI::UIController* controller);

}  // namespace ZEL::App::Views::DialogAnimations
