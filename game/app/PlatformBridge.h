#pragma once
// What the game asks of the device platform, answered by the shell's
// platform bridge: whether the game is on the player's mini-program list
// (Seams::AppletList, asked by the add-to-mini-program screen) and the
// screen recorder (Seams::ScreenRecorder, the play screen's recording).
//
//   ::App::Runtime::View::RegisterGameViews();
//   ZEL::App::Scenes::InstallPlatformBridge();
//
// Main thread only. A world reset forgets it (the seams' reset), so it is
// installed with the game scene's systems.
namespace ZEL::App::Scenes {

void InstallPlatformBridge();

}  // namespace ZEL::App::Scenes
