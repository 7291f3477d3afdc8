#pragma once
// Formula battles. A battle plot names the enemy's damage of three kinds
// (physical, magic, special); the hero's final attributes turn into
// reduction ratios, defences, a damage tolerance and hit points; each fight
// computes the damage taken, the play screen animates it, and the outcome
// (victory, narrow defeat, death) picks the next plot.
//
//   BattleSystem* battle = QXArchitecture::Interface().GetSystem<BattleSystem>();
//   battle->StartFighting(plot);   // a single battle (the battle event)
//   ...                            // the screen plays the effects and calls back
//   battle->BattleFinish();        // the popup closes: the story goes on
//
// A multi battle is a chain of plots, one fight each, whose damage adds
// up: EnterMultiBattle, then MultiBattle for each further plot, then
// LeaveMultiBattle for the last. A random multi battle carries a queue of
// drawn plots that the outcomes follow before the plot's own next ids.
//
// The five entry operations are ignored while a fight runs or its popup is
// open. Main thread only; the continuations run when the play screen's
// animations end (Seams::BattleScreen, BattleSeams.h).
#include <cstdint>
#include <functional>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/architecture/Roles.h"
#include "framework/event/EasyEvent.h"
#include "game/core/battle/BattleData.h"
#include "game/core/runsave/IStorageOperation.h"

namespace App::Runtime {

// The hero's battle figures, recomputed at the start of each battle.
struct BattleRoleData {
  float wuliRadio = 0.0f;           // physical reduction ratio
  std::int32_t wuliWKDefence = 0;   // physical defence
  float fashuRadio = 0.0f;          // magic reduction ratio
  std::int32_t fashuFKDefence = 0;  // magic defence
  float finalRadio = 0.0f;          // reduction of the summed damage
  std::int32_t xwDefence = 0;       // special defence
  std::int32_t tzDefence = 0;       // damage tolerance: the victory threshold
};

// Which kind dominates a fight (the effect the screen plays).
enum class BatteleHurtType : std::int32_t { Wuli = 0, FaShu = 1, TeShu = 2 };  // (sic)

class BattleSystem : public ZEL::Architecture::AbstractSystem, public IStorageOperation {
 public:
  using PlotDefine = ::cfg::Plot::PlotDefine;

  static constexpr std::int32_t kVictory = 1;
  static constexpr std::int32_t kNarrowDefeat = 0;
  static constexpr std::int32_t kDeath = 2;

  BattleSystem() = default;

  // ---- entry operations (the battle events) ----
  void StartFighting(const PlotDefine& plot);
  void EnterMultiBattle(const PlotDefine& plot);
  void EnterRandomMultiBattle(const PlotDefine& plot, std::vector<std::int32_t> drawn);
  void MultiBattle(const PlotDefine& plot);
  void LeaveMultiBattle(const PlotDefine& plot);

  // ---- the screens ----
  // The popup closed: reset, BattleEndEvent, then the story goes on at
  // plotIDNext.
  void BattleFinish();
  void Reset();
  float GetCurHPPer() const;
  bool IsNeedRestore() const { return isMulti && !battleDatas.empty(); }

  // ---- the pieces, public for the screens and tests ----
  // The first fight: sums to 0, figures recomputed, full hit points.
  void DoRoundBattle();
  void InitRoleData();
  // One fight with the plot's first Hurt entry.
  void OnRoundBattle(const PlotDefine& plot);
  // The outcome of the running total.
  std::int32_t ComputeResult() const;
  // The next plot of the fight's plot for an outcome; takes the head of
  // the random queue.
  std::int32_t GetNext(const PlotDefine& plot, std::int32_t outcome);
  // The summary of the whole battle for the popup.
  BattleData MakeSummary() const;
  // Real damage of one kind, in single precision.
  static std::int32_t RealHurt(std::int32_t raw, float candle, float radio, std::int32_t defence);
  static BatteleHurtType HurtKindOf(const ::cfg::Plot::Hurt& h);

  // ---- per-run save ----
  void UseData(GlobalStorageSaveData& record) override;
  void MakeData(GlobalStorageSaveData& record) override;
  void ClearData() override {}

  // ---- state ----
  std::int32_t _paramBattleXW = 0;
  std::int32_t _paramBattleWK = 0;
  std::int32_t _paramBattleFK = 0;
  std::int32_t _paramBattleFail = 0;
  std::int32_t _paramBattleDead = 0;
  BattleRoleData roleData;
  std::int32_t plotIDNext = 0;
  std::int32_t result = 0;
  std::int32_t wuliEnemyHurt = 0;
  std::int32_t fashuEnemyHurt = 0;
  std::int32_t teshuEnemyHurt = 0;
  std::int32_t teshuType = 0;
  float teshuRadio = 0.0f;
  std::int32_t curTotalWuliHurt = 0;
  std::int32_t curTotalFashuHurt = 0;
  std::int32_t curTotalTeshuHurt = 0;
  std::int32_t curTotalfinalHurt = 0;
  bool isFinalAttack = false;
  bool isMulti = false;
  const PlotDefine* curPlotDefine = nullptr;
  std::int32_t CurMaxHP = 0;
  std::int32_t CurHP() const { return _curHP < 0 ? 0 : _curHP; }
  void SetCurHP(std::int32_t v) { _curHP = v; }
  bool IsInBattle() const { return _isInBattle; }
  const std::vector<std::int32_t>& RandomBattlePlotList() const { return _randomBattlePlotList; }

  ZEL::Event::EasyEvent<> BattleStartEvent;
  ZEL::Event::EasyEvent<> BattleEndEvent;
  std::vector<BattleData> battleDatas;
  std::function<void()> OneCallBack;
  std::function<void()> MultiCallBack;

 protected:
  void OnInit() override;

 private:
  void DoStart();
  void HideMask();
  void OpenBattleView();
  static ::cfg::HurtType DisplayKind(BatteleHurtType kind, std::int32_t teshuType);

  std::int32_t _curHP = 0;
  std::vector<std::int32_t> _randomBattlePlotList;
  bool _isInBattle = false;
};

}  // namespace App::Runtime
