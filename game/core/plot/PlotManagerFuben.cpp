// The dungeon side of the story engine: the four controllers, entering and
// ending a dungeon, restore and reset.
#include <algorithm>
#include <memory>
#include <utility>

#include "App/Config/ConfigManager.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/seams/SystemSeams.h"
#include "game/core/userdata/UserDataManager.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;

namespace {

// Collects raw pointers to the rows and skips null entries. The table keeps ownership, so the
// result is valid only while that table stays loaded.
template <class TableT>
std::vector<const ::cfg::FubenDefine*> RowsOf(const TableT& table) {
  std::vector<const ::cfg::FubenDefine*> rows;
  for (const auto& row : table.DataList())
    if (row) rows.push_back(row.get());
  return rows;
}

}  // namespace

// Builds the rows, the id index and the four controllers from Fuben1, without a chapter filter;
// UpdateFubenDifficult narrows the lists later. With no tables loaded the controllers still exist,
// each with an empty list.
void PlotManager::InitFuben() {
  _fubenDefineList = ConfigManager::HasTables() ? RowsOf(ConfigManager::Tables().Fuben1())
                                                : std::vector<const ::cfg::FubenDefine*>{};
  _fubenDefineMap.clear();
  // emplace keeps the first row when two share an ID.
  for (const auto* row : _fubenDefineList) _fubenDefineMap.emplace(row->ID(), row);
  // This destroys the earlier controllers, so a pointer taken from GetFuBenCtrl before this call
  // must not be used after it.
  _fuBenDict.clear();
  auto ofKind = [&](FubenType type) {
    FuBenCtrl::List list;
    for (const auto* row : _fubenDefineList)
      if (row->Type() == type) list.push_back(row);
    return list;
  };
  // DJ has its own controller class; the other three types share the base class.
  _fuBenDict.emplace_back(FubenType::DJ, std::make_unique<DJFuBenCtrl>(FubenType::DJ, ofKind(FubenType::DJ)));
  for (FubenType type : {FubenType::FL, FubenType::GF, FubenType::ZF})
    _fuBenDict.emplace_back(type, std::make_unique<FuBenCtrl>(type, ofKind(type)));
}

FuBenCtrl* PlotManager::GetFuBenCtrl(FubenType type) const {
  for (const auto& [kind, ctrl] : _fuBenDict)
    if (kind == type) return ctrl.get();
  return nullptr;
}

// Chooses the table for the current plot type and hands each controller its rows for the current
// chapter. With gameDifficult 2 and ChapterId 3, every controller gets the Fuben3 rows of its own
// type whose ChapterId is 3.
void PlotManager::UpdateFubenDifficult() {
  if (!ConfigManager::HasTables()) return;
  auto& t = ConfigManager::Tables();
  std::int32_t chapter = 0;
  if (_plotType == PLOTTYPE::PlotType1) {
    auto* manager = UserDataManager::Instance();
    const GlobalUserData* life = manager != nullptr ? manager->globalUserData.get() : nullptr;
    const auto difficulty = life != nullptr ? static_cast<std::int32_t>(life->gameDifficult) : 0;
    _fubenDefineList = difficulty == 1   ? RowsOf(t.Fuben2())
                       : difficulty == 2 ? RowsOf(t.Fuben3())
                                         : RowsOf(t.Fuben1());
    chapter = life != nullptr ? life->ChapterId : 0;
  } else if (_plotType == PLOTTYPE::PlotType2) {
    _fubenDefineList = RowsOf(t.FubenMystery());
    Seams::IMysteryRewards* mystery = Seams::MysteryRewards::Get();
    // In this mode the mystery difficulty takes the place of the chapter number in the filter
    // below.
    chapter = mystery != nullptr ? mystery->CurDifficult() : 0;
  } else {
    // For other plot types the rows, index and controller lists stay as they were.
    return;
  }
  // The index must follow the chosen table, because EnterFunben looks up the id in it. It holds
  // the rows of all chapters; the chapter filter applies to the controller lists alone.
  _fubenDefineMap.clear();
  for (const auto* row : _fubenDefineList) _fubenDefineMap.emplace(row->ID(), row);
  for (const auto& [kind, ctrl] : _fuBenDict) {
    FuBenCtrl::List list;
    for (const auto* row : _fubenDefineList)
      if (row->Type() == kind && row->ChapterId() == chapter) list.push_back(row);
    SetFuBenStatusByType(kind, std::move(list));
  }
}

void PlotManager::SetFuBenStatusByType(FubenType type, FuBenCtrl::List list) {
  if (FuBenCtrl* ctrl = GetFuBenCtrl(type)) ctrl->SetDataList(std::move(list));
}

