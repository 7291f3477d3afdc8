#pragma once
// Stand-ins for the outside login services this build has no SDK for. Each
// answers as the game expects and records what it was asked.
//   TapTapLogin      the TapTap account of this device: the setting
//                    standIns.tapTapAccount, or none (no TapTap account)
//   AntiAddiction    the age and real-name check: always allows play
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/tasks/Task.h"
#include "protocol/ZEL.pb.h"

namespace ZEL::App::Login {

class TapTapLogin {
 public:
  TapTapLogin() = delete;
  static void Configure(std::string account);
  static std::optional<std::string> Login();
  static int Calls();
};

struct AntiAddictionCheck {
  std::int64_t userId = 0;
  AuthSource authSource = AuthSource_Visitor;
  // Checked as a TapTap login (a TapTap account).
  bool tapTap = false;
};

class AntiAddiction {
 public:
  AntiAddiction() = delete;
  // Whether the player may play now; always true.
  static Engine::Task<bool> Check(std::int64_t userId, AuthSource source);
  static std::vector<AntiAddictionCheck> Checks();
  static void ClearChecks();
};

}  // namespace ZEL::App::Login
