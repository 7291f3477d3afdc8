#pragma once
// The card draw's events on TypeEventSystem::Global().
#include <cstdint>

#include "game/systems/lucky/LuckyModel.h"

namespace App::Runtime {

enum class DrawCountType : std::int32_t { One = 0, Ten = 1, Hundred = 2 };

// A draw ended: its result and how many cards it drew. Declared for the
// draw screens; nothing sends or hears it yet.
struct DrawCardEvent {
  LuckyDrawResult luckyDrawResult = LuckyDrawResult::Error;
  DrawCountType drawCountType = DrawCountType::One;
};

}  // namespace App::Runtime
