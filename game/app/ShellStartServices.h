#pragma once
// The game scene's start-up as the shell fills it in: the logged-in account,
// payments, the server's feature switches, alerts and the entry screen.
// Every step is told to `report` (the program prints it).
#include <functional>
#include <memory>
#include <string>

#include "game/core/start/GameStart.h"

namespace ZEL::App::Scenes {

std::shared_ptr<::App::Runtime::IGameStartServices> MakeShellStartServices(
    std::function<void(const std::string& step, const std::string& detail)> report);

}  // namespace ZEL::App::Scenes
