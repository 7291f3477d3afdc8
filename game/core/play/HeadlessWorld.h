#pragma once
// The game as the game scene's start leaves it, for lives played without
// screens (simlife, the benchmarks): on the configuration already loaded, a
// seeded random source, the save store's records in memory (never
// written), the inventory and the player's data read from them, the run
// save's participants registered and the plot tables prepared.
//
//   auto world = HeadlessWorld::Start(seed);
//   if (!world) ...;                          // the plot tables could not be prepared
//   auto played = HeadlessPlayDriver::PlayLife({.chapter = 1});
//   HeadlessWorld::Shutdown();
//
// Main thread only.
#include <memory>

#include "game/core/items/IItemStore.h"
#include "game/core/runsave/GlobalStorageSaveData.h"
#include "game/core/runsave/IRecordStore.h"
#include "game/core/userdata/PlotUserData.h"

namespace App::Runtime {

// The save store of lives that are never written: its records, and the
// save requests counted.
class MemoryRecordStore : public IRecordStore, public IItemStore {
 public:
  std::shared_ptr<GlobalStorageSaveData> GetGlobalStorageSaveData() override { return global; }
  std::shared_ptr<PlotUserData> GetPlotUserData() override { return plot; }
  std::shared_ptr<ItemsData> GetItemsData() override { return items; }
  void SaveData(bool) override { ++saves; }

  std::shared_ptr<GlobalStorageSaveData> global = std::make_shared<GlobalStorageSaveData>();
  std::shared_ptr<PlotUserData> plot = std::make_shared<PlotUserData>();
  std::shared_ptr<ItemsData> items = std::make_shared<ItemsData>();
  int saves = 0;
};

class HeadlessWorld {
 public:
  // Starts the world over a new store (the one before is let go); none when
  // the plot tables could not be prepared.
  static std::shared_ptr<MemoryRecordStore> Start(int seed);
  // Ends it: the pending tasks (a sound still loading) settled, the frame
  // driver, the store, the random source and the configuration let go.
  static void Shutdown();
};

}  // namespace App::Runtime
