// A battle resolved: a multi battle of 10 fights (physical and magic damage,
// no screen open), its outcome, next plot and summary.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/core/battle/BattleSystem.h"

namespace {

// Each round's first event id is the next round's ID: round 1 (i = 0) has hurt 100 and 80 and
// events 2, 90, 99. Round 10 has 163 and 125, and its first event, 11, matches no round here.
std::vector<cfg::Plot::PlotDefine> Rounds() {
  std::vector<cfg::Plot::PlotDefine> rounds(10);
  for (int i = 0; i < 10; ++i) {
    cfg::Plot::Hurt h;
    h.SetWuLi(100 + i * 7);
    h.SetJiMou(80 + i * 5);
    rounds[static_cast<std::size_t>(i)].SetID(i + 1);
    rounds[static_cast<std::size_t>(i)].SetHurt({h});
    rounds[static_cast<std::size_t>(i)].SetListEvent({i + 2, 90, 99});
  }
  return rounds;
}

void BM_MultiBattleOfTenRounds(benchmark::State& state) {
  const auto rounds = Rounds();
  App::Runtime::BattleSystem battle;
  battle.roleData = {0.2f, 30, 0.1f, 20, 0.05f, 10, 500};
  battle.CurMaxHP = 5000;
  battle.isMulti = true;
  for (auto _ : state) {
    // The battle object is reused, so records, totals and HP go back to the start here; otherwise
    // one iteration's damage would carry into the next.
    battle.battleDatas.clear();
    battle.curTotalWuliHurt = battle.curTotalFashuHurt = battle.curTotalTeshuHurt = battle.curTotalfinalHurt = 0;
    battle.wuliEnemyHurt = battle.fashuEnemyHurt = battle.teshuEnemyHurt = 0;
    battle.SetCurHP(battle.CurMaxHP);
    std::int32_t next = 0;
    for (const auto& r : rounds) {
      battle.OnRoundBattle(r);
      next = battle.GetNext(r, battle.ComputeResult());
    }
    auto summary = battle.MakeSummary();
    // Keeps the compiler from dropping the results as unused; next holds only the last round's
    // value.
    benchmark::DoNotOptimize(next);
    benchmark::DoNotOptimize(summary);
  }
}
BENCHMARK(BM_MultiBattleOfTenRounds);

}  // namespace

BENCHMARK_MAIN();
