/*
 * Takes the game from the logged-in account to the open hub. Startup runs three steps in turn
 * through RunStep: save store, configuration, game start. The last calls the virtual OnStart, so
 * the longer sequence of GameStart runs there. A step that throws can be run again from its
 * beginning, so what a step does must bear being repeated. Only when all three have succeeded do
 * the tutorial hook, the closing of the entry screen and the started flag follow.
 */
#include "game/core/start/GameStart.h"

#include <exception>

#include "framework/storage/PlayerPrefs.h"
#include "framework/ui/audio/AudioManager.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/battle/BattleSystem.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/items/StorageItemStore.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/core/runsave/IRecordStore.h"
#include "game/core/runsave/StorageRecordStore.h"
#include "game/core/storage/StorageManager.h"
#include "game/core/userdata/UserDataManager.h"
#include "platform/core/Log.h"
#include "platform/tasks/Task.h"

namespace App::Runtime {

namespace {
constexpr int kFunctionRedeemCode = 1;
constexpr int kFunctionMonthCard = 5;
constexpr float kMusicVolume = 0.85f;

// An empty string counts as blank too, since the search finds nothing in it.
bool IsBlank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }
}  // namespace

// Name and step are taken by value, so they live in this coroutine's frame across every wait and
// retry.
Engine::Task<bool> Playground::RunStep(std::string name, std::function<Engine::Task<void>()> step) {
  for (;;) {
    _services->Step(name);
    std::string error;
    try {
      co_await step();
      co_return true;
    } catch (const std::exception& e) {
      // co_await is not allowed inside a catch handler, so the text is kept here and the retry
      // question is asked after the try block.
      error = e.what();
    } catch (...) {
      error = "unknown error";
    }
    Engine::Debug::LogError("start: the start-up stopped at '" + name + "': " + error);
    const bool retry = co_await _services->AskRetryAfterFailure(name, error);
    if (!retry) {
      _services->Quit();
      co_return false;
    }
  }
}

Engine::Task<void> Playground::Startup() {
  auto user = _services->UserInfo();
  const std::int64_t userId = user ? user->userId : 0;
  // A name set beforehand wins; a blank one becomes the account id, "0" when there is no user.
  if (IsBlank(storageFilename)) storageFilename = std::to_string(userId);
  const std::string filename = storageFilename;
  const float interval = uploadDataInterval;
  // The captures of a coroutine lambda stay in the closure, not in its frame; the copy RunStep
  // holds keeps them alive until the step ends.
  std::function<Engine::Task<void>()> store = [filename, userId, interval]() -> Engine::Task<void> {
    co_await ZEL::App::Storage::StorageManager::Startup(filename, userId, true, interval);
    IRecordStore::SetCurrent(std::make_shared<StorageRecordStore>());
    ItemHelper::SetStore(std::make_shared<StorageItemStore>());
  };
  std::function<Engine::Task<void>()> config = [this] { return _services->InitConfig(); };
  std::function<Engine::Task<void>()> game = [this] { return OnStart(); };
  bool ok = co_await RunStep("save store", store);
  if (!ok) co_return;
  ok = co_await RunStep("configuration", config);
  if (!ok) co_return;
  ok = co_await RunStep("game start", game);
  if (!ok) co_return;
  SetGuide();
  _services->CloseEntry();
  _started = true;
}

Engine::Task<void> Playground::OnStart() { co_await Engine::Tasks::EndOfFrame(); }

void Playground::SetGuide() {
  if (enableGuide && startFrameworkGuide) startFrameworkGuide();
}

// A false answer repeats the request without limit, one alert each time. An exception leaves the
// loop and reaches RunStep, which offers to repeat the whole game start.
Engine::Task<void> GameStart::UpdateProducts() {
  for (;;) {
    const bool ok = co_await _services->UpdateProducts();
    if (ok) break;
    co_await _services->ShowAlert("提示", kProductsFailedText, "确定");
  }
}

void GameStart::GameStorageSystemRegister() {
  auto* storage = QXArchitecture::Interface().GetSystem<GameStorageSystem>();
  storage->Register(GameStorageSystem::kUserDataManager, *UserDataManager::Instance());
  storage->Register(GameStorageSystem::kPlotManager, *PlotManager::Instance());
  if (auto* battle = QXArchitecture::Interface().GetSystem<BattleSystem>())
    storage->Register(GameStorageSystem::kBattleSystem, *battle);
}

Engine::Task<void> GameStart::OnStart() {
  co_await Playground::OnStart();
  // Without a user the defaults give id 0 and source 0, so the transaction recovery below is
  // skipped.
  const auto user = _services->UserInfo().value_or(StartUserInfo{});
  StaticHelper::SetUserInfo(user.userId, user.authId, static_cast<AuthSource>(user.authSource));
  _services->PaymentInitialize(StaticHelper::uid, user.authId);
  co_await UpdateProducts();
  const bool redeem = co_await _services->CanUnlockFunction(kFunctionRedeemCode, false);
  StaticHelper::BredeemCode = redeem;
  const bool pay = co_await _services->CanPay();
  StaticHelper::IsPay = pay;
  const bool monthCard = co_await _services->CanUnlockFunction(kFunctionMonthCard, false);
  StaticHelper::BmonthCard = monthCard;
  ItemHelper::Init();
  UserDataManager::Instance()->globalUserData->Init();
  GameStorageSystemRegister();
  _services->ArchitectureUp();
  UserDataManager::Instance()->globalUserData->ResetValue();
  co_await PlotManager::Instance()->MakeFullPlot();
  UserDataManager::Instance()->LoadPersistData();
  // The player's own volumes and mute flags are kept; only a player who
  // never chose one starts the music at 0.85.
  const bool playerChoseVolume = ZEL::Core::Storage::PlayerPrefs::HasKey(ZEL::Core::Audio::AudioManager::BGMVolKey);
  co_await _services->OpenHub();
  if (user.authSource != 0) _services->RecoverUnfinishTransaction(user.userId);
  // Uses the answer taken before the hub opened, so a volume key written while it opens does not
  // count as the player's choice.
  if (!playerChoseVolume) ZEL::Core::Audio::AudioManager::Instance()->SetMusicVolume(kMusicVolume);
}

void GameStart::SetGuide() {
  if (enableGuide && startGuide) startGuide();
}

}  // namespace App::Runtime
