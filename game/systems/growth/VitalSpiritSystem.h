#pragma once
// The rules of the player level. The level-exp item (flag "soul", item
// 4005002) is a currency whose whole count turns into level experience
// whenever it changes; the level follows from the cumulative table
// PlayerLevel, and every level gained gives one free stat point, spent one
// at a time on ZL, XY, JJ or ML.
//
//   auto* vital = QXArchitecture::Interface().GetSystem<VitalSpiritSystem>();
//   vital->AddExp(1500, true);        // an elixir used on the level screen
//   if (vital->AddZL(1)) ...          // false (and a toast) without a free point
//
// Conversion runs inside the item's count change: taking the count out sets
// it to 0, which calls the conversion once more with 0 (the inner pass: it
// keeps level and experience, republishes the points, performs a pending
// item save and sends VitalSpiritExpChangeEvent again). Only that pass may
// re-enter; a gain that arrives while a conversion runs is converted right
// after it.
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "framework/architecture/Roles.h"
#include "framework/event/Unregister.h"

namespace App::Runtime {

class VitalSpiritModel;

class VitalSpiritSystem : public ZEL::Architecture::AbstractSystem {
 public:
  // The elixir values of the one-time conversion of leftover experience,
  // ascending; the first four Elixir rows are these elixirs.
  static constexpr std::int32_t kConversionValues[4] = {1500, 3000, 6000, 12000};
  static constexpr const char* kConversionNotice = "您的未使用修习经验已转化为丹药";

  ~VitalSpiritSystem() override;

  // The count-change handler of the level-exp item.
  void NewUpgrade(std::int32_t count);
  // Adds experience through the level-exp item; isSave also saves the
  // inventory at once.
  void AddExp(std::int32_t exp, bool isSave);
  // One elixir (an Elixir row) used: taken from the inventory, its spirit
  // added as experience, the inventory saved, and the item gone once none
  // is left. False (nothing changed) when none is held.
  bool UseElixir(std::int32_t itemId);
  // Spend n (at least 1) free points on a stat; false (with the toast
  // "无点数可用" when points are short) otherwise.
  bool AddZL(std::int32_t n);
  bool AddXY(std::int32_t n);
  bool AddJJ(std::int32_t n);
  bool AddML(std::int32_t n);
  // The daily reset after its ad: every spent point back (free points =
  // Level, stats 0), one allowance used. False when none is left today.
  bool ResetAttrPoints();
  // Unlocks the ContentUnlock rows whose RequiredLevel the level has
  // reached (saved with the next model save).
  void UpdateUnlockStatus();
  // trunc(L*L*a + L*b + c) with (a, b, c) = Vertical.FuncZhenyuan.
  std::int32_t GetTotalExp() const;

  // PlayerLevel key to ExpInTotal, in table order.
  const std::vector<std::pair<std::int32_t, std::int32_t>>& LevelMap() const { return _levelMap; }
  bool isForcedSave = false;

 protected:
  void OnInit() override;

 private:
  void OneTimeConversion();
  void ConversionPass(std::int32_t count);
  bool Spend(std::int32_t n, std::int32_t& stat);
  // ExpInTotal of the level (of the highest level at or below it when the
  // table lacks it).
  std::int64_t ExpInTotalOf(std::int32_t level) const;

  VitalSpiritModel* _model = nullptr;
  std::vector<std::pair<std::int32_t, std::int32_t>> _levelMap;
  int _depth = 0;
  bool _gainWhileConverting = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  std::shared_ptr<ZEL::Event::IUnregister> _levelChange;
};

}  // namespace App::Runtime
