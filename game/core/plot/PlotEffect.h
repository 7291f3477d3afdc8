#pragma once
// The effect kinds of a shown plot: one class per implemented
// PlotEffectType, each applying one row of table PlotEffect to the life.
// Kinds with a drawn result add their piece to the engine's effect text
// (PlotManager::PlotEffectAddStr); the engine adds the pieces of the fixed
// kinds itself.
//
// Most kinds act through the open play screen (Seams::PlayScreen:
// floating texts, item placement) and do nothing at all
// without one; ADDCOUNTFILTER and UNLOCKWEAPON work without it.
//
// A row that lacks the parameter its kind needs (Para[0] of SETPERIOD and
// RANDOMADDATTR) is skipped with a warning naming the row.
//
// The engine makes one object per type on first use and reuses it, so the
// fields keep the last call's values. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "game/core/attrs/AllAttrsCtrl.h"

namespace App::Runtime {

// The one input object of every effect; its cfg is rewritten before each.
class PlotEffectInput {
 public:
  const ::cfg::Plot::PlotEffectDefine* cfg = nullptr;
};

class PlotEffect {
 public:
  virtual ~PlotEffect() = default;
  virtual void DoEffect(PlotEffectInput& input) = 0;
};

// 3: gold: Para [n] adds n; Para [a, b] adds a draw in [a, b) and names it
// in the effect text.
class PlotEffectAddStone : public PlotEffect {
 public:
  void DoEffect(PlotEffectInput& input) override;
};

// 2: the hero's period becomes Para[0], with its attributes.
class PlotEffectSetPeriod : public PlotEffect {
 public:
  void DoEffect(PlotEffectInput& input) override;
};

// 4: attributes AddAttrs under the source key "origin". Each talent of the
// life that names the attribute adds 1 to a gain and takes 1 off a loss; a
// loss so reduced stops at 0 and never turns into a gain.
class PlotEffectAddAttr : public PlotEffect {
 public:
  void DoEffect(PlotEffectInput& input) override;
  virtual void SetAddAttrs(const ::cfg::Plot::PlotEffectDefine& cfg);

  // The entries of the last call.
  std::vector<::cfg::Role::AddAttr> AddAttrs;
  // What the last call applied, entry by entry (with the talents); empty
  // when it did nothing.
  std::vector<::cfg::Role::AddAttr> Applied;
  // The last call changed the life.
  bool Ran = false;

  // The value applied for an entry: value plus the talents' extra, a loss
  // capped at 0.
  static std::int32_t AppliedValue(AttrType type, std::int32_t value);
};

// 16: Para[0] distinct entries of RandomAddAttr, each drawn in [Min, Max);
// the applied values go to the effect text.
class PlotEffEctRandomAddAttr : public PlotEffectAddAttr {
 public:
  void DoEffect(PlotEffectInput& input) override;
  void SetAddAttrs(const ::cfg::Plot::PlotEffectDefine& cfg) override;
};

// 17: each id of Para that is a paranormal item is unlocked for good, with
// a toast.
class PlotEffectUnLockWeapon : public PlotEffect {
 public:
  void DoEffect(PlotEffectInput& input) override;
};

// 12: one item of Para of a quality drawn from RewardWeights; Para[0] when
// no listed item has that quality.
class PlotEffectAddItem : public PlotEffect {
 public:
  void DoEffect(PlotEffectInput& input) override;
  virtual void SetItemList(const ::cfg::Plot::PlotEffectDefine& cfg);
  virtual void SetDropWeight(const ::cfg::Plot::PlotEffectDefine& cfg);

 protected:
  std::vector<::cfg::RewardWeight> _dropWeight;
  std::vector<std::int32_t> _itemList;
};

// 14: as 12, the mythic share raised by the mediums' SuperAddP.
class PlotEffectAddZFByWeight : public PlotEffectAddItem {
 public:
  void SetDropWeight(const ::cfg::Plot::PlotEffectDefine& cfg) override;
  virtual AllAttrsCtrl* GetAttrsCtrl();
};

// 15: as 14 with the spirit candles' store.
class PlotEffectAddFLByWeight : public PlotEffectAddZFByWeight {
 public:
  AllAttrsCtrl* GetAttrsCtrl() override;
};

// 13: as 14 over the listed paranormal items that are unlocked and not
// equipped (or the first quality-A item of the table with LockStatus 1),
// with the paranormal items' store.
class PlotEffectAddGFByWeight : public PlotEffectAddZFByWeight {
 public:
  void SetItemList(const ::cfg::Plot::PlotEffectDefine& cfg) override;
  AllAttrsCtrl* GetAttrsCtrl() override;
};

// 5: one paranormal item drawn uniformly from Para (0: none).
class PlotEffectAddTreature : public PlotEffect {  // (sic)
 public:
  void DoEffect(PlotEffectInput& input) override;
};

// 11: one paranormal item of Para not equipped, of a quality drawn from
// the weights of the qualities the candidates have.
class PlotEffectAddTreatureByWeight : public PlotEffect {  // (sic)
 public:
  void DoEffect(PlotEffectInput& input) override;
};

// 6: reads StrValue and changes nothing.
class PlotEffectAddFemaleLike : public PlotEffect {
 public:
  void DoEffect(PlotEffectInput& input) override;
};

// 7: each AddCountFilter entry is added to the life's plot counters.
class PlotEffectAddCountFilter : public PlotEffect {
 public:
  void DoEffect(PlotEffectInput& input) override;
};

// The kind of the type; none for the types without one (1, 8, 9, 10) and
// values outside the enumeration.
std::unique_ptr<PlotEffect> CreatePlotEffect(::cfg::PlotEffectType type);

// Places a paranormal item found in table Treasure (shared by 5 and 11):
// the play screen places it and ParaStr names it; an id without a row is
// logged against the current plot.
void PlaceTreasureById(std::int32_t treasureId);

}  // namespace App::Runtime
