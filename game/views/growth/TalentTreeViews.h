#pragma once
// The talent tree screens between lives.
namespace App::Runtime::View {

// Defines the controllers and widgets and registers the three screens
// (TalentTreeMainView, TalentTreeView, TalentNodeView).
void RegisterTalentTreeScreens();

}  // namespace App::Runtime::View
