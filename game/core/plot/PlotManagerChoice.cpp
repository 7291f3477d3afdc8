// The yearly draw of the next plot: year buckets, the filter chain, the
// condition test with its cache of kinds, and the debug filter report.
#include <algorithm>
#include <cmath>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/plot/PlotDiagnostics.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/random/RandomHelper.h"
#include "game/core/userdata/UserDataManager.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;

namespace {

// Skips null rows and leaves a comma after every id, so rows 12 and 15 give "12,15,".
std::string IdList(const PlotManager::PlotList& rows) {
  std::string text;
  for (const PlotDefine* row : rows) {
    if (row != nullptr) text += std::to_string(row->ID()) + ",";
  }
  return text;
}

}  // namespace

// Reads the table in use, which inside a dungeon is not the main table. Null rows are dropped
// here, which lets the later filters dereference each row unchecked. The pointers still belong to
// the table, so the lists must be rebuilt whenever that table is replaced.
PlotManager::PlotList PlotManager::FilterNotPidOrNotYearDefine() const {
  PlotList rows;
  if (_plot == nullptr) return rows;
  for (const auto& row : _plot->DataList()) {
    if (row && row->Pid() == 0) rows.push_back(row.get());
  }
  return rows;
}

// Floors instead of truncating, so a negative index lands in a negative bucket: 49 gives 0, 50
// gives 1, 299 gives 5, but -1 gives -1, where integer division would give 0.
std::int32_t PlotManager::IndexToPidIndex(std::int32_t index) const {
  return static_cast<std::int32_t>(std::floor(static_cast<float>(index) / static_cast<float>(kParIndex)));
}

void PlotManager::InitYearPidDefine() {
  listNotPidDefine = FilterNotPidOrNotYearDefine();
  allListNotPidDefine.clear();
  _yearRows.clear();
  maxCount = kMaxIndex / kParIndex;
  allListNotPidDefine.resize(static_cast<std::size_t>(maxCount));
  // One slot per year index: 6 buckets of 50 make 300 slots, 0 to 299.
  _yearRows.resize(static_cast<std::size_t>(maxCount * kParIndex));
  for (const PlotDefine* row : listNotPidDefine) {
    const std::int32_t bucket = IndexToPidIndex(row->Index());
    // This one test guards both containers: buckets 0 to 5 hold exactly the indexes 0 to 299, so
    // the row's index is also a valid slot of _yearRows below.
    if (bucket < 0 || bucket >= maxCount) {
      PlotDiagnostics::DataFault("plot " + std::to_string(row->ID()) + ": year index " + std::to_string(row->Index()) +
                                 " lies outside 0.." + std::to_string(kMaxIndex - 1) + "; the yearly draw skips it");
      continue;
    }
    allListNotPidDefine[static_cast<std::size_t>(bucket)].push_back(row);
    _yearRows[static_cast<std::size_t>(row->Index())].push_back(row);
  }
}

// Returns a reference into the lists built by InitYearPidDefine, so the next rebuild invalidates
// it. Before the first build the vector is empty and every index yields the shared empty list.
const PlotManager::PlotList& PlotManager::GetYearDefine(std::int32_t index) const {
  static const PlotList empty;
  if (index < 0 || index >= static_cast<std::int32_t>(_yearRows.size())) return empty;
  return _yearRows[static_cast<std::size_t>(index)];
}

const PlotManager::PlotList& PlotManager::GetIndexPidDefine(std::int32_t index) const {
  static const PlotList empty;
  const std::int32_t bucket = IndexToPidIndex(index);
  if (bucket < 0 || bucket >= static_cast<std::int32_t>(allListNotPidDefine.size())) return empty;
  return allListNotPidDefine[static_cast<std::size_t>(bucket)];
}

