/*
 * Turns the Partner table into per-heroine records and derives stages, flags and gains from their
 * favour. Init groups the rows by heroine, builds the records, restores favour from the in-memory
 * record, then works out stages, plot flags and gains in that order. Later favour changes run
 * through AddFavorabilityToOnePartnerByID, which updates the stage, copies the favour back to the
 * record and calls the refresh callback. The per-row flags share their index with the heroine's
 * rows in partnerDefines, so the two must be built together.
 */
#include "game/systems/growth/PartnerManager.h"
#include "platform/core/FrameDriver.h"

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/singleton/SingletonCreator.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;
using Data::Model::FavorabilityStage;

namespace {
constexpr AttrType kPrefilled[] = {
    AttrType::ZL,  AttrType::XY,  AttrType::JJ,  AttrType::ML,  AttrType::ZS,  AttrType::LY,  AttrType::WL,  AttrType::LL,
    AttrType::ZLP, AttrType::XYP, AttrType::JJP, AttrType::MLP, AttrType::ZSP, AttrType::LYP, AttrType::WLP, AttrType::LLP,
};
}  // namespace

PartnerManager& PartnerManager::Instance() {
  static std::unique_ptr<PartnerManager> instance;
  // Static, so the hook is registered once. After it drops the instance, the next call makes an
  // empty manager that needs Init again, and references taken earlier dangle.
  static const Engine::ResetHook reset([] { instance.reset(); });
  if (!instance) instance.reset(new PartnerManager());
  return *instance;
}

void PartnerManager::Init() {
  InitPartnerDefines();
  InitPartnerInfos();
}

// Groups the rows by heroine without copying them: the pointers belong to the configuration tables
// and hold only while those rows live. _order keeps first appearance, which the id-sorted map
// would lose.
void PartnerManager::InitPartnerDefines() {
  partnerDefines.clear();
  _order.clear();
  for (const auto& row : ConfigManager::Tables().Partner().DataList()) {
    if (!row) continue;
    auto [it, isNew] = partnerDefines.try_emplace(row->PartnerID());
    if (isNew) _order.push_back(row->PartnerID());
    it->second.push_back(row.get());
  }
  totalFavorability = 20000;
}

// Builds every record from a fresh Partner, so the gain sums start at 0 and a repeated Init does
// not add them twice. Favour survives that repeat because the favour record is kept.
void PartnerManager::InitPartnerInfos() {
  partnerInfos.clear();
  PartnerIdlList.clear();
  for (std::int32_t id : _order) {
    const auto& rows = partnerDefines[id];
    Partner p;
    p.partnerID = id;
    if (!rows.empty()) {
      p.partnerName = rows.front()->Name();
      p.des = rows.front()->Description();
    }
    for (const auto* row : rows) {
      (*p.convarsations)[row->Stage()] = row->Conversations();
      p.favorabilityAttrDescription->push_back(row->FavorabilityAttrDescription());
      p.isRealizeFirstConditions->push_back(false);
      p.isRealizeSecondConditions->push_back(false);
    }
    for (AttrType type : kPrefilled) {
      p.favorabilityGains->roleGains[type] = 0;
      p.favorabilityGains->equipsGains[type] = 0;
      p.plotsUnlockGains->roleGains[type] = 0;
      p.plotsUnlockGains->equipsGains[type] = 0;
    }
    partnerInfos[id] = std::move(p);
  }
  ReadPartnerPersistData();
  for (auto& [id, p] : partnerInfos) {
    auto it = _parterPersistData->partnerFavorability.find(id);
    if (it != _parterPersistData->partnerFavorability.end()) p.favorability = it->second;
  }
  PartnerIdlList = _order;
  // Stages come before gains, because UpdatePartnerGains reads the first-condition flags that the
  // stage pass sets.
  UpdatePartersFavorabilityStage();
  UpdatePartnersPlotCondition();
  UpdatePartnersGains();
}

// Creates the record once and then leaves it alone. It seeds the heroines known at that moment;
// made before Init it holds none, which is why InitPartnerInfos looks ids up with find.
void PartnerManager::ReadPartnerPersistData() {
  if (_parterPersistData) return;
  _parterPersistData = std::make_shared<Data::PersistData::PartnerFavorabilityData>();
  for (const auto& [id, rows] : partnerDefines) _parterPersistData->partnerFavorability[id] = 0.0f;
}

// Compares the whole favour with each row's threshold, not with a running sum as PartnerModel
// does, and keeps the index of the last row met. With thresholds 0, 100 and 300, a favour of 150
// meets rows 0 and 1 and gives stage 1.
void PartnerManager::UpdatePartnerStage(std::int32_t partnerID) {
  auto info = partnerInfos.find(partnerID);
  auto rows = partnerDefines.find(partnerID);
  if (info == partnerInfos.end() || rows == partnerDefines.end()) return;
  Partner& p = info->second;
  std::int32_t stage = 0;
  for (std::size_t i = 0; i < rows->second.size(); ++i) {
    if (p.favorability >= static_cast<float>(rows->second[i]->PredicateFavorability())) {
      if (i < p.isRealizeFirstConditions->size()) (*p.isRealizeFirstConditions)[i] = true;
      stage = static_cast<std::int32_t>(i);
    }
  }
  p.favorabilityStage = static_cast<FavorabilityStage>(stage);
}

