#pragma once
// Where an item the story gives goes while a life is played: the rule of
// the play screen's gains, which the screen calls and then shows.
//
//   PlotGainSlots free{view.getSoulEmptyPlace(), view.GetTreasureEmptyPlace(), view.GetEmptyPlace(3)};
//   const PlotGain gain = PlotGains::Take(itemId, free);
//   if (gain.place == PlotGain::Place::TreasureSlot) ... fly the item to slot gain.slot
//
// A soul (item type 1) joins at a free soul place with one star, or gains a
// star when it is held already; at its top star, or with neither, it goes
// into the bag. A paranormal item (type 2) not yet equipped takes a free
// slot; a medium (type 3) takes a free slot; a spirit candle (type 4)
// always goes into the bag. Whatever goes into the bag is said in a toast.
// Another item type, or an item without a row, is not taken.
#include <cstdint>

namespace App::Runtime {

// The slots the play screen has free for each kind (-1: none); a slot whose
// widget is still flying in counts as taken.
struct PlotGainSlots {
  int soulPlace = -1;
  int treasure = -1;
  int medium = -1;
};

struct PlotGain {
  enum class Place {
    None,        // not taken (an unknown item, or a system missing)
    Bag,         // into the bag, with its toast
    SoulRaised,  // a held soul gained a star
    SoulPlace,   // a new soul at soul place `slot`
    TreasureSlot,
    MediumSlot,
  };
  Place place = Place::None;
  int slot = -1;  // the slot taken, for SoulPlace, TreasureSlot and MediumSlot
};

class PlotGains {
 public:
  PlotGains() = delete;
  // Takes the item into the life's souls, equipment or bag (one call, the
  // state changed before it returns) and says where it went.
  static PlotGain Take(std::int32_t itemId, const PlotGainSlots& free);
  // The same for a soul whatever its item type (a soul bought in the plot's
  // shop): SoulPlace, SoulRaised, Bag or None.
  static PlotGain TakeSoul(std::int32_t soulId, int freeSoulPlace);
};

}  // namespace App::Runtime
