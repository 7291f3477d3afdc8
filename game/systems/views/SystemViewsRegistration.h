#pragma once
// Registers the views of the game's systems (the rewards dialog, the item
// tooltips, the skip-ad question and the two-button confirmation, the
// watch-ad button), their controllers and the components of their templates. Call
// once at start-up, after the framework's UI components; again does nothing.
namespace App::Runtime::View {

void RegisterSystemViews();

}  // namespace App::Runtime::View
