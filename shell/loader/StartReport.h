#pragma once
// What the shell's start-up steps did, one line per step ("loader",
// "agreement accepted (stored)"). Each line goes to the engine log; the game
// program also prints them, through the listener it installs.
#include <functional>
#include <string>
#include <string_view>

namespace ZEL::App::Scenes {

class StartReport {
 public:
  using Listener = std::function<void(const std::string& step, const std::string& detail)>;
  StartReport() = delete;

  static void Step(std::string_view step, std::string_view detail);
  static void SetListener(Listener listener);
};

}  // namespace ZEL::App::Scenes
