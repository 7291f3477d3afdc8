/*
 * Works out each heroine's stage from her favour, and from the stages the gains she brings. At the
 * start the rows are grouped by heroine, saved favour is laid over zeros, and stages, gain lists
 * and the total are derived in turn. A gift then changes one heroine's favour and adds only the
 * newly reached rows to the total. Stage numbers double as positions in a heroine's row list, so
 * the table's Stage values must count up from 0 in row order. Condition flags are cached per row
 * and feed the separate gains of a single heroine.
 */
#include "game/systems/growth/PartnerModel.h"

#include <algorithm>
#include <limits>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/event/TypeEventSystem.h"
#include "game/core/common/Saturate.h"
#include "game/core/userdata/UserDataManager.h"
#include "game/systems/growth/GrowthEvents.h"
#include "platform/core/Log.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;
using ZEL::Event::TypeEventSystem;

namespace {
// Holds the sum at the 64-bit limit instead of wrapping. An overflow with a positive b can only be
// upwards, so the sign of b picks the limit.
std::int64_t CheckedAdd(std::int64_t a, std::int64_t b) {
  std::int64_t out = 0;
  if (__builtin_add_overflow(a, b, &out)) return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  return out;
}
}  // namespace

void AddGain(AttrGains& gains, AttrType type, std::int64_t value) {
  auto it = std::find_if(gains.begin(), gains.end(), [&](const auto& e) { return e.first == type; });
  if (it == gains.end()) {
    gains.emplace_back(type, 0);
    // emplace_back may move the storage and invalidate the old iterator, so it is taken again from
    // the end.
    it = gains.end() - 1;
  }
  // The sum is made in 64 bits before it is cut to 32: 2147483647 plus 1 stays 2147483647 instead
  // of turning negative.
  const std::int64_t sum = static_cast<std::int64_t>(it->second) + value;
  it->second = SaturateToInt32(sum);
}

// A missing attribute reads as 0, the same as one entered with 0.
std::int32_t GainOf(const AttrGains& gains, AttrType type) {
  for (const auto& [t, v] : gains)
    if (t == type) return v;
  return 0;
}

void PartnerModel::OnInit() {
  DistinguishPartnerDefineByPartnerID();
  InitPartnerFavorability();
}

// Also enters each heroine with favour 0 and stage 0. LoadData fills only ids entered here, so
// this must run first.
void PartnerModel::DistinguishPartnerDefineByPartnerID() {
  partnerDefines.clear();
  _partnerIds.clear();
  for (const auto& row : ConfigManager::Tables().Partner().DataList()) {
    if (!row) continue;
    auto [it, isNew] = partnerDefines.try_emplace(row->PartnerID());
    if (isNew) {
      _partnerIds.push_back(row->PartnerID());
      partnerFavorability[row->PartnerID()] = 0;
      partnerStage[row->PartnerID()] = 0;
    }
    it->second.push_back(row.get());
  }
}

// Each step needs the one before: stages come from the loaded favour, gain lists from the stages,
// and the total from the lists. Zeroing the total after summing would wipe it.
void PartnerModel::InitPartnerFavorability() {
  LoadData();
  ConfirmPartnersStage();
  ConfirmPartnersGains();
  InitAttrGainsDictionary();
  CalculateTotalGains();
}

void PartnerModel::LoadData() {
  if (auto record = GrowthRecords::Current().GetPartnerData()) {
    _partnerData = std::move(record);
  } else {
    Engine::Debug::LogWarning("heroines: the save store holds no PartnerData; favour is not saved");
    // An empty record keeps _partnerData non-null, since SaveData writes through it
    // unconditionally.
    _partnerData = std::make_shared<PartnerData>();
  }
  starSelectedIdex = _partnerData->selectedID;
  for (const auto& [id, favour] : _partnerData->partnerFavorability) {
    // Favour saved for a heroine no longer in the table is not taken over, but it stays in the
    // record because SaveData writes only the known ids. Negative favour loads as 0.
    auto it = partnerFavorability.find(id);
    if (it != partnerFavorability.end()) it->second = std::max<std::int64_t>(favour, 0);
  }
}

