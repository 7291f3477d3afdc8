/*
 * Decides whether the conditions of a plot row hold in the current game. CreatePlotCondition maps
 * a condition type to its checker, and the checker's Check compares the row in input.cfg with live
 * state: the current life, the account's plot records, counters, items, the partner or the talent
 * tree. Every Check fails without a row. With empty parameters the outcome depends on the type:
 * some conditions then hold and others fail, so keep that difference when changing one.
 */
#include "game/core/plot/PlotCondition.h"

#include <algorithm>
#include <string>

#include "game/core/common/GameKeys.h"
#include "game/core/items/Item.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/plot/PlotDiagnostics.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/seams/SystemSeams.h"
#include "game/core/userdata/UserDataManager.h"

namespace App::Runtime {

namespace {

// The life stays owned by UserDataManager. The result is null when there is no manager or no life,
// and callers have to test for that.
GlobalUserData* Life() {
  UserDataManager* manager = UserDataManager::Instance();
  return manager != nullptr ? manager->globalUserData.get() : nullptr;
}

// The range is half-open: with min 10 and max 20, 10 and 19 pass and 20 fails. Neighbouring ranges
// such as [10, 20) and [20, 30) therefore never both match, and equal bounds match nothing.
bool InRange(std::int32_t value, std::int32_t min, std::int32_t max) { return min <= value && value < max; }

// Without a life the attribute reads as 0, so a requirement such as [0, 5) still holds then.
std::int32_t FinalAttr(AttrType type) {
  GlobalUserData* life = Life();
  return life != nullptr ? life->AllAttrsCtrl.GetFinalAttrValue(type) : 0;
}

bool AttrReqHolds(const ::cfg::Role::AttrReq& req) { return InRange(FinalAttr(req.Type()), req.Min(), req.Max()); }

// A missing PlotManager counts as 0, which a range that includes 0 accepts.
std::int32_t Counter(const std::string& key) {
  PlotManager* plots = PlotManager::Instance();
  return plots != nullptr ? plots->GetCountFilter(key) : 0;
}

bool CountReqHolds(const ::cfg::Plot::CountFilterReq& req) { return InRange(Counter(req.Key()), req.Min(), req.Max()); }

// Only reports the fault; the caller must still return false itself. A type without a name is
// printed as "?".
void Gap(const ::cfg::Plot::PlotConditionDefine& row, std::string_view what) {
  PlotDiagnostics::DataFault("condition " + std::to_string(row.ID()) + " (" +
                             (::cfg::EnumName(row.Type()) != nullptr ? ::cfg::EnumName(row.Type()) : "?") +
                             "): " + std::string(what) + "; it fails");
}

}  // namespace

// One matching talent is enough. An empty Para leaves nothing to match and fails.
bool PlotConditionTalent::Check(PlotConditionInput& input) {
  if (input.cfg == nullptr) return false;
  GlobalUserData* life = Life();
  if (life == nullptr) return false;
  for (std::int32_t id : input.cfg->Para()) {
    if (std::find(life->listTalent.begin(), life->listTalent.end(), id) != life->listTalent.end()) return true;
  }
  return false;
}

// Only the first entry of Para is compared. Both a missing period id and a hero without a period
// are reported as data faults before failing.
bool PlotConditionPeriod::Check(PlotConditionInput& input) {
  if (input.cfg == nullptr) return false;
  if (input.cfg->Para().empty()) {
    Gap(*input.cfg, "Para names no period");
    return false;
  }
  GlobalUserData* life = Life();
  const auto* period = life != nullptr ? life->PromotionCtrl().CurPeriodDefine() : nullptr;
  if (period == nullptr) {
    Gap(*input.cfg, "the hero has no current period");
    return false;
  }
  return input.cfg->Para()[0] == period->ID();
}

bool PlotConditionStone::Check(PlotConditionInput& input) {
  if (input.cfg == nullptr) return false;
  const auto& para = input.cfg->Para();
  // Both bounds are read below, so a shorter list has to stop here. With Para {100, 500}, holding
  // 499 passes and holding 500 fails.
  if (para.size() < 2) {
    Gap(*input.cfg, "Para needs both bounds [min, max)");
    return false;
  }
  Item* money = ItemHelper::GetItemByFlag(ItemFlag::Money);
  if (money == nullptr) {
    Gap(*input.cfg, "no item is flagged \"money\"");
    return false;
  }
  return InRange(money->LeftNum(), para[0], para[1]);
}

// All requirements must hold, so a row without any passes.
bool PlotConditionAttr::Check(PlotConditionInput& input) {
  if (input.cfg == nullptr) return false;
  for (const auto& req : input.cfg->AttrReq()) {
    if (!AttrReqHolds(req)) return false;
  }
  return true;
}

// One requirement that holds is enough, so a row without any fails, the reverse of
// PlotConditionAttr.
bool PlotConditionAttrOr::Check(PlotConditionInput& input) {
  if (input.cfg == nullptr) return false;
  for (const auto& req : input.cfg->AttrReq()) {
    if (AttrReqHolds(req)) return true;
  }
  return false;
}

// Every listed plot must be in the account's list, the one PlotShowing::ShowPlot extends, so plots
// seen in earlier lives count too.
bool PlotConditionPassPlot::Check(PlotConditionInput& input) {
  if (input.cfg == nullptr) return false;
  UserDataManager* manager = UserDataManager::Instance();
  // Tested before the account data, so a row that asks for nothing passes even when no data is
  // loaded.
  if (input.cfg->Para().empty()) return true;
  if (manager == nullptr || !manager->plotUserData) return false;
  const auto& plots = manager->plotUserData->plots;
  for (std::int32_t id : input.cfg->Para()) {
    if (std::find(plots.begin(), plots.end(), id) == plots.end()) return false;
  }
  return true;
}

bool PlotConditionFemale::Check(PlotConditionInput& input) {
  if (input.cfg == nullptr) return false;
  if (input.cfg->Para().empty()) return true;
  Seams::IPartnerState* partner = Seams::PartnerState::Get();
  // With no partner state the choice reads as 0, so a row asking for 0 passes and any other value
  // fails.
  const std::int32_t chosen = partner != nullptr ? partner->starSelectedIdex() : 0;
  return input.cfg->Para()[0] == chosen;
}

bool PlotConditionNoTrrigerPlot::Check(PlotConditionInput& input) {
  if (input.cfg == nullptr) return false;
  if (input.cfg->Para().empty()) return true;
  PlotManager* plots = PlotManager::Instance();
  // Without a PlotManager no plot counts as having appeared, so this negative condition holds
  // instead of failing.
  return plots == nullptr || !plots->IsHavePlotAppear(input.cfg->Para()[0]);
}

// All counter ranges must hold, and an empty list passes; the Or variant below needs one and fails
// on an empty list.
bool PlotConditionCountFilter::Check(PlotConditionInput& input) {
  if (input.cfg == nullptr) return false;
  for (const auto& req : input.cfg->CountFilterReq()) {
    if (!CountReqHolds(req)) return false;
  }
  return true;
}

bool PlotConditionCountFilterOr::Check(PlotConditionInput& input) {
  if (input.cfg == nullptr) return false;
  for (const auto& req : input.cfg->CountFilterReq()) {
    if (CountReqHolds(req)) return true;
  }
  return false;
}

bool PlotConditionTalentTree::Check(PlotConditionInput& input) {
  if (input.cfg == nullptr) return false;
  if (input.cfg->Para().empty()) return true;
  Seams::ITalentTreeState* tree = Seams::TalentTreeState::Get();
  // Only the first node id is tested, and a missing talent tree means the node is not active.
  return tree != nullptr && tree->CheckTalentNodeIsActive(input.cfg->Para()[0]);
}

bool PlotConditionAssignAttr::Check(PlotConditionInput& input) {
  if (input.cfg == nullptr) return false;
  const auto& para = input.cfg->Para();
  GlobalUserData* life = Life();
  if (para.empty() || life == nullptr || life->AsignAttrList.empty()) return false;
  const auto& values = life->AsignAttrList;
  // The lists are compared position by position, so different lengths can never match; this also
  // keeps values[i] within bounds.
  if (values.size() != para.size()) return false;
  for (std::size_t i = 0; i < para.size(); ++i) {
    // An entry of -1 accepts any value in its position: Para {-1, 5, -1} matches values {3, 5, 8}
    // but not {3, 6, 8}.
    if (para[i] != -1 && para[i] != values[i]) return false;
  }
  return true;
}

// The caller owns the new checker and has to handle null, which is returned for a type without a
// case.
std::unique_ptr<PlotCondition> CreatePlotCondition(::cfg::PlotConditionType type) {
  using T = ::cfg::PlotConditionType;
  switch (type) {
    case T::TALENTREQ: return std::make_unique<PlotConditionTalent>();
    case T::PERIODREQ: return std::make_unique<PlotConditionPeriod>();
    case T::STONEREQ: return std::make_unique<PlotConditionStone>();
    case T::ATTRREQ: return std::make_unique<PlotConditionAttr>();
    case T::ATTRORREQ: return std::make_unique<PlotConditionAttrOr>();
    case T::PASSPLOTREQ: return std::make_unique<PlotConditionPassPlot>();
    case T::FEMALEREQ: return std::make_unique<PlotConditionFemale>();
    case T::NOTRRIGERPLOT: return std::make_unique<PlotConditionNoTrrigerPlot>();
    case T::COUNTFILTERREQ: return std::make_unique<PlotConditionCountFilter>();
    case T::COUNTFILTERORREQ: return std::make_unique<PlotConditionCountFilterOr>();
    case T::HASACTIVETALENTTREE: return std::make_unique<PlotConditionTalentTree>();
    case T::ASIGNATTRREQ: return std::make_unique<PlotConditionAssignAttr>();
  }
  return nullptr;
}

}  // namespace App::Runtime