// Each filter narrows the result of the one before, and the priority comparison comes last so that
// a rejected row can't outrank a qualifying one. An empty result passes none to SetCurPlotDefine,
// which sets the plot error.
const PlotDefine* PlotManager::FilterAllCondition() {
  // A copy, because the filters reassign it while the year's own list must stay intact for later
  // draws.
  PlotList rows = GetYearDefine(_contentIndex);
  AddPlotFilterInfo("索引筛选到的剧情", rows);
  rows = FilterPlotAppearDefine(rows);
  rows = FilterPlotsAppearDefine(rows);
  rows = FilterPlotConditions(rows);
  AddPlotFilterInfo("经过条件筛选后", rows);
  const PlotDefine* chosen = FilterWeightDefine(rows);
  SetPlotFilterInfo("经过权重筛选后", chosen != nullptr ? std::to_string(chosen->ID()) : std::string());
  SetCurPlotDefine(chosen);
  return _curPlotDefine;
}

PlotManager::PlotList PlotManager::FilterIndexListDefine(const PlotList& list) {
  PlotList kept;
  for (const PlotDefine* row : list) {
    if (row->Index() == _contentIndex) kept.push_back(row);
  }
  return kept;
}

// Rows without a list are put ahead of those whose list matched, so the result may leave table
// order: A with a matching list, then B without one, comes out as B, A.
PlotManager::PlotList PlotManager::FilterPlotAppearDefine(const PlotList& list) {
  PlotList withoutList;
  PlotList kept;
  PlotList dropped;
  for (const PlotDefine* row : list) {
    // Needed as a separate case: the any-of test returns false for an empty list and would drop
    // rows that ask for nothing.
    if (row->ListPlotAppear().empty()) {
      withoutList.push_back(row);
    } else if (IsHavePlotAppear(row->ListPlotAppear())) {
      kept.push_back(row);
    } else {
      dropped.push_back(row);
    }
  }
  AddPlotFilterInfo("出现过剧情(或者)筛选掉剧情", dropped);
  withoutList.insert(withoutList.end(), kept.begin(), kept.end());
  return withoutList;
}

PlotManager::PlotList PlotManager::FilterPlotsAppearDefine(const PlotList& list) {
  PlotList withoutList;
  PlotList kept;
  PlotList dropped;
  for (const PlotDefine* row : list) {
    // Here the all-of test would accept an empty list anyway; the separate case only affects the
    // order of the result.
    if (row->ListPlotsAppear().empty()) {
      withoutList.push_back(row);
    } else if (IsHavePlotsAppear(row->ListPlotsAppear())) {
      kept.push_back(row);
    } else {
      dropped.push_back(row);
    }
  }
  AddPlotFilterInfo("出现过剧情(并且)筛选掉剧情", dropped);
  withoutList.insert(withoutList.end(), kept.begin(), kept.end());
  return withoutList;
}

PlotManager::PlotList PlotManager::FilterPlotConditions(const PlotList& list) {
  PlotList kept;
  std::string reason;
  for (const PlotDefine* row : list) {
    if (CheckCondition(row->Conditions(), reason)) {
      kept.push_back(row);
    } else {
      // Filed under the row's id, so the report shows the first failed condition of each rejected
      // row.
      SetPlotFilterInfo(std::to_string(row->ID()), reason);
    }
  }
  return kept;
}

const PlotDefine* PlotManager::FilterWeightDefine(const PlotList& list) {
  // Starting at 0 means a list whose priorities are all negative matches nothing below and yields
  // none, like an empty list. With priorities 2, 5 and 5, only the two rows of 5 enter the
  // weighted pick, whatever the weight of the first.
  std::int32_t priority = 0;
  for (const PlotDefine* row : list) priority = std::max(priority, row->WeightSet().W1());
  RandomHelper::WeightList<const PlotDefine*> candidates;
  for (const PlotDefine* row : list) {
    if (row->WeightSet().W1() == priority) {
      candidates.push_back(RandomHelper::Weighted(row, static_cast<float>(row->WeightSet().W2())));
    }
  }
  if (candidates.empty()) return nullptr;
  return RandomHelper::SampleWeight(candidates);
}

bool PlotManager::IsHavePlotAppear(const std::vector<std::int32_t>& ids) const {
  for (std::int32_t id : ids) {
    if (IsHavePlotAppear(id)) return true;
  }
  return false;
}

bool PlotManager::IsHavePlotsAppear(const std::vector<std::int32_t>& ids) const {
  for (std::int32_t id : ids) {
    if (!IsHavePlotAppear(id)) return false;
  }
  return true;
}

