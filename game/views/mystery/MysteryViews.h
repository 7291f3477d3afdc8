#pragma once
// The idle lab's screens.
namespace App::Runtime::View {

// Registers the lab and its add-time screen with their controllers.
void RegisterMysteryScreens();

}  // namespace App::Runtime::View
