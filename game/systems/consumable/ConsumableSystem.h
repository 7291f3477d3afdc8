#pragma once
// The rules of elixirs: every elixir taken adds its row's AddAttr once more
// to the hero under "DanYaoBaseAttr" (the equipment attribute rule with the
// elixirs' own store), and the souls are refreshed. Also the elixir offers
// of a plot's draw-card shop: up to four distinct elixirs, each of a quality
// drawn by the hero's elixir weights, the SS share raised by the elixirs'
// own SuperAddP.
//
// Draws come from GameRandom. Main thread only.
#include <cstdint>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/architecture/Roles.h"
#include "game/systems/equipment/EquipmentAttrRule.h"

namespace App::Runtime {

class ConsumableModel;

class ConsumableSystem : public ZEL::Architecture::AbstractSystem {
 public:
  static constexpr std::int32_t kOfferCount = 4;

  // Start of a life: no elixirs taken, no contribution.
  void initEachGame();
  const ::cfg::item::ItemConsumableCfg* GetConsumableCfgById(std::int32_t id) const;
  // Takes one elixir: its count rises, the rule runs, the souls refresh.
  void AddConsumable(std::int32_t id);
  void checkSoulEffect(std::int32_t id);
  void RefreshBaseAttr();
  // Per held elixir every AddAttr value times its count.
  AttrDict getAllBaseAttr() const;

  // Up to four distinct elixir ids on offer, in the order drawn; the toast
  // "丹药库数量不够" when a drawn quality has none left.
  std::vector<std::int32_t> getRandomItemList();
  void initAllList();
  // The four weights (B, A, S, SS) after the SS boost.
  std::vector<::cfg::RewardWeight> GetWeightList() const;
  // The pool of a quality drawn by the weights.
  std::vector<std::int32_t>& getRandomQualityList();
  std::vector<std::int32_t>& getListByQuality(std::int32_t quality);
  // The chance of each quality, B to SS; empty when no weight is positive.
  std::vector<float> getProbability() const;

 protected:
  void OnInit() override;

 private:
  ConsumableModel* _model = nullptr;
  std::vector<std::int32_t> generalListB;
  std::vector<std::int32_t> generalListA;
  std::vector<std::int32_t> generalListS;
  std::vector<std::int32_t> generalListSS;
  std::vector<std::int32_t> _noPool;
};

}  // namespace App::Runtime
