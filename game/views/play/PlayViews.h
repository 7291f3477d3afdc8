#pragma once
// The screens of a life being played: the play screen and its popups.

namespace App::Runtime::View {

void RegisterPlayViews();

}  // namespace App::Runtime::View
