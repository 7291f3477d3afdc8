#pragma once
// Registers the views of the game's systems (the rewards dialog, the item
// tooltips, the skip-ad question and the two-button confirmation, the
// watch-ad button), their controllers and the components of their templates. Call
// once at start-up, after the framework's UI components; again only installs the
// confirm question of the notices (Seams::QuestionDialog) once more.
namespace App::Runtime::View {

void RegisterSystemViews();

}  // namespace App::Runtime::View
