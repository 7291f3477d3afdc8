#pragma once
// Typed events of the game's systems, sent on
// ZEL::Event::TypeEventSystem::Global() (besides those of
// game/core/common/GameEvents.h).
namespace App::Runtime {

// The bag's contents changed: an open bag screen rebuilds its grid.
struct BagRefreshEvent {};

// Soul levels or pieces changed: the soul screens and their red dots
// refresh (GhostChestEvent follows it).
struct SoulRefreshEvent {};

// Paranormal item levels or unlocks changed: the collection and level
// screens redraw.
struct WeaponRefreshEvent {};

}  // namespace App::Runtime
