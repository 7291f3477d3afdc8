#pragma once
// Analytics. The game reports events to StatsService, which hands each one to
// every configured back end (our own service MovraStats, Umeng,
// GravityEngine). In this build no back end sends anything: each writes its
// events as JSON lines into the local log "analytics.log" of the player's
// data folder, and the service keeps the lines of this run for tests.
//
// MovraStats' start-up asks the server for the install's attribution
// (GetGravityUserData): an adPlatform of exactly "tencent" makes its traffic
// source 3, "bytedance" 2, anything else (or a failed reply) leaves 1; the
// source goes into every one of its events as "source".
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/tasks/Task.h"
#include "protocol/ZEL.pb.h"
#include "shell/settings/AppPreferences.h"

namespace ZEL::App::Services {

class IStatsBackend {
 public:
  virtual ~IStatsBackend() = default;
  virtual std::string Name() const = 0;
  virtual Engine::Task<void> Startup();
  // Every event, with the back end's own common data added.
  virtual void Track(const std::string& event, nlohmann::json properties);
  virtual void TrackAdShow(const std::string& placementId, const std::string& adName);
  virtual void TrackAdClose(const std::string& placementId, const std::string& adName, bool rewarded);

 protected:
  void Write(const std::string& event, const nlohmann::json& properties);
};

class MovraStats : public IStatsBackend {
 public:
  std::string Name() const override { return "MovraStats"; }
  Engine::Task<void> Startup() override;
  void Track(const std::string& event, nlohmann::json properties) override;
  int Source() const { return _source; }

 private:
  int _source = 1;
};

class UmengStats : public IStatsBackend {
 public:
  std::string Name() const override { return "UmengStats"; }
};

class GravityStats : public IStatsBackend {
 public:
  std::string Name() const override { return "GravityStats"; }
};

// The U8 channel's back end: ad shows and closes become U8 reports (sent
// without awaiting); nothing else. This build never creates it.
class U8Stats : public IStatsBackend {
 public:
  std::string Name() const override { return "U8Stats"; }
  Engine::Task<void> Startup() override;
  void Track(const std::string&, nlohmann::json) override {}
  void TrackAdShow(const std::string& placementId, const std::string& adName) override;
  void TrackAdClose(const std::string& placementId, const std::string& adName, bool rewarded) override;
};

class StatsService {
 public:
  StatsService() = delete;

  // Makes the back ends the settings name (unknown names are logged and
  // skipped).
  static void Configure(const Settings::ServiceSettings& services);
  static void SetBackends(std::vector<std::shared_ptr<IStatsBackend>> backends);
  static const std::vector<std::shared_ptr<IStatsBackend>>& Backends();
  template <class T>
  static std::shared_ptr<T> Backend() {
    for (const auto& b : Backends())
      if (auto typed = std::dynamic_pointer_cast<T>(b)) return typed;
    return nullptr;
  }

  // Starts every back end, in order.
  static Engine::Task<void> Startup();
  static bool IsStarted();

  static void TrackEvent(const std::string& event, const nlohmann::json& properties = nlohmann::json::object());
  static void TrackAdShow(const std::string& placementId, const std::string& adName);
  static void TrackAdClose(const std::string& placementId, const std::string& adName, bool rewarded);
  // A real-money payment: amount in cents, the order (transaction) id, the
  // reason (the pack's package id), the channel and the quantity.
  static void TrackPayment(int cents, const std::string& orderId, const std::string& reason, PayChannel channel,
                           int quantity);

  static std::filesystem::path LogFile();
  // The lines written in this run.
  static std::vector<std::string> Lines();
  static void ClearLines();
};

}  // namespace ZEL::App::Services
