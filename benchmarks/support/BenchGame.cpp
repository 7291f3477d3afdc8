/*
 * Brings the game up to an opened hub once, so that benchmarks measure a running scene. Ready does
 * the boot, the config load, the save folder and the game start in that order, and hands Step to
 * the start as its way of advancing frames.
 */
#include "benchmarks/support/BenchGame.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "game/app/GameSystems.h"
#include "game/app/SampleApp.h"
#include "game/core/start/GameStart.h"
#include "game/core/storage/ArchivePassword.h"
#include "game/core/storage/StorageManager.h"
#include "game/views/hub/LifeScreenFlow.h"
#include "platform/Engine.h"
#include "platform/render/Display.h"
#include "tests/support/game/GameBoot.h"

namespace BenchGame {

using namespace App::Runtime;

void Step() { Engine::FrameDriver::Step(1.0f / 60.0f); }

bool Ready(const char* name, bool offscreen) {
  // The static runs the lambda on the first call only, so later calls get the stored result, even
  // a false one, and their arguments are ignored: Ready("a", false) then Ready("b", true) opens no
  // display.
  static const bool ready = [name, offscreen] {
    if (offscreen) {
      Engine::DisplayOptions options;
      options.offscreen = true;
      std::string error;
      if (!Engine::Display::Open(options, &error)) {
        std::fprintf(stderr, "%s: %s\n", name, error.c_str());
        return false;
      }
    }
    Game::App::LocateContent();
    Game::App::Boot();
    GameBoot::LoadSampleConfig();
    const auto data = std::filesystem::temp_directory_path() / name;
    // Emptied first, so saves left by an earlier run cannot change the start.
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    GameBoot::UseDataFolder(data, *ZEL::App::Storage::ArchivePassword::FromText("Bench-Archive-Password-0123456789"));
    Game::App::RegisterGameSceneSystems();
    auto services = std::make_shared<GameBoot::InstantStartServices>();
    services->user = {1, "bench", 1};
    services->openHub = [] { return View::LifeScreenFlow::OpenHubAtStart(); };
    services->architectureUp = [] { Game::App::StartGameSceneSystems(); };
    // Static, so the start object outlives this lambda.
    static auto start = std::make_shared<GameStart>(services);
    const bool started = GameBoot::RunGameStart(*start, Step, 3000, std::chrono::microseconds(100));
    // Thirty frames of 1/60 s pass half a second of game time before the caller measures, also
    // after a failed start.
    for (int i = 0; i < 30; ++i) Step();
    if (!started) std::fprintf(stderr, "%s: the game start did not finish\n", name);
    return started;
  }();
  return ready;
}

}  // namespace BenchGame
