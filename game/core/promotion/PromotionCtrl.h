#pragma once
// The hero's cultivation period (realm): the current row of table Period,
// the candidates of the next level of its ladder (rows of the same Type),
// and the events the play screen, the draw-card shop and the achievements
// listen to. One per process, held by GlobalUserData.
//
//   auto& promotion = userData.PromotionCtrl();
//   promotion.SetBirthPeriod(chapter.BasePeriod(), true);
//   if (promotion.CheckIsCanUpgrade(next->ID())) promotion.Upgrade(next->ID());
//
// Each period grants attributes under the source key "Period": its SetAttrs
// to the hero for the rest of the life, its HideSetAttrs to the hero and
// its ToFabaoAttr to the souls only while it is the current period. A
// period grants its SetAttrs once per life: entering it again (a plot that
// sets the period it is in, or one passed before) does not add them again.
// A restore (update false) changes no attribute; the stores come back from
// the save.
//
// Rows are the configuration's own (valid while the tables are loaded).
// Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "App/Config/Gen/Tables.h"
#include "App/Config/Gen/Types.h"
#include "framework/event/EasyEvent.h"
#include "game/core/attrs/AllAttrsCtrl.h"

namespace App::Runtime {

class PromotionCtrl {
 public:
  using PeriodDefine = ::cfg::PeriodDefine;

  // `heroAttrs`: the hero's store (the owner's; it outlives this object).
  explicit PromotionCtrl(App::Runtime::AllAttrsCtrl* heroAttrs);
  PromotionCtrl(const PromotionCtrl&) = delete;
  PromotionCtrl& operator=(const PromotionCtrl&) = delete;

  // The highest Lvl of table Period (from the value before, 0 at first).
  void Init();
  std::int32_t MaxLvl() const { return _maxLvl; }

  static ::cfg::Period& GetCfg();
  // The row, or none.
  static const PeriodDefine* GetPeriodDefine(std::int32_t id);

  // Makes the period current. An unknown id changes nothing and raises no
  // event. With `updateAttr` the attributes move (see above). Then the
  // candidates of the next level are found, periodChangeEvent is raised,
  // and periodUpgradeEvent after it when the new level is higher than the
  // one before.
  void SetPeriod(std::int32_t id, bool updateAttr);
  // The birth period of a new life; the same as SetPeriod.
  void SetBirthPeriod(std::int32_t id, bool updateAttr) { SetPeriod(id, updateAttr); }
  // SetPeriod with attributes; always true.
  bool Upgrade(std::int32_t id);

  // The row exists, there is a current period of a lower Lvl, and the hero
  // meets every BreakReq of the row.
  bool CheckIsCanUpgrade(std::int32_t id) const;
  // There is a current period and its Lvl is the highest.
  bool IsMaxLvl() const;
  // A promotion is available now: below the top, outside dungeons and
  // events, some candidate's first BreakReq is met.
  bool IsShowTips() const;
  // AnimName of the first row of Period; empty when the table is empty.
  static std::string GetInitAnimName();

  // The end of a life: no current period, no candidates, no period granted.
  void Reset();

  // The current period, or none.
  const PeriodDefine* CurPeriodDefine() const { return _curPeriodDefine; }
  // The candidates of the next level, or none before the first period.
  const std::optional<std::vector<const PeriodDefine*>>& NextLvlPeriodDefines() const {
    return _nextLvlPeriodDefines;
  }

  // A restored life: the current period's SetAttrs are in the restored
  // store already.
  void MarkCurrentGranted();

  ZEL::Event::EasyEvent<> periodChangeEvent;
  ZEL::Event::EasyEvent<> periodUpgradeEvent;

 private:
  std::int32_t _maxLvl = 0;
  std::optional<std::vector<const PeriodDefine*>> _nextLvlPeriodDefines;
  const PeriodDefine* _curPeriodDefine = nullptr;
  // Periods whose SetAttrs this life holds.
  std::unordered_set<std::int32_t> _grantedSetAttrs;
  App::Runtime::AllAttrsCtrl* _heroAttrs;
};

}  // namespace App::Runtime
