#pragma once
// The save store as the souls and the paranormal items reach it: their
// account records and save requests. By default the save store itself
// (StorageManager: its live records once it has started, none before);
// tests and tools set another with SetCurrent.
//
//   auto record = AccountRecords::Current().GetWeaponsData();   // may be none
//   AccountRecords::Current().SaveData(false);
//
// RegisterStorageModels registers both records with the save store under
// their type texts; the game's start-up calls it before the store starts
// (RegisterGameSystems does).
//
// Main thread only.
#include <memory>

#include "game/systems/records/GeneralSoulData.h"
#include "game/systems/records/WeaponsData.h"

namespace App::Runtime {

class AccountRecords {
 public:
  virtual ~AccountRecords() = default;

  // The very records the store writes, or none when it holds none.
  virtual std::shared_ptr<WeaponsData> GetWeaponsData() = 0;
  virtual std::shared_ptr<GeneralSoulData> GetGeneralSoulData() = 0;
  // Asks for the archive to be written on the store's next pass.
  virtual void SaveData(bool uploadNow) = 0;

  // The records in use: the one set, or the save store's.
  static AccountRecords& Current();
  // None goes back to the save store's.
  static void SetCurrent(std::shared_ptr<AccountRecords> records);

  // WeaponsData and GeneralSoulData as storage records; again does nothing.
  static void RegisterStorageModels();
};

}  // namespace App::Runtime
