#pragma once
// Every system of the game that has landed, brought up with the game scene.
//
//   RegisterGameSceneSystems();       // before the save store and the architecture start
//   ...                               // the game start-up brings the architecture up
//   StartGameSceneSystems();          // once it is up (IGameStartServices::ArchitectureUp)
//
// The first call gives each system's records to the save store and its
// models and systems their places in QXArchitecture's tables; the second
// hooks what the systems listen to from the layers above the game (the
// shell's redeem reply). Both are one list each in GameSystems.cpp: a new
// system adds its registration there.
//
// Calling them again registers the same again (tests reset the world in
// between); the listeners of an earlier call are dropped.
namespace Game::App {

void RegisterGameSceneSystems();
void StartGameSceneSystems();

}  // namespace Game::App
