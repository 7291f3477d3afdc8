#pragma once
// Registers the game's screens (their views, controllers and the components
// of their templates) with the view registry, and the seams the screens fill
// for the game core. Call once at start-up, after the systems' views; again
// does nothing.
namespace App::Runtime::View {

void RegisterGameViews();

}  // namespace App::Runtime::View
