#pragma once
// The start-up of the game scene: the save store for the logged-in account,
// the configuration tables, then the game's own steps, the tutorial and the
// end of the entry screen.
//
//   auto start = std::make_shared<GameStart>(services);   // services: the shell's side
//   start->Startup().Forget();
//
// The account, payments, feature switches, alerts and the screens come from
// the layers above through IGameStartServices, so the game core stays free
// of them. A step that fails shows an error dialog with retry (the step runs
// again) and quit.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/tasks/Task.h"

namespace App::Runtime {

struct StartUserInfo {
  std::int64_t userId = 0;
  std::string authId;
  std::int32_t authSource = 0;  // 0: a visitor
};

class IGameStartServices {
 public:
  virtual ~IGameStartServices() = default;
  virtual std::optional<StartUserInfo> UserInfo() = 0;
  virtual void PaymentInitialize(const std::string& uid, const std::string& authId) = 0;
  // True when the server answered with success.
  virtual Engine::Task<bool> UpdateProducts() = 0;
  virtual Engine::Task<bool> CanUnlockFunction(int function, bool debug) = 0;
  virtual Engine::Task<bool> CanPay() = 0;
  virtual void RecoverUnfinishTransaction(std::int64_t userId) = 0;
  // Loads the configuration tables once.
  virtual Engine::Task<void> InitConfig() = 0;
  // Opens the hub screen (or says it would, while it does not exist).
  virtual Engine::Task<void> OpenHub() = 0;
  // A one-button alert; completes when the button was pressed.
  virtual Engine::Task<void> ShowAlert(std::string title, std::string content, std::string button) = 0;
  // The start-up stopped at a step: true to retry it, false to quit.
  virtual Engine::Task<bool> AskRetryAfterFailure(std::string step, std::string error) = 0;
  virtual void CloseEntry() = 0;
  virtual void Quit() = 0;
  // The architecture is up and the run-save participants are registered:
  // the layers above hook what their systems listen to.
  virtual void ArchitectureUp() {}
  // Told of each step as it starts (the program prints them).
  virtual void Step(const std::string&) {}
};

inline constexpr const char* kProductsFailedText = "网络波动较大，请检查网络,请重试。";
inline constexpr const char* kStartFailedTitle = "启动失败";

class Playground {
 public:
  explicit Playground(std::shared_ptr<IGameStartServices> services) : _services(std::move(services)) {}
  virtual ~Playground() = default;

  float uploadDataInterval = 600.0f;
  bool enableGuide = false;
  std::string storageFilename;

  // Runs once when the scene starts; completes after the entry screen closed
  // (or never, when the player quits at a failed step).
  Engine::Task<void> Startup();
  bool IsStarted() const { return _started; }

  virtual Engine::Task<void> OnStart();
  virtual void SetGuide();
  // The older framework tutorial is brought up here when it exists (its
  // start interface); the game's start replaces this step.
  static inline std::function<void()> startFrameworkGuide;

 protected:
  std::shared_ptr<IGameStartServices> _services;
  // Runs the step; on failure asks retry or quit. False: the player quit.
  Engine::Task<bool> RunStep(std::string name, std::function<Engine::Task<void>()> step);

 private:
  bool _started = false;
};

class GameStart : public Playground {
 public:
  using Playground::Playground;
  Engine::Task<void> OnStart() override;
  void SetGuide() override;
  void GameStorageSystemRegister();
  Engine::Task<void> UpdateProducts();
  // The tutorial is brought up here when it exists (its start interface).
  static inline std::function<void()> startGuide;
};

}  // namespace App::Runtime
