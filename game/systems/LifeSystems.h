#pragma once
// The systems' part in setting up and ending a life, behind the game core's
// life seam (Seams::LifeSystems, which LifeRules calls): each system and
// model found in the architecture when asked, skipped when not registered.
#include <memory>

#include "game/core/seams/LifeSeams.h"

namespace App::Runtime {

std::shared_ptr<Seams::ILifeSystems> MakeLifeSystems();

}  // namespace App::Runtime
