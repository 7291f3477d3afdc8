/*
 * Answers feature questions from one process-wide switch list. The yes-or-no questions go through
 * GetAll, which returns the kept list, joins a fetch on the wire or starts one, and then judge the
 * list by the channel and version in the manager's head settings. Without a list each of them
 * answers false.
 */
#include "shell/api/FunctionApi.h"

#include <vector>

#include "platform/core/FrameDriver.h"
#include "shell/api/ApiPaths.h"

namespace ZEL::App::Api {

namespace {

struct SwitchCache {
  std::optional<Protocol::FunctionList> list;
  bool fetching = false;
  std::vector<Engine::TaskCompletionSource<void>> waiters;
};

SwitchCache& Cache() {
  static SwitchCache cache;
  static const auto hook = Engine::FrameDriver::AddResetListener([] { Cache() = SwitchCache{}; });
  (void)hook;
  return cache;
}

}  // namespace

Engine::Task<std::optional<Protocol::FunctionList>> FunctionApi::GetAll() {
  if (Cache().list) co_return Cache().list;
  // Later callers park here and read the cache once woken; after a failed fetch they get none as
  // well, without a retry of their own.
  if (Cache().fetching) {
    Engine::TaskCompletionSource<void> waiter;
    Cache().waiters.push_back(waiter);
    co_await waiter.GetTask();
    co_return Cache().list;
  }
  // Set before the wait, so that callers arriving during it join this fetch instead of sending a
  // second one.
  Cache().fetching = true;
  auto reply = co_await SendImmediate(Paths::kFunctionGetAll, NewRequest());
  auto& cache = Cache();
  cache.fetching = false;
  if (Protocol::IsSuccess(reply.result()) && reply.has_getallfunctionreply())
    cache.list = reply.getallfunctionreply().infos();
  // The list is stored and the flag cleared before anyone is woken. The waiters are moved out
  // first because a woken caller may call GetAll again and grow the vector during the loop.
  auto waiters = std::move(cache.waiters);
  cache.waiters.clear();
  for (auto& w : waiters) w.TrySetResult();
  co_return cache.list;
}

// The pointer leads into the cache: ClearCache or a frame driver reset ends its life, so don't
// keep it.
const Protocol::FunctionList* FunctionApi::Cached() { return Cache().list ? &*Cache().list : nullptr; }

// A fetch on the wire is not cancelled and still stores its list when it succeeds.
void FunctionApi::ClearCache() { Cache().list.reset(); }

Engine::Task<bool> FunctionApi::CanUnlockFunction(GameFunction function, bool debug) {
  auto list = co_await GetAll();
  if (!list) co_return false;
  const auto& head = Manager().HeadSettings();
  co_return Protocol::IsFunctionAvailable(*list, function, head.channel, head.version, debug);
}

Engine::Task<bool> FunctionApi::CanPay() {
  const bool pay = co_await CanUnlockFunction(GameFunction_Pay);
  if (!pay) co_return false;
  const GameFunction platformSwitch =
      Manager().HeadSettings().platform == GamePlatform_Ios ? GameFunction_IosPay : GameFunction_AndroidPay;
  // Normally answered from the list the first question fetched, without another request.
  co_return co_await CanUnlockFunction(platformSwitch);
}

// A missing record gives false here, meaning not blocked, whereas CanUnlockFunction gives false
// for unavailable. The first record of the function decides; later duplicates are not looked at.
Engine::Task<bool> FunctionApi::IsListedAndBlocked(GameFunction function) {
  auto list = co_await GetAll();
  if (!list) co_return false;
  const auto& head = Manager().HeadSettings();
  for (const auto& info : *list) {
    if (info.gamefunction() != function) continue;
    co_return Protocol::IsBlocked(info.blacklist(), head.channel, head.version);
  }
  co_return false;
}

}  // namespace ZEL::App::Api