const std::vector<const PartnerModel::PartnerDefine*>* PartnerModel::RowsOf(std::int32_t partnerID) const {
  auto it = partnerDefines.find(partnerID);
  return it == partnerDefines.end() ? nullptr : &it->second;
}

void PartnerModel::ConfirmPartnersStage() {
  for (std::int32_t id : _partnerIds) ConfirmPartnerStageByPartnerID(id);
}

// Takes the thresholds off the favour row by row and stops at the first row it cannot pay for.
// With thresholds 100, 200 and 0, a favour of 150 leaves 50, falls short at row 1 and gives stage
// 1; exactly 100 gives stage 1 too, and 300 reaches row 2.
void PartnerModel::ConfirmPartnerStageByPartnerID(std::int32_t partnerID) {
  const auto* rows = RowsOf(partnerID);
  if (rows == nullptr) return;
  std::int64_t rest = partnerFavorability[partnerID];
  for (const PartnerDefine* row : *rows) {
    // A threshold of 0 marks the final stage: nothing can be subtracted there, so without this
    // test the walk would run past it.
    if (row->PredicateFavorability() == 0 && rest >= 0) {
      partnerStage[partnerID] = row->Stage();
      return;
    }
    rest -= row->PredicateFavorability();
    if (rest < 0) {
      partnerStage[partnerID] = row->Stage();
      return;
    }
  }
}

void PartnerModel::ConfirmPartnersGains() {
  for (std::int32_t id : _partnerIds) ConfirmPartnerGainsByPartnerID(id);
}

// Rebuilds the lists from empty, so it can be repeated without duplicates. Stage 2 gives three
// lists, those of rows 0, 1 and 2.
void PartnerModel::ConfirmPartnerGainsByPartnerID(std::int32_t partnerID) {
  auto& lists = _partnerGains[partnerID];
  lists.clear();
  const auto* rows = RowsOf(partnerID);
  if (rows == nullptr) return;
  const std::int32_t stage = partnerStage[partnerID];
  for (std::int32_t i = 0; i <= stage && static_cast<std::size_t>(i) < rows->size(); ++i) {
    lists.push_back((*rows)[static_cast<std::size_t>(i)]->FavorabilityGains());
  }
}

// Entering every attribute up front fixes the order of totalGains and keeps attributes no heroine
// raises present as 0.
void PartnerModel::InitAttrGainsDictionary() {
  totalGains.clear();
  for (AttrType type : kTotalGainAttrs) totalGains.emplace_back(type, 0);
}

void PartnerModel::CalculateTotalGains() {
  for (std::int32_t id : _partnerIds) AddOnePartnerToTotalGainsByPartnerID(id);
}

// Adds without clearing, so it must run once per heroine after InitAttrGainsDictionary; a second
// run would double her share.
void PartnerModel::AddOnePartnerToTotalGainsByPartnerID(std::int32_t partnerID) {
  auto it = _partnerGains.find(partnerID);
  if (it == _partnerGains.end()) return;
  for (const auto& list : it->second)
    for (const auto& gain : list) AddGain(totalGains, gain.Type(), gain.Value());
}

void PartnerModel::InitDIc(AttrGains& dict) {
  for (AttrType type : kTotalGainAttrs) {
    // These two appear in a heroine's own gains only when one of her rows grants them, since
    // AddGain enters missing attributes.
    if (type == AttrType::WLI || type == AttrType::FinI) continue;
    auto it = std::find_if(dict.begin(), dict.end(), [&](const auto& e) { return e.first == type; });
    if (it == dict.end()) {
      dict.emplace_back(type, 0);
    } else {
      it->second = 0;
    }
  }
}

