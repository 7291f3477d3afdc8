#pragma once
// The ad boxes' events on TypeEventSystem::Global(). The boxes' state lives
// in MallModel and their rules in MallSystem; their definitions are in this
// folder (MallModelAdBoxes.cpp, MallSystemAdBoxes.cpp).
#include <cstdint>

namespace App::Runtime {

// Ad boxes were opened (one by an ad or a card, or several by cards): the
// ad-box shop and the "ADBox" red dot refresh.
struct WatchBoxAdSucEvent {};

// The daily reset moved (UpdateBoxAdInfo found it due): the next reset
// moment, unix seconds, and whether the counts were refilled (a new day).
// Sent after the model saved; the red dots arm their timer from it.
struct AdBoxResetEvent {
  std::int32_t BoxAdResetTime = 0;
  bool IsNewDay = false;
};

}  // namespace App::Runtime
