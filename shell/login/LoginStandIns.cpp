/*
 * Answers TapTap logins and play checks from one static state, without asking an outside service.
 * The configured account is what later logins return, and an empty one means there is none. The
 * list of checks grows until ClearChecks empties it.
 */
#include "shell/login/LoginStandIns.h"

#include "platform/core/Log.h"

namespace ZEL::App::Login {

namespace {
struct StandInState {
  std::string tapTapAccount;
  int tapTapCalls = 0;
  std::vector<AntiAddictionCheck> checks;
};
StandInState& State() {
  static StandInState state;
  return state;
}
}  // namespace

void TapTapLogin::Configure(std::string account) { State().tapTapAccount = std::move(account); }

std::optional<std::string> TapTapLogin::Login() {
  // Counted before the account is looked at, so calls that find none count too.
  ++State().tapTapCalls;
  if (State().tapTapAccount.empty()) return std::nullopt;
  return State().tapTapAccount;
}

int TapTapLogin::Calls() { return State().tapTapCalls; }

Engine::Task<bool> AntiAddiction::Check(std::int64_t userId, AuthSource source) {
  State().checks.push_back(AntiAddictionCheck{userId, source, source == AuthSource_TapTap});
  Engine::Debug::Log("anti-addiction: user " + std::to_string(userId) + " may play");
  co_return true;
}

std::vector<AntiAddictionCheck> AntiAddiction::Checks() { return State().checks; }
void AntiAddiction::ClearChecks() { State().checks.clear(); }

}  // namespace ZEL::App::Login
