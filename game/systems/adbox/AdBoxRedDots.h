#pragma once
// The ad boxes as the red dots read them: the running game's mall model
// (its counts, its daily reset and its reset moment) and the mall's
// WatchBoxAdSucEvent. RegisterMall puts it in the seam Seams::AdBoxRedDots.
#include <memory>

#include "game/systems/reddot/RedDotSystem.h"

namespace App::Runtime {

std::shared_ptr<Seams::IAdBoxRedDots> MakeAdBoxRedDots();

}  // namespace App::Runtime
