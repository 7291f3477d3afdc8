#pragma once
// Field-less and small red-dot events on TypeEventSystem::Global() (besides
// ItemTypeEvent, GhostChestEvent, MysteryRedPointEvent and MazeEvent of
// game/core/common/GameEvents.h and VitalSpiritPointEvent of character
// growth).
#include <string>

namespace App::Runtime {

// The talent tree screen's goods button of a tab ("GF", "ZF", "FL", "DY").
struct TalentAddItemPointEvent {
  std::string chileSign;  // (sic)
};
// Recheck the talent node dots.
struct TalentPointEvent {};
// Recheck the card-draw dots.
struct LuckyRedPointEvent {};

}  // namespace App::Runtime
