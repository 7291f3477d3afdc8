#pragma once
// The server's feature switches. All switches are fetched with one request
// (header only, "api/v1/function/GetAll", sent at once) and a successful list
// is kept for the rest of the process; callers that ask while the fetch is
// on the wire share it. A failed fetch keeps nothing, so the next question
// asks again.
#include <optional>

#include "protocol/FeatureSwitch.h"
#include "shell/api/ApiBase.h"

namespace ZEL::App::Api {

class FunctionApi : public ApiBase {
 public:
  // Whether the function is available for this channel and version: false
  // when its record is missing or its blacklist (the debug blacklist when
  // `debug`) blocks this client, and false when the list cannot be had.
  static Engine::Task<bool> CanUnlockFunction(GameFunction function, bool debug = false);
  // The switch Pay and the platform's switch (AndroidPay on this platform).
  static Engine::Task<bool> CanPay();
  // Whether the function has a record and its blacklist blocks this client
  // (the transition scene after login is chosen so).
  static Engine::Task<bool> IsListedAndBlocked(GameFunction function);
  // The kept list, fetching it when there is none yet; none after a failed
  // fetch.
  static Engine::Task<std::optional<Protocol::FunctionList>> GetAll();
  // The kept list without asking, or none.
  static const Protocol::FunctionList* Cached();
  static void ClearCache();
};

}  // namespace ZEL::App::Api
