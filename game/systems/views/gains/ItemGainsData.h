#pragma once
// One row of the rewards grid (declared with the dialog's parameter in the
// game core, which opens the dialog too).
#include "game/core/seams/ViewParams.h"
