#pragma once
// Character growth's part of the game's start-up, before the save store
// starts and before the first QXArchitecture::Interface():
//   - the four growth records become storage records of the save store;
//   - the growth models and systems take their places in the
//     architecture's order tables (PartnerModel, ImmortalModel,
//     VitalSpiritModel, TalentTreeModel, TalentWelkinModel; PartnerSystem,
//     ImmortalSystem, VitalSpiritSystem, TalentTreeSystem,
//     TalentWelkinSystem). ImmortalSystem joins the per-run save itself
//     when it initialises.
// Calling it again does nothing new.
namespace App::Runtime {

void RegisterGrowth();

}  // namespace App::Runtime
