/*
 * Prepares the draw pools from the config tables and remembers when each pool's free draw was last
 * used. Init joins every pool with its goods, works out their chances and orders them by quality;
 * GetLuckyPoolData then serves the finished pools by id. The free-use time is kept per pool in
 * PlayerPrefs and cached after the first read.
 */
#include "game/systems/lucky/LuckyModel.h"

#include <algorithm>
#include <stdexcept>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/storage/PlayerPrefs.h"
#include "game/core/common/Saturate.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;
using ZEL::Core::Storage::PlayerPrefs;

LuckyPoolData::LuckyPoolData(std::shared_ptr<::cfg::Lucky::LuckyPoolCfg> cfg, std::vector<ItemRow> items,
                             std::int32_t totalWeight)
    : LastTimeKey(KeyOf(cfg ? cfg->ID() : 0)),
      Cfg(std::move(cfg)),
      TotalWeight(totalWeight),
      LuckyItemCfgs(std::move(items)) {}

std::string LuckyPoolData::KeyOf(std::int32_t poolId) { return std::to_string(poolId) + "_LastTime"; }

std::int32_t LuckyPoolData::LastFreeUseTime() {
  // -1 means not read yet; a pool with no stored time gets 0.
  if (_lastFreeUseTime == -1) _lastFreeUseTime = PlayerPrefs::GetInt(LastTimeKey, 0);
  return _lastFreeUseTime;
}

void LuckyPoolData::SetLastFreeUseTime(std::int32_t value) {
  _lastFreeUseTime = value;
  PlayerPrefs::SetInt(LastTimeKey, value);
}

int LuckyModel::QualityOf(const ::cfg::Lucky::LuckyItemCfg& row) {
  const auto* item = row.ItemID_Ref();
  return item == nullptr ? 0 : static_cast<int>(item->Quality());
}

void LuckyModel::Init() {
  _allLuckyPoolData.clear();
  const auto& tables = ConfigManager::Tables();
  for (const auto& pool : tables.Pool().DataList()) {
    if (!pool) continue;
    if (GetLuckyPoolData(pool->ID()) != nullptr)
      throw std::invalid_argument("LuckyModel: pool " + std::to_string(pool->ID()) + " appears twice in table Pool");
    std::vector<LuckyPoolData::ItemRow> items;
    std::int64_t total = 0;
    for (const auto& row : tables.Goods().DataList()) {
      if (!row || row->PoolType() != pool->ID()) continue;
      items.push_back(row);
      total += row->Weight();
    }
    const auto weight = SaturateToInt32(total);
    // Skips the division when no weight is set. Weights 10, 30 and 60 give chances 0.1, 0.3 and
    // 0.6.
    if (weight > 0)
      for (const auto& row : items) row->SetChance(static_cast<float>(row->Weight()) / static_cast<float>(weight));
    // Goods of equal quality keep their table order.
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return QualityOf(*a) > QualityOf(*b); });
    _allLuckyPoolData.emplace_back(pool->ID(), std::make_shared<LuckyPoolData>(pool, std::move(items), weight));
  }
}

// The caller gets a borrowed pointer; Init clears the list, so fetch it again after a reload.
LuckyPoolData* LuckyModel::GetLuckyPoolData(std::int32_t poolId) const {
  for (const auto& [id, data] : _allLuckyPoolData)
    if (id == poolId) return data.get();
  return nullptr;
}

}  // namespace App::Runtime
