#pragma once
// The screens of a life's way round: the hub, the chapter select, the run
// set-up (immortal type, heroine, attributes) and the end of a life.
namespace App::Runtime::View {

void RegisterLifeScreens();

}  // namespace App::Runtime::View
