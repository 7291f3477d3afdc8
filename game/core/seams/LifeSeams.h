#pragma once
// What the life rules (game/core/play/LifeRules) ask of the systems built
// above the game core when a life is set up and ended, as one small
// interface the systems fill in (RegisterGameSystems, LifeSystems.h). Main
// thread only; FrameDriver::Reset forgets it (tests).
#include <cstdint>
#include <vector>

#include "game/core/attrs/AllAttrsCtrl.h"
#include "game/core/seams/Seam.h"

namespace App::Runtime::Seams {

// What setting up and ending a life asks of the systems (LifeRules): the
// immortal path, the heroines, the equipment, the souls, the achievements,
// the vital spirit and the lab's ladder, each found when asked (set by
// RegisterGameSystems). Unset, a life is set up and ended as in a build
// without those systems: no immortal type, no heroine, no soul offered, no
// vital points, no ladder.
class ILifeSystems {
 public:
  virtual ~ILifeSystems() = default;
  // The immortal type chosen for the life (ImmortalSystem.ConfirmImmortalType).
  virtual void ConfirmImmortalType(std::int32_t type) = 0;
  // The heroine the set-up offers first: the stored pick when it is among
  // the heroines, else the first one with favour, else the first; 0 without
  // heroines.
  virtual std::int32_t DefaultHeroine() = 0;
  // The heroine chosen (0: none): stored as the pick, her gains added to the
  // hero's and the souls' stores.
  virtual void ChooseHeroine(std::int32_t partnerId) = 0;
  // The per-life state of the systems cleared as the point assignment opens:
  // the extra-points ad, the equipment's, candles', mediums', consumables'
  // and fetters' life state, the life's souls.
  virtual void ClearLifeSystems() = 0;
  // The S-quality souls offered to choose from (a random draw).
  virtual std::vector<std::int32_t> OfferSouls() = 0;
  // The vital spirit's points of one attribute (VitalSpiritModel).
  virtual std::int32_t VitalPoints(AttrType type) = 0;
  // The life entered with its soul (-1: none) and the sum of its starting
  // points: the achievements' total and the chosen achievement's attribute,
  // the soul of the life, the heroines' attributes.
  virtual void EnterLife(std::int32_t soulId, std::int32_t startingPoints) = 0;
  // A lab run cleared: its difficulty is added to the passed list and the
  // ladder rises, the first time only. True when it was the first clear.
  virtual bool PassLabDifficulty() = 0;
};

using LifeSystems = Seam<ILifeSystems>;

}  // namespace App::Runtime::Seams
