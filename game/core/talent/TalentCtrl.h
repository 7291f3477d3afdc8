#pragma once
// The talents of a life: ids of table Talent in GlobalUserData::listTalent,
// each with its attribute effect under the source key "Talent" (AddAttrs to
// the hero, ToFabaoAttr to the souls). A talent whose row names a threshold
// attribute (Over100Attr) is effective only while the hero's final value of
// that attribute is at least Vertical.OverXTalent; its effect comes and
// goes as the value crosses it. The one TalentCtrl of the game is
// StaticHelper::talentCtrl().
//
//   StaticHelper::talentCtrl().AddTalent(talentId, true);
//   float ratio = StaticHelper::talentCtrl().CalcRadioGeneralRefreshStone();
//
// Threshold talents are set afresh for every life: the run state's reset
// (GlobalUserData::ResetValue) clears their watches and trigger flags, and a
// resumed life re-arms them from the restored attributes (RearmThresholdTalents),
// so a flag never carries over from one life to the next. A threshold talent
// whose effect raises its own attribute applies it once: the flag is set
// before the effect.
//
// Main thread only.
#include <cstdint>
#include <map>
#include <memory>

#include "App/Config/Gen/Types.h"
#include "game/core/attrs/AllAttrsCtrl.h"
#include "platform/core/Delegate.h"

namespace App::Runtime {

class Talent {
 public:
  using TalentDefine = ::cfg::TalentDefine;

  virtual ~Talent() = default;

  // The row (the configuration's own).
  const TalentDefine* Cfg() const { return _cfg; }
  void SetCfg(const TalentDefine* cfg) { _cfg = cfg; }

  // Applies the effect.
  virtual void AddEffect() { DoAddEffect(); }
  // Takes the effect back.
  virtual void RemoveEffect() { DoRemoveEffect(); }
  virtual void Reset() {}

 protected:
  // AddAttrs to the hero's store, ToFabaoAttr to the souls' store (both
  // with recomputation), then the souls' base attributes are refreshed.
  void DoAddEffect();
  void DoRemoveEffect();

 private:
  const TalentDefine* _cfg = nullptr;
};

class OverAttrTalent : public Talent {
 public:
  // Watches the threshold attribute (checking once at once).
  void AddEffect() override;
  // Stops watching and takes back an applied effect.
  void RemoveEffect() override;
  // Forgets the watch and the trigger (the store's own reset has dropped
  // the listener; any left is removed).
  void Reset() override;
  // A resumed life: the restored store holds the effect exactly when the
  // value is at the threshold, so the flag follows the value; then the
  // watch starts again without applying anything.
  void Rearm();

  bool IsTrigger() const { return _isTrigger; }
  bool IsWatching() const { return static_cast<bool>(_checkAction); }

 private:
  void Check();
  void StopWatching();

  bool _isTrigger = false;
  Engine::Action _checkAction;
  AttrType _watched = AttrType::NU;
};

class TalentCtrl {
 public:
  TalentCtrl();
  TalentCtrl(const TalentCtrl&) = delete;
  TalentCtrl& operator=(const TalentCtrl&) = delete;

  // Adds the id to the life's list (nothing when it is there) and, with
  // `apply`, applies its effect. An id without a row is listed, no effect.
  void AddTalent(std::int32_t id, bool apply);
  // Removes the id (nothing when it is not there) and, with `apply`, takes
  // its effect back.
  void RemoveTalent(std::int32_t id, bool apply);

  // The talent object of the row, its Cfg set to it; none without a row.
  Talent* GetTalent(std::int32_t id);
  // The cached threshold talent of the id, made when missing.
  OverAttrTalent* GetOverAttrTalent(std::int32_t id);
  // Applies or takes back one talent's effect; the list stays.
  void AddAttrByTalent(std::int32_t id);
  void ReduceAttrByTalent(std::int32_t id);

  // Extra points of an increase (decrease) of the attribute: the listed
  // talents whose AddValueByPlusAttr (AddValueByMinusAttr) is that type.
  std::int32_t ExtraAdd1ByTalentAttrPlus(AttrType type) const;
  std::int32_t ExtraAdd1ByTalentAttrMinus(AttrType type) const;
  // Sum of the non-negative CommonRefreshSWeight of the listed talents.
  std::int32_t AddCommonRefreshOrangeTreasureWeightByTalent() const;
  // 1 - the sum of the positive CommonRefreshCoinRadio (BRadio), at least 0.
  float CalcRadioGeneralRefreshStone() const;
  float CalcBRadioStone() const;
  // S: by SRadio, A: by BRadio, as above; any other quality 1.
  float CalcAOrSRadioStone(::cfg::TypeQuality quality) const;

  // Every cached threshold talent forgets its watch and trigger.
  void ResetThresholdTalents();
  // Re-arms the threshold talents of the life's list (a resumed life).
  void RearmThresholdTalents();

 private:
  std::map<std::int32_t, std::unique_ptr<OverAttrTalent>> _overAttrTalentDict;
  Talent _normalTalent;
};

}  // namespace App::Runtime
