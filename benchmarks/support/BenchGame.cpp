#include "benchmarks/support/BenchGame.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "App/Config/ConfigAssetLoader.h"
#include "App/Config/ConfigManager.h"
#include "game/app/GameSystems.h"
#include "game/app/SampleApp.h"
#include "game/core/start/GameStart.h"
#include "game/core/storage/ArchivePassword.h"
#include "game/core/storage/StorageManager.h"
#include "game/views/hub/LifeScreenFlow.h"
#include "platform/Engine.h"
#include "platform/render/Display.h"

namespace BenchGame {

namespace {

using namespace App::Runtime;

class Services : public IGameStartServices {
 public:
  std::optional<StartUserInfo> UserInfo() override { return StartUserInfo{1, "bench", 1}; }
  void PaymentInitialize(const std::string&, const std::string&) override {}
  Engine::Task<bool> UpdateProducts() override { return Engine::Tasks::FromResult(true); }
  Engine::Task<bool> CanUnlockFunction(int, bool) override { return Engine::Tasks::FromResult(true); }
  Engine::Task<bool> CanPay() override { return Engine::Tasks::FromResult(true); }
  void RecoverUnfinishTransaction(std::int64_t) override {}
  Engine::Task<void> InitConfig() override { return Engine::Tasks::Completed(); }
  Engine::Task<void> OpenHub() override { return View::LifeScreenFlow::OpenHubAtStart(); }
  Engine::Task<void> ShowAlert(std::string, std::string, std::string) override { return Engine::Tasks::Completed(); }
  Engine::Task<bool> AskRetryAfterFailure(std::string, std::string) override { return Engine::Tasks::FromResult(false); }
  void ArchitectureUp() override { Game::App::StartGameSceneSystems(); }
  void CloseEntry() override {}
  void Quit() override {}
};

}  // namespace

void Step() { Engine::FrameDriver::Step(1.0f / 60.0f); }

bool Ready(const char* name, bool offscreen) {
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
    ZEL::App::Config::ConfigManager::Reset();
    ZEL::App::Config::ConfigManager::InitFromBytes(
        ZEL::App::Config::ContentFileAssetLoader().LoadAssetBytes("AllConfigData"));
    const auto data = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    Engine::Application::SetPersistentDataPath(data.string());
    ZEL::App::Storage::StorageManager::SetPassword(*ZEL::App::Storage::ArchivePassword::FromText("Bench-Archive-Password-0123456789"));
    Game::App::RegisterGameSceneSystems();
    static auto start = std::make_shared<GameStart>(std::make_shared<Services>());
    auto task = start->Startup();
    for (int i = 0; i < 3000 && !task.IsCompleted(); ++i) {
      Step();
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    for (int i = 0; i < 30; ++i) Step();
    if (!task.IsCompleted()) std::fprintf(stderr, "%s: the game start did not finish\n", name);
    return task.IsCompleted();
  }();
  return ready;
}

}  // namespace BenchGame