std::int32_t PartnerModel::GetCurPartnerStageByPartnerID(std::int32_t partnerID) const {
  return partnerStage.at(partnerID);
}

// Also returns null when the stage lies outside the heroine's rows, so callers must test the
// result.
const PartnerModel::PartnerDefine* PartnerModel::GetCurPartnerDefineByPartnerID(std::int32_t partnerID) const {
  const auto* rows = RowsOf(partnerID);
  auto stage = partnerStage.find(partnerID);
  if (rows == nullptr || stage == partnerStage.end()) return nullptr;
  if (stage->second < 0 || static_cast<std::size_t>(stage->second) >= rows->size()) return nullptr;
  return (*rows)[static_cast<std::size_t>(stage->second)];
}

// Sums the thresholds of the rows before the current stage: with 100, 200 and 0, stage 2 began at
// 300.
std::int64_t PartnerModel::GetCurPartnerJinDuByPartnerId(std::int32_t partnerId) const {
  const auto* rows = RowsOf(partnerId);
  auto stage = partnerStage.find(partnerId);
  if (rows == nullptr || stage == partnerStage.end()) return 0;
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < rows->size() && static_cast<std::int64_t>(i) < stage->second; ++i)
    sum += (*rows)[i]->PredicateFavorability();
  return sum;
}

std::string PartnerModel::GetCurPartnerResByPartnerID(std::int32_t partnerID) const {
  const PartnerDefine* row = GetCurPartnerDefineByPartnerID(partnerID);
  return row == nullptr ? std::string() : row->FigurResources();
}

// Gift and heroine are both looked up before anything changes, so a bad id leaves favour, stage
// and record untouched.
void PartnerModel::AddFavorability(std::int32_t partnerID, std::int32_t gfitId, bool isDouble) {
  const auto* gift = ConfigManager::Tables().Gift().GetOrDefault(gfitId);
  if (gift == nullptr) {
    Engine::Debug::LogError("heroines: item " + std::to_string(gfitId) + " is no gift (no Gift row)");
    return;
  }
  auto favour = partnerFavorability.find(partnerID);
  if (favour == partnerFavorability.end()) {
    Engine::Debug::LogError("heroines: no heroine " + std::to_string(partnerID));
    return;
  }
  std::int64_t value = gift->AddFavorability();
  if (isDouble) value *= 2;
  favour->second = std::max<std::int64_t>(CheckedAdd(favour->second, value), 0);

  const std::int32_t oldStage = partnerStage[partnerID];
  ConfirmPartnerStageByPartnerID(partnerID);
  // Sent after the stage is updated but before the gain lists and totalGains follow.
  TypeEventSystem::Global().Send<PartnerFavorabilityChangeEvent>();
  const std::int32_t newStage = partnerStage[partnerID];
  if (newStage > oldStage) {
    ConfirmPartnerGainsByPartnerID(partnerID);
    // At this point the heroine's gain lists are new, while totalGains still lacks the rows just
    // reached.
    TypeEventSystem::Global().Send(PartnerStageUpEvent{partnerID, oldStage, newStage});
    const auto& rows = partnerDefines[partnerID];
    // Only the rows passed by this gift are added, as the earlier ones are already in the total:
    // going from stage 1 to 3 adds rows 2 and 3. Summing all heroines again here would count them
    // twice.
    for (std::int32_t s = oldStage + 1; s <= newStage && static_cast<std::size_t>(s) < rows.size(); ++s)
      for (const auto& gain : rows[static_cast<std::size_t>(s)]->FavorabilityGains())
        AddGain(totalGains, gain.Type(), gain.Value());
  }
  RefreshFavorability.Trigger(partnerID);
  SaveData();
}

void PartnerModel::SaveData() {
  _partnerData->selectedID = starSelectedIdex;
  for (const auto& [id, favour] : partnerFavorability) _partnerData->partnerFavorability[id] = favour;
  GrowthRecords::Current().SaveData(false);
}