void PlotManager::UpdateFubenStatus() {
  // Inside a dungeon the ING and LOCK statuses set by EnterFunben must stand, so nothing is
  // recomputed.
  if (IsInFuBen()) return;
  for (const auto& [kind, ctrl] : _fuBenDict) ctrl->UpdateFubenStatus(_curPlotDefine, _hasPassFubens);
}

FuBenStatus PlotManager::GetFuBenStatusByType(FubenType type) const {
  const FuBenCtrl* ctrl = GetFuBenCtrl(type);
  return ctrl != nullptr ? ctrl->Status() : FuBenStatus::UNKNOW;
}

void PlotManager::RegisterStateChange(FubenType type, const FuBenCtrl::Listener& listener) {
  if (FuBenCtrl* ctrl = GetFuBenCtrl(type)) ctrl->RegisterStateChange(listener);
}

void PlotManager::UnRegisterStateChange(FubenType type, const FuBenCtrl::Listener& listener) {
  if (FuBenCtrl* ctrl = GetFuBenCtrl(type)) ctrl->UnRegisterStateChange(listener);
}

// Gives 0 inside a dungeon or while the current plot has an event, and -1 when the type has no
// controller. Otherwise the controller answers from the passed list, and EnterFunben takes a
// positive answer as the dungeon's id.
std::int32_t PlotManager::CheckIsCanEnterFuben(FubenType type) const {
  if (IsInFuBen() || (_curPlotDefine != nullptr && _curPlotDefine->IsHaveEvent())) return 0;
  const FuBenCtrl* ctrl = GetFuBenCtrl(type);
  if (ctrl == nullptr) return -1;
  return ctrl->CheckIsCanEnterFuben(_hasPassFubens);
}

const PlotDefine* PlotManager::EnterFunben(FubenType type) {
  if (IsInFuBen()) return nullptr;
  const std::int32_t id = CheckIsCanEnterFuben(type);
  _curFunbenID = id;
  if (id <= 0) return nullptr;
  auto it = _fubenDefineMap.find(id);
  if (it == _fubenDefineMap.end()) return nullptr;
  // The dungeon plot becomes the active one before the dungeon's first plot is looked up.
  _plot = _selectFubenPlot.get();
  _curFuType = type;
  GetPlotDefineByID(it->second->BeginPlotID());
  // One dungeon runs at a time: the entered type becomes ING and the other types are locked.
  for (const auto& [kind, ctrl] : _fuBenDict) ctrl->SetStatus(kind == type ? FuBenStatus::ING : FuBenStatus::LOCK);
  return _curPlotDefine;
}

// Leaves the dungeon whether it was passed or not; only a pass is recorded, and each id is
// recorded once.
void PlotManager::PassFunben(bool passed) {
  if (!IsInFuBen()) return;
  // Fetched first, because _curFuType is set to NU before the method ends.
  FuBenCtrl* ctrl = GetFuBenCtrl(_curFuType);
  if (passed && _curFunbenID > 0 &&
      std::find(_hasPassFubens.begin(), _hasPassFubens.end(), _curFunbenID) == _hasPassFubens.end()) {
    _hasPassFubens.push_back(_curFunbenID);
    if (ctrl != nullptr) ctrl->UpdateIsPassAllFubenStatus(_hasPassFubens);
  }
  if (ctrl != nullptr) ctrl->SetStatus(FuBenStatus::UNKNOW);
  // Play returns to the plot it belongs to: the mystery plot for PlotType2, the main plot
  // otherwise.
  _plot = _plotType == PLOTTYPE::PlotType2 ? _mysteryPlot.get() : _selectMainPlot.get();
  _curFuType = FubenType::NU;
  _curFunbenID = 0;
}

const ::cfg::FubenDefine* PlotManager::GetNextChallengeFuben(FubenType type) const {
  const FuBenCtrl* ctrl = GetFuBenCtrl(type);
  return ctrl != nullptr ? ctrl->GetNextChallengeFuben(_hasPassFubens) : nullptr;
}

void PlotManager::ClearHasPassFunbens() {
  _hasPassFubens.clear();
  // The controllers derive their pass-all status from the list, so they are told once it is empty.
  UpdateAllFubenPassStatus();
}

void PlotManager::UpdateAllFubenPassStatus() {
  for (const auto& [kind, ctrl] : _fuBenDict) ctrl->UpdateIsPassAllFubenStatus(_hasPassFubens);
}

void PlotManager::RecoverFuBenStatus() {
  if (IsInFuBen()) {
    if (FuBenCtrl* ctrl = GetFuBenCtrl(_curFuType)) ctrl->SetStatus(FuBenStatus::ING);
  }
  UpdateAllFubenPassStatus();
}

void PlotManager::ResetFuben() {
  ClearHasPassFunbens();
  for (const auto& [kind, ctrl] : _fuBenDict) ctrl->Reset();
}

}  // namespace App::Runtime
