#pragma once
// The save store as the run state reaches it: the store's live records of
// the unfinished life (GlobalStorageSaveData), of the plot history
// (PlotUserData) and of the account's vital essence (SpiritData), and save
// requests. The save store installs one at its
// start-up (SetCurrent), before the architecture comes up; without one the
// run state works on records of its own that nothing writes, and save
// requests go nowhere.
#include <memory>

namespace App::Runtime {

struct GlobalStorageSaveData;
struct PlotUserData;
struct SpiritData;

class IRecordStore {
 public:
  virtual ~IRecordStore() = default;
  // The very records the store writes, or none when it holds none.
  virtual std::shared_ptr<GlobalStorageSaveData> GetGlobalStorageSaveData() = 0;
  virtual std::shared_ptr<PlotUserData> GetPlotUserData() = 0;
  // None by default: a store that keeps no essence record.
  virtual std::shared_ptr<SpiritData> GetSpiritData() { return nullptr; }
  // Asks for the archive to be written on the store's next pass (and
  // uploaded at once when `uploadNow`).
  virtual void SaveData(bool uploadNow) = 0;

  static void SetCurrent(std::shared_ptr<IRecordStore> store);
  static IRecordStore* Current();
};

}  // namespace App::Runtime