// The first flag compares the row's position with the stage; the second needs all the row's plots,
// so a row asking for 3 and 7 fails with only 3 seen. A row with no plots passes, even without
// plot data. Results are keyed by row ID, which must therefore be unique across heroines.
void PartnerModel::ComputeConditionFlags(std::int32_t partnerID) {
  const auto* rows = RowsOf(partnerID);
  if (rows == nullptr) return;
  const UserDataManager* manager = UserDataManager::Instance();
  const std::vector<std::int32_t>* seen =
      manager != nullptr && manager->plotUserData ? &manager->plotUserData->plots : nullptr;
  const std::int32_t stage = partnerStage[partnerID];
  for (std::size_t i = 0; i < rows->size(); ++i) {
    const PartnerDefine* row = (*rows)[i];
    PartnerConditionFlags flags;
    flags.IsShowFirstPredicationDescription = stage >= static_cast<std::int32_t>(i);
    flags.IsShowSecondPredicationDescription = true;
    for (std::int32_t plot : row->PredicatePlot()) {
      if (seen == nullptr || std::find(seen->begin(), seen->end(), plot) == seen->end()) {
        flags.IsShowSecondPredicationDescription = false;
        break;
      }
    }
    _conditionFlags[row->ID()] = flags;
  }
  _flagsComputed[partnerID] = true;
}

// Refreshes the flags on every call, unlike the gain methods below, which compute them only the
// first time. Call it after a stage or plot change to bring those gains up to date.
std::vector<const PartnerModel::PartnerDefine*> PartnerModel::SetPartnerEfffectDesByPartnerID(std::int32_t partnerID) {
  ComputeConditionFlags(partnerID);
  std::vector<const PartnerDefine*> out;
  if (const auto* rows = RowsOf(partnerID)) {
    for (const PartnerDefine* row : *rows)
      if (!row->FavorabilityAttrDescription().empty()) out.push_back(row);
  }
  return out;
}

PartnerConditionFlags PartnerModel::GetConditionFlags(const PartnerDefine& row) const {
  auto it = _conditionFlags.find(row.ID());
  return it == _conditionFlags.end() ? PartnerConditionFlags{} : it->second;
}

// A reached row gives its favour gains; its plot gains need the plots seen as well. Nothing here
// touches totalGains.
AttrGains PartnerModel::UpdatePartnerRoleGains(std::int32_t partnerID) {
  AttrGains gains;
  InitDIc(gains);
  if (!_flagsComputed[partnerID]) ComputeConditionFlags(partnerID);
  if (const auto* rows = RowsOf(partnerID)) {
    for (const PartnerDefine* row : *rows) {
      const PartnerConditionFlags flags = GetConditionFlags(*row);
      if (!flags.IsShowFirstPredicationDescription) continue;
      for (const auto& g : row->FavorabilityGains()) AddGain(gains, g.Type(), g.Value());
      if (flags.IsShowSecondPredicationDescription)
        for (const auto& g : row->PlotAddAttr()) AddGain(gains, g.Type(), g.Value());
    }
  }
  return gains;
}

// Unlike the hero's gains, nothing counts on the stage alone: a row needs both conditions.
AttrGains PartnerModel::UpdatePartnerFabaoGains(std::int32_t partnerID) {
  AttrGains gains;
  InitDIc(gains);
  if (!_flagsComputed[partnerID]) ComputeConditionFlags(partnerID);
  if (const auto* rows = RowsOf(partnerID)) {
    for (const PartnerDefine* row : *rows) {
      const PartnerConditionFlags flags = GetConditionFlags(*row);
      if (flags.IsShowFirstPredicationDescription && flags.IsShowSecondPredicationDescription)
        for (const auto& g : row->ToFabaoAddAttr()) AddGain(gains, g.Type(), g.Value());
    }
  }
  return gains;
}

}  // namespace App::Runtime
