#pragma once
// The state of the life being played: gold, years lived, difficulty,
// chapter, the hero's attributes and period, talents, soul set bonuses,
// assigned points, the death flag, and the goods a finished life earns.
// Exactly one, made by UserDataManager and kept for the process.
//
//   GlobalUserData& life = *UserDataManager::Instance()->globalUserData;
//   life.SetStone(life.stone() + life.CalcSeasonAddMoney());   // a year passes
//   life.MakeGoods(years, PLOTTYPE::PlotType1);                 // the end of a life
//   life.SaveGoodsToItem();
//   life.ResetValue();
//
// Main thread only.
#include <cstdint>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/event/EasyEvent.h"
#include "game/core/attrs/AllAttrsCtrl.h"
#include "game/core/common/PlotType.h"
#include "game/core/promotion/PromotionCtrl.h"

namespace App::Runtime {

enum class GameDifficult : std::int32_t { SIMPLE = 0, NORMAL = 1, HARD = 2 };

// One kind of goods a finished life earns.
struct GoodsInfo {
  std::int32_t ID = 0;
  ::cfg::TypeQuality Quality{};  // the item row's, when the entry was made
  std::int32_t Num = 0;
};

class GlobalUserData {
 public:
  GlobalUserData();
  GlobalUserData(const GlobalUserData&) = delete;
  GlobalUserData& operator=(const GlobalUserData&) = delete;

  // The hero's store over every Attr row, the period table's top level, and
  // the attribute names of StaticHelper read from this store. Once per
  // start of the game scene.
  void Init();
  // Clears the run (the end of a life, and the start of the game scene).
  // Difficulty, chapter, assigned points and birthplace stay.
  void ResetValue();

  // Gold of the life; the setter raises RefreshStone.
  std::int32_t stone() const { return _stone; }
  void SetStone(std::int32_t value);
  // Years lived; the setter raises RefreshYear.
  std::int32_t LifeCurr() const { return _lifeCurr; }
  void SetLifeCurr(std::int32_t value);

  const std::vector<GoodsInfo>& Vec2Goods() const { return _vec2Goods; }
  std::int32_t PlayerExp() const { return _playerExp; }
  App::Runtime::PromotionCtrl& PromotionCtrl() { return _promotionCtrl; }
  const App::Runtime::PromotionCtrl& PromotionCtrl() const { return _promotionCtrl; }

  // The gold one year brings (nothing is changed).
  std::int32_t CalcSeasonAddMoney() const;
  // Experience of a life of `lifeCur` years.
  static std::int32_t CalculateExperience(std::int32_t lifeCur);

  // Builds the goods of the ending life: a chapter life draws its rewards
  // and its experience, a mystery run the lab's rewards; then the goods are
  // sorted by quality, highest first.
  void MakeGoods(std::int32_t years, PLOTTYPE type);
  // The rewards of a chapter life of `years` years.
  void MakeGoods(std::int32_t years);
  void MysteryMakeGoods();
  // Adds to the entry of the id, or appends one; ids without an Item row
  // are ignored.
  void AddGoods(std::int32_t id, std::int32_t num);
  // Multiplies every count (an ad-doubled reward).
  void MultiGoods(std::int32_t multi);
  // Hands the goods and the experience to the inventory, then empties the
  // goods.
  void SaveGoodsToItem();

  // A talent of the life, with its effect (StaticHelper::talentCtrl()).
  void AddTalent(std::int32_t id);
  void RemoveTalent(std::int32_t id);

  bool IsDead = false;
  // Points assigned to each attribute at the set-up, in the assignment
  // screen's order.
  std::vector<std::int32_t> AsignAttrList;  // (sic)
  // The item that carries experience into the inventory.
  std::int32_t ExpItemId = 4005002;
  ZEL::Event::EasyEvent<> RefreshStone;
  GameDifficult gameDifficult = GameDifficult::SIMPLE;
  std::int32_t ChapterId = 0;
  App::Runtime::AllAttrsCtrl AllAttrsCtrl;
  std::vector<std::int32_t> listTalent;
  std::vector<std::int32_t> listSoulFetter;
  std::int32_t RolePlace = 1001;
  ZEL::Event::EasyEvent<> RefreshYear;

 private:
  std::vector<GoodsInfo> _vec2Goods;
  std::int32_t _playerExp = 0;
  std::int32_t _stone = 0;
  App::Runtime::PromotionCtrl _promotionCtrl;
  std::int32_t _lifeCurr = 0;
};

}  // namespace App::Runtime
