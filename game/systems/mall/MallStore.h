#pragma once
// The save store as the mall reaches it: its record and save requests. By
// default the save store itself (StorageManager: its live record once it
// has started, none before); tests and tools set another with SetCurrent.
//
//   auto record = MallStore::Current().GetMallModeData();   // may be none
//   MallStore::Current().SaveData(false);
//
// RegisterStorageModels registers MallModeData with the save store under its
// type text; RegisterMall (MallSystem.h) calls it before the store starts.
//
// Main thread only. FrameDriver::Reset goes back to the save store (tests).
#include <memory>

#include "game/systems/mall/MallModeData.h"

namespace App::Runtime {

class MallStore {
 public:
  virtual ~MallStore() = default;

  // The very record the store writes, or none when it holds none.
  virtual std::shared_ptr<MallModeData> GetMallModeData() = 0;
  // Asks for the archive to be written on the store's next pass; uploadNow
  // also asks for the upload without waiting for the upload interval.
  virtual void SaveData(bool uploadNow) = 0;

  // The store in use: the one set, or the save store.
  static MallStore& Current();
  // None goes back to the save store.
  static void SetCurrent(std::shared_ptr<MallStore> store);

  // MallModeData as a storage record; again does nothing.
  static void RegisterStorageModels();
};

}  // namespace App::Runtime
