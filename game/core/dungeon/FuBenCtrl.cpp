/*
 * Works out whether a dungeon of the list can be entered and tells listeners when the status
 * changes. The caller supplies the plot and the passed ids; promotion, attributes and age are read
 * from the current life at each call. Updates go through SetStatus, which holds PASSALL until
 * Reset or Init writes the status directly. DJFuBenCtrl adds a global event, sent once per
 * Promotion value.
 */
#include "game/core/dungeon/FuBenCtrl.h"

#include <algorithm>
#include <utility>

#include "App/Config/ConfigManager.h"
#include "framework/event/TypeEventSystem.h"
#include "game/core/userdata/UserDataManager.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;

namespace {

bool Contains(const std::vector<std::int32_t>& list, std::int32_t id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

GlobalUserData* Life() {
  auto* manager = UserDataManager::Instance();
  return manager != nullptr ? manager->globalUserData.get() : nullptr;
}

// Compares levels, not ids: a current period at or above the required row's Lvl passes. 0 asks for
// nothing; missing tables, row or life count as not reached.
bool PromotionReached(std::int32_t promotion) {
  if (promotion == 0) return true;
  if (!ConfigManager::HasTables()) return false;
  const auto* row = ConfigManager::Tables().Period().GetOrDefault(promotion);
  GlobalUserData* life = Life();
  if (row == nullptr || life == nullptr) return false;
  const auto* cur = life->PromotionCtrl().CurPeriodDefine();
  return cur != nullptr && cur->Lvl() >= row->Lvl();
}

}  // namespace

FuBenCtrl::FuBenCtrl(FubenType type, List list) { Init(type, std::move(list)); }

void FuBenCtrl::Init(FubenType type, List list) {
  _dataList = std::move(list);
  _curFuBenType = type;
  _status = FuBenStatus::UNKNOW;
}

void FuBenCtrl::SetStatus(FuBenStatus value) {
  if (value == _status || _status == FuBenStatus::PASSALL) return;
  _status = value;
  // Stored before the trigger, so a listener that reads Status() sees the new value.
  _statusChangeAction.Trigger(value);
}

void FuBenCtrl::UpdateFubenStatus(const ::cfg::Plot::PlotDefine* plot, const std::vector<std::int32_t>& passed) {
  if (_status == FuBenStatus::ING || _status == FuBenStatus::PASSALL) return;
  if (plot != nullptr && plot->IsHaveEvent()) {
    SetStatus(FuBenStatus::LOCK);
    return;
  }
  SetStatus(CheckIsCanEnterFuben(passed) > 0 ? FuBenStatus::CANENTER : FuBenStatus::LOCK);
}

// A blocked row is skipped, not waited for: with rows 1, 2, 3, where 1 is passed and 2 needs a
// higher age, 3 is returned if its own checks hold.
std::int32_t FuBenCtrl::CheckIsCanEnterFuben(const std::vector<std::int32_t>& passed) const {
  if (_dataList.empty()) return -1;
  GlobalUserData* life = Life();
  for (const FubenDefine* row : _dataList) {
    if (row == nullptr || Contains(passed, row->ID())) continue;
    if (!PromotionReached(row->Promotion())) continue;
    if (life == nullptr || !life->AllAttrsCtrl.CheckValueByList(row->ReqAttrs())) continue;
    if (life->LifeCurr() < row->ReqAge()) continue;
    if (row->Request() != 0 && !Contains(passed, row->Request())) continue;
    return row->ID();
  }
  return -1;
}

void FuBenCtrl::UpdateIsPassAllFubenStatus(const std::vector<std::int32_t>& passed) {
  for (const FubenDefine* row : _dataList) {
    if (row != nullptr && !Contains(passed, row->ID())) {
      _isPassAllFuben = false;
      return;
    }
  }
  // An empty list gets here too.
  _isPassAllFuben = true;
  SetStatus(FuBenStatus::PASSALL);
}

const FuBenCtrl::FubenDefine* FuBenCtrl::GetNextChallengeFuben(const std::vector<std::int32_t>& passed) const {
  for (const FubenDefine* row : _dataList)
    if (row != nullptr && !Contains(passed, row->ID())) return row;
  return nullptr;
}

void FuBenCtrl::Reset() {
  _statusChangeAction.Clear();
  _status = FuBenStatus::UNKNOW;
}

void DJFuBenCtrl::UpdateFubenStatus(const ::cfg::Plot::PlotDefine* plot, const std::vector<std::int32_t>& passed) {
  FuBenCtrl::UpdateFubenStatus(plot, passed);
  if (_status != FuBenStatus::CANENTER) return;
  const FubenDefine* next = GetNextChallengeFuben(passed);
  if (next == nullptr || Contains(_showTips, next->Promotion())) return;
  // Recorded before sending, so a handler that causes another update does not send the event
  // again.
  _showTips.push_back(next->Promotion());
  ZEL::Event::TypeEventSystem::Global().Send(TypeEventNoParam{});
}

void DJFuBenCtrl::Reset() {
  FuBenCtrl::Reset();
  _showTips.clear();
}

}  // namespace App::Runtime
