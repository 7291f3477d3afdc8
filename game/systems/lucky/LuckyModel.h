#pragma once
// The card-draw pools: one per row of table Pool (in table order), holding
// that pool's rows of table Goods sorted by the quality they give (highest
// first), their total weight and the pool's free-draw clock, which lives in
// the preference store under "{id}_LastTime" (nothing goes into the save
// archive). Building the pools writes each row's Chance (its share of the
// pool's weight) into the shared configuration rows.
//
// Main thread only. LuckySystem holds the draws.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/architecture/Roles.h"

namespace App::Runtime {

enum class LuckyDrawResult : std::int32_t { Error = 0, NotEnough = 1, Success = 2 };

class LuckyPoolData {
 public:
  using ItemRow = std::shared_ptr<::cfg::Lucky::LuckyItemCfg>;

  LuckyPoolData(std::shared_ptr<::cfg::Lucky::LuckyPoolCfg> cfg, std::vector<ItemRow> items, std::int32_t totalWeight);

  // "{id}_LastTime": 1001 stores under "1001_LastTime".
  static std::string KeyOf(std::int32_t poolId);

  std::string LastTimeKey;
  std::shared_ptr<::cfg::Lucky::LuckyPoolCfg> Cfg;
  std::int32_t TotalWeight = 0;
  std::vector<ItemRow> LuckyItemCfgs;

  // Unix seconds of the last free draw (0 for never), read from the
  // preferences on first use; setting it stores it at once.
  std::int32_t LastFreeUseTime();
  void SetLastFreeUseTime(std::int32_t value);

 private:
  std::int32_t _lastFreeUseTime = -1;
};

class LuckyModel : public ZEL::Architecture::AbstractModel {
 public:
  using PoolList = std::vector<std::pair<std::int32_t, std::shared_ptr<LuckyPoolData>>>;

  void OnInit() override { Init(); }
  // Builds every pool from the loaded tables; std::invalid_argument for a
  // pool id that appears twice.
  void Init();

  // The pool of that id, or none.
  LuckyPoolData* GetLuckyPoolData(std::int32_t poolId) const;
  // Every pool with its id, in table order.
  const PoolList& AllLuckyPoolData() const { return _allLuckyPoolData; }

  // Nothing is saved in the archive.
  void LoadData() {}
  void AfterLoadData() {}
  void SaveData() {}

  // The quality a row gives (0 when its item has no catalogue row).
  static int QualityOf(const ::cfg::Lucky::LuckyItemCfg& row);

 private:
  PoolList _allLuckyPoolData;
};

}  // namespace App::Runtime
