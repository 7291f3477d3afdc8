/*
 * Turns the elixirs taken in a life into hero attributes and draws the offers of new ones. Taking
 * one raises its count in the model, recomputes the whole contribution from all counts and swaps
 * it for the previous one on the hero, then refreshes the souls. Offers start by rebuilding four
 * quality pools from the config table; each draw picks a pool by weight and removes the chosen id,
 * so the pools are working state and not a lasting catalogue.
 */
#include "game/systems/consumable/ConsumableSystem.h"

#include <algorithm>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/common/GameKeys.h"
#include "game/core/common/GameRandom.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/systems/common/RunState.h"
#include "game/systems/consumable/ConsumableModel.h"
#include "game/systems/soul/GeneralSoulSystem.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;

void ConsumableSystem::OnInit() {
  _model = GetModel<ConsumableModel>();
  if (auto* storage = GetSystem<GameStorageSystem>(); storage != nullptr && _model != nullptr)
    storage->Register(GameStorageSystem::kConsumableModel, *_model);
}

// Forgets the last contribution without taking it off the hero, so the next refresh subtracts
// nothing; the hero's store must not still hold it by then.
void ConsumableSystem::initEachGame() {
  if (_model == nullptr) return;
  _model->tempBaseAttrsDict.clear();
  _model->CharacterDanYaoDict.clear();
}

const ::cfg::item::ItemConsumableCfg* ConsumableSystem::GetConsumableCfgById(std::int32_t id) const {
  return ConfigManager::Tables().Consumable().GetOrDefault(id);
}

// The count must rise before the refresh, which works from the counts, and the souls are refreshed
// once the elixirs' share is in place.
void ConsumableSystem::AddConsumable(std::int32_t id) {
  if (_model == nullptr) return;
  _model->AddDanYaoDictById(id);
  RefreshBaseAttr();
  checkSoulEffect(id);
}

void ConsumableSystem::checkSoulEffect(std::int32_t id) {
  (void)id;
  if (auto* souls = GetSystem<GeneralSoulSystem>()) souls->RefreshBaseAttr();
}

void ConsumableSystem::RefreshBaseAttr() {
  if (_model == nullptr) return;
  EquipmentAttrRule::Refresh(RunState::Hero(), AttrSourceKey::DanYaoBaseAttr, _model->AttrsCtrl,
                             _model->tempBaseAttrsDict, getAllBaseAttr());
}

AttrDict ConsumableSystem::getAllBaseAttr() const {
  AttrDict sum;
  if (_model == nullptr) return sum;
  for (const auto& [id, count] : _model->CharacterDanYaoDict) {
    if (const auto* row = GetConsumableCfgById(id))
      for (const auto& a : row->AddAttr())
        EquipmentAttrRule::Accumulate(sum, a.Type(), static_cast<std::int64_t>(a.Value()) * count);
  }
  return sum;
}

// Starts from empty lists because getRandomItemList erases from them. Rows without an item, or
// with a quality outside 1 to 4, are never offered.
void ConsumableSystem::initAllList() {
  generalListB.clear();
  generalListA.clear();
  generalListS.clear();
  generalListSS.clear();
  for (const auto& row : ConfigManager::Tables().Consumable().DataList()) {
    if (!row || row->ItemID_Ref() == nullptr) continue;
    const std::int32_t quality = static_cast<std::int32_t>(row->ItemID_Ref()->Quality());
    if (quality >= 1 && quality <= 4) getListByQuality(quality).push_back(row->ID());
  }
}

std::vector<std::int32_t>& ConsumableSystem::getListByQuality(std::int32_t quality) {
  switch (quality) {
    case 1: return generalListB;
    case 2: return generalListA;
    case 3: return generalListS;
    case 4: return generalListSS;
    default:
      // Callers get a reference they may change, so this list is emptied on every use.
      _noPool.clear();
      return _noPool;
  }
}

std::vector<::cfg::RewardWeight> ConsumableSystem::GetWeightList() const {
  const AllAttrsCtrl& hero = RunState::Hero();
  auto weight = [](::cfg::TypeQuality q, std::int32_t v) {
    ::cfg::RewardWeight w;
    w.SetType(q);
    w.SetValue(v);
    return w;
  };
  using Q = ::cfg::TypeQuality;
  const std::vector<::cfg::RewardWeight> weights = {
      weight(Q::B, hero.GetFinalAttrValue(AttrType::WgtLowByDY)),
      weight(Q::A, hero.GetFinalAttrValue(AttrType::WgtNorByDY)),
      weight(Q::S, hero.GetFinalAttrValue(AttrType::WgtHighByDY)),
      weight(Q::SS, hero.GetFinalAttrValue(AttrType::WgtSuperByDY)),
  };
  // The boost is read from the elixirs' own store, while the four weights come from the hero's.
  const std::int32_t superAdd = _model == nullptr ? 0 : _model->AttrsCtrl.GetFinalAttrValue(AttrType::SuperAddP);
  return StaticHelper::ChangeRewardWeight(weights, Q::SS, superAdd);
}

std::vector<std::int32_t>& ConsumableSystem::getRandomQualityList() {
  std::vector<std::int32_t> values;
  for (const auto& w : GetWeightList()) values.push_back(w.Value());
  // The drawn position counts from 0 and qualities from 1: position 2 becomes quality 3, the S
  // list. A result outside 0 to 3 lands on the empty list.
  return getListByQuality(StaticHelper::GetWeightRandomValue(values) + 1);
}

std::vector<std::int32_t> ConsumableSystem::getRandomItemList() {
  std::vector<std::int32_t> offers;
  initAllList();
  while (static_cast<std::int32_t>(offers.size()) < kOfferCount) {
    std::vector<std::int32_t>& pool = getRandomQualityList();
    std::erase_if(pool, [&offers](std::int32_t id) { return std::find(offers.begin(), offers.end(), id) != offers.end(); });
    // Stops at the first empty pool drawn, even if other qualities still have elixirs, so fewer
    // than four may come back.
    if (pool.empty()) {
      RunState::Toast("丹药库数量不够");
      break;
    }
    // The upper bound is left out, so the position stays inside the pool, which is not empty here.
    const int at = GameRandom::Range(0, static_cast<int>(pool.size()));
    offers.push_back(pool[static_cast<std::size_t>(at)]);
    pool.erase(pool.begin() + at);
  }
  return offers;
}

// Weights 50, 30, 15 and 5 give 0.5, 0.3, 0.15 and 0.05; the check on the sum avoids dividing by
// zero.
std::vector<float> ConsumableSystem::getProbability() const {
  const auto weights = GetWeightList();
  float sum = 0.0f;
  for (const auto& w : weights) sum += static_cast<float>(w.Value());
  if (!(sum > 0.0f)) return {};
  std::vector<float> chances;
  for (const auto& w : weights) chances.push_back(static_cast<float>(w.Value()) / sum);
  return chances;
}

}  // namespace App::Runtime
