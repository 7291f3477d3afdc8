#pragma once
// The game's typed events. All travel on ZEL::Event::TypeEventSystem::Global()
// except ChapterSkipEvent, which the game's architecture object carries on
// its own event system.
//
//   auto handle = TypeEventSystem::Global().Register<ItemTypeEvent>({this, &ShopView::OnItemChange});
#include <cstdint>

namespace App::Runtime {

// An item count changed: sent by the inventory on every gain, every spend
// (a failed spend too: listeners re-read counts) and every exchange.
struct ItemTypeEvent {
  std::int32_t Type = 0;  // the item row's Type
  std::int32_t ID = 0;    // the item id
  bool IsAdd = false;     // true for a gain, false for a spend or a failed spend
};

// A new life began (sent by the plot engine).
struct LifeStartEvent {};

// The tribulation dungeon can be entered (sent by its dungeon controller).
struct TypeEventNoParam {};

// A battle starts with a spirit candle equipped.
struct UseFuluEvent {
  std::int32_t Id = 0;
};

// A soul is to be placed on the play screen (bought, or equipped from the bag).
struct BuyItemEvent {
  std::int32_t SoulId = 0;
};

// A shown soul leaves its place (unequipped or sold).
struct SoulDetailedEvent {
  std::int32_t SoulId = 0;
};

// An equipped paranormal item, medium or candle leaves slot `index`.
struct TreasureDetailedEvent {
  std::int32_t Id = 0;
  std::int32_t index = 0;
};

// A talent-tree node grants (isActive) or withdraws a talent of the life.
struct GFGiveTalentEvent {
  std::int32_t talentId = 0;
  bool isActive = false;
};

// The number of active item sets, sent by the play screen at every showing.
struct FetterCountChange {
  std::int32_t count = 0;
};

// Red-dot refreshes sent by the hub.
struct GhostChestEvent {};
struct MysteryRedPointEvent {};
struct MazeEvent {};

}  // namespace App::Runtime

namespace App::Runtime::System {

// A chapter was skipped (on the architecture object's own event system).
struct ChapterSkipEvent {};

}  // namespace App::Runtime::System
