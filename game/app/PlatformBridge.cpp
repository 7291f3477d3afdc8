#include "game/app/PlatformBridge.h"

#include <memory>

#include "game/core/seams/SystemSeams.h"
#include "shell/services/PluginBridgeService.h"

namespace ZEL::App::Scenes {

namespace {

class ShellAppletList final : public ::App::Runtime::Seams::IAppletList {
 public:
  bool IsAddedToMyApplets() override { return Services::PluginBridgeService::IsAddedToMyApplets(); }
};

}  // namespace

void InstallPlatformBridge() { ::App::Runtime::Seams::AppletList::Set(std::make_shared<ShellAppletList>()); }

}  // namespace ZEL::App::Scenes
