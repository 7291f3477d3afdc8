#pragma once
// Locks of plot choice options. An option is keyed by the id of the plot it
// leads to; a row of table PlotLock with that id locks it until every one
// of the row's entries holds:
// - a weapon entry: the paranormal item is unlocked on the account;
// - a passed-plot entry: the plot has been shown in the current life;
// - an attribute entry is not evaluated (it always holds).
// An option without a row is open.
//
//   if (!PlotLockManager::Instance().CheckPlotUnLock(id)) PlotLockManager::Instance().ShowTips(id);
//
// Main thread only.
#include <cstdint>

#include "framework/architecture/Roles.h"
#include "framework/singleton/Singleton.h"

namespace App::Runtime {

class PlotLockManager : public ZEL::Singleton::Singleton<PlotLockManager>, public ZEL::Architecture::IController {
 public:
  // The option leading to the plot is open.
  bool CheckPlotUnLock(std::int32_t plotId) const;
  // Toasts the lock's tip ("" when the row has none); nothing without a row.
  void ShowTips(std::int32_t plotId) const;

  ZEL::Architecture::IArchitecture* GetArchitecture() const override;

 private:
  friend class ZEL::Singleton::SingletonCreator;
  PlotLockManager() = default;
};

}  // namespace App::Runtime
