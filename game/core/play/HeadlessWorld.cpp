/*
 * Builds the global state that a life without screens runs on, and takes it down again. Start puts
 * a seeded generator and one new MemoryRecordStore, serving as both record and item store, in
 * place before the steps that load from them, then registers the save participants and prepares
 * the plot tables. Shutdown lets these globals go.
 */
#include "game/core/play/HeadlessWorld.h"

#include <chrono>

#include "App/Config/ConfigManager.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/battle/BattleSystem.h"
#include "game/core/common/GameRandom.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/core/userdata/UserDataManager.h"
#include "platform/core/FrameDriver.h"
#include "platform/math/Random.h"

namespace App::Runtime {

std::shared_ptr<MemoryRecordStore> HeadlessWorld::Start(int seed) {
  GameRandom::SetGenerator(std::make_shared<Engine::RandomGenerator>(seed));
  auto records = std::make_shared<MemoryRecordStore>();
  IRecordStore::SetCurrent(records);
  ItemHelper::SetStore(records);
  ItemHelper::Init();
  UserDataManager* userData = UserDataManager::Instance();
  userData->globalUserData->Init();
  userData->LoadPersistData();
  PlotManager* plots = PlotManager::Instance();
  if (auto* storage = QXArchitecture::Interface().GetSystem<GameStorageSystem>()) {
    storage->Register(GameStorageSystem::kUserDataManager, *userData);
    storage->Register(GameStorageSystem::kPlotManager, *plots);
    if (auto* battle = QXArchitecture::Interface().GetSystem<BattleSystem>())
      storage->Register(GameStorageSystem::kBattleSystem, *battle);
  }
  auto made = plots->MakeFullPlot();
  // Nothing here waits for the task, so the tables must be ready on return; one still running
  // counts as a failure.
  if (!made.IsCompleted() || made.Status() != Engine::TaskStatus::Succeeded) return nullptr;
  return records;
}

void HeadlessWorld::Shutdown() {
  Engine::FrameDriver::Reset();
  // Worker tasks are settled before the stores and the configuration go, since a late one might
  // still use them.
  Engine::Tasks::SettleWorkerHops(std::chrono::seconds(30));
  ItemHelper::SetStore(nullptr);
  IRecordStore::SetCurrent(nullptr);
  GameRandom::SetGenerator(nullptr);
  ZEL::App::Config::ConfigManager::Reset();
}

}  // namespace App::Runtime
