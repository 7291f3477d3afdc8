#pragma once
// What the game's systems bring at start-up, before the save store starts
// and before the first QXArchitecture::Interface():
//   - their account records (WeaponsData, GeneralSoulData) with the save
//     store;
//   - their models and systems at their places in QXArchitecture's tables
//     (each system registers its model with the per-run save when it
//     initialises);
//   - their views (the rewards dialog, the item tooltips, the skip-ad
//     question, the confirmation) with the view registry, and the rewards
//     dialog and the skip-ad question behind the game core's screen seams.
// The souls stand behind the game core's soul seam once their system has
// initialised; the systems' part in a life's set-up and end behind the
// life seam (LifeSystems.h).
//
// Calling it again registers the same again (tests call it after each
// world reset).
namespace App::Runtime {

void RegisterGameSystems();

}  // namespace App::Runtime