void PartnerManager::UpdatePartersFavorabilityStage() {
  for (std::int32_t id : _order) UpdatePartnerStage(id);
}

void PartnerManager::UpdatePartnerPlotCondition(std::int32_t partnerID) {
  auto info = partnerInfos.find(partnerID);
  auto rows = partnerDefines.find(partnerID);
  if (info == partnerInfos.end() || rows == partnerDefines.end()) return;
  auto& flags = *info->second.isRealizeSecondConditions;
  for (const auto* row : rows->second) {
    // A table stage is used as an index here, so negatives are ruled out before the cast would
    // wrap them to a huge value.
    if (row->Stage() >= 0 && static_cast<std::size_t>(row->Stage()) < flags.size())
      flags[static_cast<std::size_t>(row->Stage())] = true;
  }
}

void PartnerManager::UpdatePartnersPlotCondition() {
  for (std::int32_t id : _order) UpdatePartnerPlotCondition(id);
}

void PartnerManager::UpdatePartnerGains(std::int32_t partnerID) {
  auto info = partnerInfos.find(partnerID);
  auto rows = partnerDefines.find(partnerID);
  if (info == partnerInfos.end() || rows == partnerDefines.end()) return;
  Partner& p = info->second;
  for (std::size_t i = 0; i < rows->second.size() && i < p.isRealizeFirstConditions->size(); ++i) {
    if (!(*p.isRealizeFirstConditions)[i]) continue;
    // Adds to the existing sums, so a second call for the same record counts its rows twice; only
    // a rebuilt record starts from 0.
    for (const auto& gain : rows->second[i]->FavorabilityGains()) p.favorabilityGains->roleGains[gain.Type()] += gain.Value();
  }
}

void PartnerManager::UpdatePartnersGains() {
  for (std::int32_t id : _order) UpdatePartnerGains(id);
}

void PartnerManager::UpdateParterPersistData(std::int32_t partnerID) {
  ReadPartnerPersistData();
  auto info = partnerInfos.find(partnerID);
  if (info != partnerInfos.end()) _parterPersistData->partnerFavorability[partnerID] = info->second.favorability;
}

void PartnerManager::UpdatePartnersPersistData() {
  for (std::int32_t id : _order) UpdateParterPersistData(id);
}

void PartnerManager::AddFavorabilityToOnePartnerByID(std::int32_t partnerID, float value) {
  auto info = partnerInfos.find(partnerID);
  if (info == partnerInfos.end()) return;
  info->second.favorability += value;
  UpdatePartnerStage(partnerID);
  UpdateParterPersistData(partnerID);
  // Calling an empty std::function would throw, so the callback is optional. It runs last and sees
  // the new stage and record.
  if (RefreshFavorabilityChange) RefreshFavorabilityChange();
}

// The time is stored even when the heroine is unknown and no favour is added.
void PartnerManager::UpdatePartnerPersistDataByAd(std::int32_t time, std::int32_t partnerID, float value) {
  SetLastWatchADTime(time);
  AddFavorabilityToOnePartnerByID(partnerID, value);
}

void PartnerManager::SetLastWatchADTime(std::int32_t time) {
  ReadPartnerPersistData();
  _parterPersistData->lastWatchAdTime = time;
}

std::int32_t PartnerManager::GetLastWatchADTime() const {
  return _parterPersistData ? _parterPersistData->lastWatchAdTime : 0;
}

void PartnerManager::ConfirmCurrPatrner(std::int32_t partnerID) {
  // Starting from a fresh Partner gives currPartner its own favour gains object. Sharing the
  // heroine's, as the other pointers below do, would make the summing loop write into
  // partnerInfos. An unknown id leaves this blank record.
  currPartner = Partner{};
  curPartnerID = partnerID;
  auto info = partnerInfos.find(partnerID);
  if (info == partnerInfos.end()) return;
  const Partner& p = info->second;
  currPartner.partnerID = p.partnerID;
  currPartner.partnerName = p.partnerName;
  // Favour and stage are copies and stay as they are until the next confirm, while the flag lists
  // are shared and show later changes.
  currPartner.favorability = p.favorability;
  currPartner.favorabilityStage = p.favorabilityStage;
  currPartner.convarsations = p.convarsations;
  currPartner.favorabilityAttrDescription = p.favorabilityAttrDescription;
  currPartner.isRealizeFirstConditions = p.isRealizeFirstConditions;
  currPartner.isRealizeSecondConditions = p.isRealizeSecondConditions;
  // The sum covers every heroine, whoever is chosen: gains of 5 and 3 to one attribute give 8.
  for (const auto& [id, other] : partnerInfos)
    for (const auto& [type, value] : other.favorabilityGains->roleGains) currPartner.favorabilityGains->roleGains[type] += value;
  currPartner.plotsUnlockGains = p.plotsUnlockGains;
}

}  // namespace App::Runtime
