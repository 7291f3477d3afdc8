#pragma once
// The game scene's start as the tests and benchmarks run it: the sample
// configuration, the save store in a folder of their own, and the game
// start driven frame by frame with the shell's side answering at once.
// Header only and without the test framework, so that benchmarks use it
// too.
//
//   GameBoot::LoadSampleConfig();
//   GameBoot::UseDataFolder(dir, password);
//   auto services = std::make_shared<GameBoot::InstantStartServices>();
//   services->openHub = [] { return LifeScreenFlow::OpenHubAtStart(); };
//   auto start = std::make_shared<App::Runtime::GameStart>(services);
//   bool started = GameBoot::RunGameStart(*start, [] { Engine::FrameDriver::Step(1 / 60.0f); });
//
// or, for lives played without the game start (the save store in memory):
//   GameBoot::QuietLog();
//   auto records = GameBoot::StartHeadless(pack);   // none: the plot tables could not be prepared
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "App/Config/ConfigAssetLoader.h"
#include "App/Config/ConfigManager.h"
#include "game/core/play/HeadlessWorld.h"
#include "game/core/start/GameStart.h"
#include "game/core/storage/ArchivePassword.h"
#include "game/core/storage/StorageManager.h"
#include "platform/Engine.h"
#include "platform/core/Log.h"

namespace GameBoot {

// The shell's side of the start-up, answering at once. The hooks are
// optional: no hub opens, nothing runs when the architecture is up, and a
// failed step is given up.
class InstantStartServices : public App::Runtime::IGameStartServices {
 public:
  App::Runtime::StartUserInfo user{4242, "tap-4242", 1};
  std::function<Engine::Task<void>()> openHub;
  std::function<void()> architectureUp;
  std::function<void(const std::string& step, const std::string& error)> failed;

  std::optional<App::Runtime::StartUserInfo> UserInfo() override { return user; }
  void PaymentInitialize(const std::string&, const std::string&) override {}
  Engine::Task<bool> UpdateProducts() override { return Engine::Tasks::FromResult(true); }
  Engine::Task<bool> CanUnlockFunction(int, bool) override { return Engine::Tasks::FromResult(true); }
  Engine::Task<bool> CanPay() override { return Engine::Tasks::FromResult(true); }
  void RecoverUnfinishTransaction(std::int64_t) override {}
  Engine::Task<void> InitConfig() override { return Engine::Tasks::Completed(); }
  Engine::Task<void> OpenHub() override { return openHub ? openHub() : Engine::Tasks::Completed(); }
  Engine::Task<void> ShowAlert(std::string, std::string, std::string) override { return Engine::Tasks::Completed(); }
  Engine::Task<bool> AskRetryAfterFailure(std::string step, std::string error) override {
    if (failed) failed(step, error);
    return Engine::Tasks::FromResult(false);
  }
  void ArchitectureUp() override {
    if (architectureUp) architectureUp();
  }
  void CloseEntry() override {}
  void Quit() override {}
};

// The sample configuration, loaded afresh as the game loads it.
inline void LoadSampleConfig() {
  ZEL::App::Config::ConfigManager::Reset();
  ZEL::App::Config::ConfigManager::InitFromBytes(
      ZEL::App::Config::ContentFileAssetLoader().LoadAssetBytes("AllConfigData"));
}

// The configuration `pack`, loaded afresh, and the game over it as a life
// played without screens finds it (HeadlessWorld::Start); none when the
// plot tables could not be prepared.
inline std::shared_ptr<App::Runtime::MemoryRecordStore> StartHeadless(cfg::SharedBytes pack, int seed = 1) {
  ZEL::App::Config::ConfigManager::Reset();
  ZEL::App::Config::ConfigManager::InitFromBytes(std::move(pack));
  return App::Runtime::HeadlessWorld::Start(seed);
}

// The sample configuration (LoadSampleConfig) under HeadlessWorld::Start.
inline std::shared_ptr<App::Runtime::MemoryRecordStore> StartHeadlessOnSample(int seed = 1) {
  LoadSampleConfig();
  return App::Runtime::HeadlessWorld::Start(seed);
}

// Log entries are dropped from now on (the end of a sample life logs its
// missing plot line, a benchmark's thousands of lives would flood).
inline void QuietLog() {
  struct Quiet : Engine::ILogSink {
    void Write(const Engine::LogEntry&) override {}
  };
  Engine::Debug::SetSink(std::make_shared<Quiet>());
}

// The save store's folder and password.
inline void UseDataFolder(const std::filesystem::path& folder, const ZEL::App::Storage::ArchivePassword& password) {
  Engine::Application::SetPersistentDataPath(folder.string());
  ZEL::App::Storage::StorageManager::SetPassword(password);
}

// Runs the start-up, calling `step` (one frame) until it is done or `limit`
// frames have passed, pausing a little between frames so that the save
// store's worker can finish; true when the game started.
inline bool RunGameStart(App::Runtime::GameStart& start, const std::function<void()>& step, int limit = 3000,
                         std::chrono::microseconds pause = std::chrono::microseconds(200)) {
  auto task = start.Startup();
  for (int i = 0; i < limit && !task.IsCompleted(); ++i) {
    step();
    std::this_thread::sleep_for(pause);
  }
  return task.IsCompleted() && start.IsStarted();
}

}  // namespace GameBoot
