/*
 * Connects two of the game's seams to the shell's plugin bridge. Each adapter passes its calls
 * straight on and keeps no state of its own, so the game code depends only on the seam interfaces.
 */
#include "game/app/PlatformBridge.h"

#include <functional>
#include <memory>
#include <utility>

#include "game/core/seams/DeviceSeams.h"
#include "game/core/seams/SystemSeams.h"
#include "shell/services/PluginBridgeService.h"

namespace ZEL::App::Scenes {

namespace {

class ShellAppletList final : public ::App::Runtime::Seams::IAppletList {
 public:
  bool IsAddedToMyApplets() override { return Services::PluginBridgeService::IsAddedToMyApplets(); }
};

class ShellScreenRecorder final : public ::App::Runtime::Seams::IScreenRecorder {
 public:
  bool SupportRecord() override { return Services::PluginBridgeService::SupportRecord(); }
  // The callback is moved on to the bridge; nothing of it stays here.
  void StartRecord(std::function<void(bool)> shared, int maxSeconds) override {
    Services::PluginBridgeService::StartRecord(std::move(shared), maxSeconds);
  }
  void StopRecord(std::function<void(bool)> shared) override {
    Services::PluginBridgeService::StopRecord(std::move(shared));
  }
};

}  // namespace

// The seams receive shared pointers, so the adapters need no other owner. Calling this again sets
// fresh adapters.
void InstallPlatformBridge() {
  ::App::Runtime::Seams::AppletList::Set(std::make_shared<ShellAppletList>());
  ::App::Runtime::Seams::ScreenRecorder::Set(std::make_shared<ShellScreenRecorder>());
}

}  // namespace ZEL::App::Scenes