// Conditions are tested in list order and the first failure ends the loop, so later ones are
// neither evaluated nor reported. The reason is cleared first, so a caller reusing the string
// never sees the text of an earlier row.
bool PlotManager::CheckCondition(const std::vector<std::int32_t>& conditionIds, std::string& reason) {
  reason.clear();
  if (conditionIds.empty()) return true;
  auto& table = ConfigManager::Tables().PlotCondition();
  for (std::int32_t id : conditionIds) {
    const auto* row = table.GetOrDefault(id);
    if (row == nullptr) {
      PlotDiagnostics::DataFault("plotConditionDefine is null, id is " + std::to_string(id) + "; it counts as held");
      continue;
    }
    PlotCondition* kind = GetConditionOrAdd(row->Type());
    if (kind == nullptr) {
      // The enum name can be null for a value it doesn't know; the number is reported then.
      const char* name = ::cfg::EnumName(row->Type());
      PlotDiagnostics::DataFault("plotCondition is null, type is " +
                                 (name != nullptr ? std::string(name) : std::to_string(static_cast<int>(row->Type()))) +
                                 "; it counts as held");
      continue;
    }
    // The input object is a member shared by all checks; its cfg is set only around the call and
    // reset before either outcome is handled.
    plotConditionInput.cfg = row;
    kind->SetFilterDesc();
    const bool held = kind->Check(plotConditionInput);
    plotConditionInput.cfg = nullptr;
    if (!held) {
      // Copied out at once, because the kind object is cached per type and serves later conditions
      // too.
      reason = kind->FilterDesc();
      return false;
    }
  }
  return true;
}

// Looks up before creating, so each kind is built on first use and then reused. A type that can't
// be created isn't cached, and creation is tried again next time.
PlotCondition* PlotManager::GetConditionOrAdd(::cfg::PlotConditionType type) {
  if (PlotCondition* kind = GetCondition(type)) return kind;
  return AddCondition(type);
}

PlotCondition* PlotManager::GetCondition(::cfg::PlotConditionType type) const {
  auto it = _mapCondition.find(type);
  return it != _mapCondition.end() ? it->second.get() : nullptr;
}

// Replaces an existing kind of the same type and destroys it, which invalidates pointers handed
// out earlier. The map owns the object; callers only borrow it.
PlotCondition* PlotManager::AddCondition(::cfg::PlotConditionType type) {
  auto created = CreateCondition(type);
  if (!created) return nullptr;
  return _mapCondition.insert_or_assign(type, std::move(created)).first->second.get();
}

std::unique_ptr<PlotCondition> PlotManager::CreateCondition(::cfg::PlotConditionType type) {
  return CreatePlotCondition(type);
}

// Without a user data manager only an empty requirement list holds. The bound is inclusive: a
// required 5 passes at 5 and fails at 4.
bool PlotManager::JudeAttr(const std::vector<AddAttr>& attrs) const {
  UserDataManager* manager = UserDataManager::Instance();
  if (manager == nullptr) return attrs.empty();
  for (const auto& a : attrs) {
    if (manager->globalUserData->AllAttrsCtrl.GetFinalAttrValue(a.Type()) < a.Value()) return false;
  }
  return true;
}

// ---- the filter report ----

void PlotManager::AddPlotFilterInfo(const std::string& key, const PlotList& rows) {
  // Tested here as well as in SetPlotFilterInfo, to avoid building the id list when debug is off.
  if (!_isOpenPlotDebug) return;
  SetPlotFilterInfo(key, IdList(rows));
}

// A known key keeps its place and gets the new text, so repeated draws overwrite the step entries,
// while a row rejected in an earlier draw stays listed until the report is cleared.
void PlotManager::SetPlotFilterInfo(const std::string& key, const std::string& text) {
  if (!_isOpenPlotDebug) return;
  for (auto& entry : _plotFilterInfoDict) {
    if (entry.first == key) {
      entry.second = text;
      return;
    }
  }
  _plotFilterInfoDict.emplace_back(key, text);
}

std::string PlotManager::GetPlotFilterInfo() const {
  std::string text;
  for (const auto& [key, value] : _plotFilterInfoDict) text += key + ": " + value + "\n";
  return text;
}

}  // namespace App::Runtime
