#pragma once
// The typed events of character growth, sent on TypeEventSystem::Global().
#include <cstdint>

namespace App::Runtime {

// The free stat points were set (also when they did not change).
struct VitalSpiritPointEvent {};
// A conversion of level experience changed the player level.
struct VitalSpiritLevelChangeEvent {};
// A conversion pass of level experience ended.
struct VitalSpiritExpChangeEvent {};
// A stat point was spent.
struct VitalSpiritAttrChangeEvent {};

// A paranormal item (or another item) was sold during a life (sent by the
// equipment detail screen).
struct SellItem {
  std::int32_t Id = 0;
};

// A heroine's favorability changed.
struct PartnerFavorabilityChangeEvent {};
// A gift carried a heroine to a higher stage; the heroine screen, while
// open, plays the stage-up figure animation "Love2", the sound
// "SFX/Love Up.mp3" and its stage-up conversation.
struct PartnerStageUpEvent {
  std::int32_t partnerID = 0;
  std::int32_t oldStage = 0;
  std::int32_t newStage = 0;
};

}  // namespace App::Runtime
