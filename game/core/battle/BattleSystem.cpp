/*
 * Runs the fights of a battle: turns a plot's raw damage into what the hero takes, keeps running
 * totals and derives the outcome and the next plot id. A start method sets mode and plot, DoStart
 * plays the start effect, DoRoundBattle resets the totals, and OnRoundBattle works out the round
 * and hands a callback to the battle screen. That callback judges the totals, then opens the
 * result view or asks PlotManager for the next plot. Later rounds enter through MultiBattle or
 * LeaveMultiBattle and add to the same totals. While _isInBattle is set, these entry methods do
 * nothing; BattleFinish ends the battle.
 */
#include "game/core/battle/BattleSystem.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "App/Config/ConfigManager.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/runsave/GlobalStorageSaveData.h"
#include "game/core/seams/BattleSeams.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/core/seams/SystemSeams.h"
#include "game/core/userdata/UserDataManager.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;

namespace {

using ::cfg::Role::AttrType;

// Reads 0 while there is no user data, so the ratios, defences and limits built from it come out
// as 0 too.
std::int32_t HeroFinal(AttrType type) {
  auto* manager = UserDataManager::Instance();
  if (manager == nullptr || !manager->globalUserData) return 0;
  return manager->globalUserData->AllAttrsCtrl.GetFinalAttrValue(type);
}

// The equipped spirit candle's reduction of a kind (0 without a candle).
float CandleValue(AttrType type) {
  Seams::ICandleRunState* candle = Seams::CandleRunState::Get();
  return candle == nullptr ? 0.0f : static_cast<float>(candle->GetValueByAttrType(type));
}

// The first hurt entry of a plot is the one that counts; further entries are not read.
const ::cfg::Plot::Hurt* FirstHurt(const ::cfg::Plot::PlotDefine& plot) {
  return plot.Hurt().empty() ? nullptr : &plot.Hurt().front();
}

std::int32_t ListAt(const std::vector<std::int32_t>& list, std::size_t i) { return i < list.size() ? list[i] : 0; }

}  // namespace

void BattleSystem::OnInit() {
  if (ConfigManager::HasTables()) {
    const auto& v = ConfigManager::Tables().Vertical();
    _paramBattleXW = v.ParamBattleQX();
    _paramBattleWK = v.ParamBattleSF();
    _paramBattleFK = v.ParamBattleNL();
    _paramBattleFail = v.ParamBattleFail();
    _paramBattleDead = v.ParamBattleDead();
  }
  // The order matters: GetNext chooses by the outcome, and OpenBattleView copies both result and
  // plotIDNext into the view's parameter. The lambda captures this, so the system must outlive any
  // use the screen makes of it.
  OneCallBack = [this] {
    HideMask();
    result = ComputeResult();
    if (curPlotDefine != nullptr) plotIDNext = GetNext(*curPlotDefine, result);
    OpenBattleView();
  };
  MultiCallBack = [this] {
    HideMask();
    result = ComputeResult();
    if (curPlotDefine != nullptr) plotIDNext = GetNext(*curPlotDefine, result);
    if (result == kDeath || isFinalAttack) {
      OpenBattleView();
    } else {
      // The flag has to drop before the plot manager is asked. MultiBattle and LeaveMultiBattle
      // return at once while it is set, so a next round started from inside this call would be
      // lost.
      _isInBattle = false;
      if (auto* plots = PlotManager::Instance()) plots->GetPlotDefineByID(plotIDNext);
    }
  };
}

void BattleSystem::HideMask() {
  if (auto* screen = Seams::PlayScreen::Get()) screen->SetMask(false);
}

// Percent attributes become fractions, so a final value of 25 is a ratio of 0.25; flat defences
// are an attribute times its table parameter. tzDefence and CurMaxHP both scale with ZS and are
// the two limits ComputeResult compares with. All of this is a snapshot: later attribute changes
// do not count until the method runs again.
void BattleSystem::InitRoleData() {
  roleData.wuliRadio = static_cast<float>(HeroFinal(AttrType::WLI)) / 100.0f;
  roleData.wuliWKDefence = HeroFinal(AttrType::WL) * _paramBattleWK;
  roleData.fashuRadio = static_cast<float>(HeroFinal(AttrType::LLI)) / 100.0f;
  roleData.fashuFKDefence = HeroFinal(AttrType::LL) * _paramBattleFK;
  roleData.finalRadio = static_cast<float>(HeroFinal(AttrType::FinI)) / 100.0f;
  roleData.xwDefence = HeroFinal(AttrType::LY) * _paramBattleXW;
  roleData.tzDefence = HeroFinal(AttrType::ZS) * _paramBattleFail;
  CurMaxHP = HeroFinal(AttrType::ZS) * _paramBattleDead;
}

// Applies the candle's percentage, then the hero's ratio, then the flat defence. Raw 100 with
// candle 50, ratio 0.25 and defence 10 gives 50, then 37.5, then 27.5, which is cut to 27. Each
// factor stops at 0, so a reduction above 100 percent cannot make the damage negative, nor can two
// such reductions multiply back to a positive amount.
std::int32_t BattleSystem::RealHurt(std::int32_t raw, float candle, float radio, std::int32_t defence) {
  if (raw < 1) return 0;
  const float candleFactor = std::max(0.0f, 1.0f - candle / 100.0f);
  const float heroFactor = std::max(0.0f, 1.0f - radio);
  const float v = candleFactor * static_cast<float>(raw) * heroFactor - static_cast<float>(defence);
  return static_cast<std::int32_t>(std::max(0.0f, v));
}

// A kind wins by being strictly larger than both others. A tie for the top therefore falls to
// Wuli, as with amounts 5, 5 and 3. The result is used for display and does not affect the damage.
BatteleHurtType BattleSystem::HurtKindOf(const ::cfg::Plot::Hurt& h) {
  const std::int32_t wl = h.WuLi() < 1 ? 0 : h.WuLi();
  const std::int32_t jm = h.JiMou() < 1 ? 0 : h.JiMou();
  const std::int32_t ts = h.Value() < 1 ? 0 : h.Value();
  if (jm > wl && jm > ts) return BatteleHurtType::FaShu;
  if (ts > wl && ts > jm) return BatteleHurtType::TeShu;
  return BatteleHurtType::Wuli;
}

::cfg::HurtType BattleSystem::DisplayKind(BatteleHurtType kind, std::int32_t teshuType) {
  if (kind == BatteleHurtType::FaShu) return ::cfg::HurtType::LL;
  // Special damage takes the type of the first HurtInfo row bound to its attribute; with no match,
  // or no tables, it falls through to WL.
  if (kind == BatteleHurtType::TeShu && ConfigManager::HasTables()) {
    for (const auto& row : ConfigManager::Tables().HurtInfo().DataList()) {
      if (static_cast<std::int32_t>(row->BindAttrKey()) == teshuType) return row->Type();
    }
  }
  return ::cfg::HurtType::WL;
}

void BattleSystem::OnRoundBattle(const PlotDefine& plot) {
  const ::cfg::Plot::Hurt* hp = FirstHurt(plot);
  const ::cfg::Plot::Hurt none;
  const ::cfg::Plot::Hurt& h = hp != nullptr ? *hp : none;

  std::int32_t realWuli = 0;
  std::int32_t realFashu = 0;
  std::int32_t realTeshu = 0;
  if (h.WuLi() >= 1) {
    realWuli = RealHurt(h.WuLi(), CandleValue(AttrType::WLI), roleData.wuliRadio, roleData.wuliWKDefence);
    wuliEnemyHurt += h.WuLi();
    curTotalWuliHurt += realWuli;
  }
  if (h.JiMou() >= 1) {
    realFashu = RealHurt(h.JiMou(), CandleValue(AttrType::LLI), roleData.fashuRadio, roleData.fashuFKDefence);
    fashuEnemyHurt += h.JiMou();
    curTotalFashuHurt += realFashu;
  }
  if (h.Value() >= 1) {
    // The special ratio is read live because its attribute depends on the plot, while the other
    // ratios come from the snapshot in roleData. A round without special damage leaves teshuRadio
    // and teshuType at their last values.
    teshuRadio = static_cast<float>(HeroFinal(h.Type())) / 100.0f;
    teshuType = static_cast<std::int32_t>(h.Type());
    realTeshu = RealHurt(h.Value(), CandleValue(h.Type()), teshuRadio, roleData.xwDefence);
    teshuEnemyHurt += h.Value();
    curTotalTeshuHurt += realTeshu;
  }
  // finalRadio applies once, to the sum of the reduced kinds: 30 + 20 with a ratio of 0.25 gives
  // 37.5, cut to 37. The per-kind totals do not include this step, so they can add up to more than
  // curTotalfinalHurt.
  const float sum = static_cast<float>(realWuli) + static_cast<float>(realFashu) + static_cast<float>(realTeshu);
  const auto total =
      static_cast<std::int32_t>(std::max(0.0f, std::max(0.0f, 1.0f - roleData.finalRadio) * sum));
  const BatteleHurtType kind = HurtKindOf(h);

  // The record keeps the plot's raw amounts as given, while the running totals take in amounts
  // from 1 upwards.
  BattleData data;
  data.wuliEnemyHurt = h.WuLi();
  data.fashuEnemyHurt = h.JiMou();
  data.teshuEnemyHurt = h.Value();
  data.teshuType = teshuType;
  data.teshuRadio = teshuRadio;
  data.realWuliHurt = realWuli;
  data.realFashuHurt = realFashu;
  data.realTeshuHurt = realTeshu;
  data.realFinalHurt = total;
  battleDatas.push_back(data);

  _curHP = std::max(0, _curHP - total);
  curTotalfinalHurt += total;

  if (Seams::PlayScreen::Get() != nullptr) {
    if (auto* screen = Seams::BattleScreen::Get()) {
      // The outcome is not decided here but in the callback, which reads the totals updated above.
      screen->ShowBattleHurtEffect(_curHP < 1, isMulti, DisplayKind(kind, teshuType), data,
                                   isMulti ? MultiCallBack : OneCallBack);
    }
  }
}

// Judges the damage summed over the whole battle, not the last round. With tzDefence 50 and
// CurMaxHP 100, a total of 50 is a victory, 51 to 100 a narrow defeat and 101 death. The victory
// test comes first and wins if the limits ever cross.
std::int32_t BattleSystem::ComputeResult() const {
  const auto t = static_cast<float>(curTotalfinalHurt);
  if (t <= static_cast<float>(roleData.tzDefence)) return kVictory;
  if (t > static_cast<float>(CurMaxHP)) return kDeath;
  return kNarrowDefeat;
}

// Changes the queue, so it must run once per judged round. With ListEvent 10, 20, 30 and an empty
// queue, victory leads to 10, narrow defeat to 20 and death to 30; a missing position gives 0.
// After survival, a queued plot takes precedence over the list, whichever of the two outcomes it
// was.
std::int32_t BattleSystem::GetNext(const PlotDefine& plot, std::int32_t outcome) {
  const auto& list = plot.ListEvent();
  if (outcome == kDeath) {
    if (!_randomBattlePlotList.empty()) _randomBattlePlotList.erase(_randomBattlePlotList.begin());
    if (plot.TypeEvent() == ::cfg::TypeEvent::EnterRandomMultiBattle && !list.empty() && list.back() != 0)
      return list.back();
    return ListAt(list, 2);
  }
  if (!_randomBattlePlotList.empty()) {
    const std::int32_t head = _randomBattlePlotList.front();
    _randomBattlePlotList.erase(_randomBattlePlotList.begin());
    return head;
  }
  return ListAt(list, outcome == kVictory ? 0 : 1);
}

// The amounts cover all rounds, but the special type and ratio are those last stored, since they
// cannot be summed.
BattleData BattleSystem::MakeSummary() const {
  BattleData d;
  d.wuliEnemyHurt = wuliEnemyHurt;
  d.fashuEnemyHurt = fashuEnemyHurt;
  d.teshuEnemyHurt = teshuEnemyHurt;
  d.teshuType = teshuType;
  d.teshuRadio = teshuRadio;
  d.realWuliHurt = curTotalWuliHurt;
  d.realFashuHurt = curTotalFashuHurt;
  d.realTeshuHurt = curTotalTeshuHurt;
  d.realFinalHurt = curTotalfinalHurt;
  return d;
}

// Leaves _isInBattle set, so new fights are refused until Reset clears it.
void BattleSystem::OpenBattleView() {
  auto param = std::make_shared<View::BattleViewParam>();
  param->idNext = plotIDNext;
  param->result = result;
  param->isMulti = isMulti;
  param->ultimatelyBattleData = MakeSummary();
  if (auto* screen = Seams::BattleScreen::Get()) screen->OpenBattleView(std::move(param));
}

// Totals are cleared before the round adds to them, and InitRoleData must precede _curHP because
// it computes CurMaxHP.
void BattleSystem::DoRoundBattle() {
  wuliEnemyHurt = fashuEnemyHurt = teshuEnemyHurt = 0;
  curTotalWuliHurt = curTotalFashuHurt = curTotalTeshuHurt = curTotalfinalHurt = 0;
  isFinalAttack = false;
  InitRoleData();
  _curHP = std::max(0, CurMaxHP);
  if (curPlotDefine != nullptr) OnRoundBattle(*curPlotDefine);
}

// The start event fires before the screen check, so listeners hear of it even without a play
// screen. The first round waits for the effect to call back.
void BattleSystem::DoStart() {
  BattleStartEvent.Trigger();
  if (Seams::PlayScreen::Get() == nullptr) return;
  if (auto* screen = Seams::BattleScreen::Get()) screen->ShowBattleStartEffect([this] { DoRoundBattle(); });
}

void BattleSystem::StartFighting(const PlotDefine& plot) {
  if (_isInBattle) return;
  _isInBattle = true;
  HideMask();
  battleDatas.clear();
  _randomBattlePlotList.clear();
  // The plot is kept by address and read again in the later callbacks, so it must stay alive until
  // the battle is over.
  curPlotDefine = &plot;
  isFinalAttack = true;
  isMulti = false;
  DoStart();
}

void BattleSystem::EnterMultiBattle(const PlotDefine& plot) {
  if (_isInBattle) return;
  _isInBattle = true;
  HideMask();
  battleDatas.clear();
  _randomBattlePlotList.clear();
  curPlotDefine = &plot;
  isMulti = true;
  DoStart();
}

void BattleSystem::EnterRandomMultiBattle(const PlotDefine& plot, std::vector<std::int32_t> drawn) {
  // The guard precedes the move, so a refused call leaves the running battle's queue alone.
  if (_isInBattle) return;
  _randomBattlePlotList = std::move(drawn);
  _isInBattle = true;
  HideMask();
  battleDatas.clear();
  curPlotDefine = &plot;
  isMulti = true;
  DoStart();
}

// Continues a battle without DoStart, so totals, remaining HP and the roleData snapshot carry over
// from earlier rounds or from UseData.
void BattleSystem::MultiBattle(const PlotDefine& plot) {
  if (_isInBattle) return;
  _isInBattle = true;
  HideMask();
  curPlotDefine = &plot;
  OnRoundBattle(plot);
}

void BattleSystem::LeaveMultiBattle(const PlotDefine& plot) {
  if (_isInBattle) return;
  _isInBattle = true;
  // With the queue emptied, GetNext picks the following plot from this plot's own list instead of
  // a leftover draw.
  _randomBattlePlotList.clear();
  HideMask();
  isFinalAttack = true;
  curPlotDefine = &plot;
  OnRoundBattle(plot);
}

// Reset comes first so that a listener or CallBackBattle can start another battle without being
// refused. plotIDNext survives Reset and is still valid for the call.
void BattleSystem::BattleFinish() {
  Reset();
  BattleEndEvent.Trigger();
  if (auto* plots = PlotManager::Instance(); plots != nullptr && plots->CallBackBattle)
    plots->CallBackBattle(plotIDNext);
}

void BattleSystem::Reset() {
  battleDatas.clear();
  _randomBattlePlotList.clear();
  isMulti = false;
  _isInBattle = false;
}

float BattleSystem::GetCurHPPer() const {
  // Keeps an unset or zero maximum from being divided by.
  if (CurMaxHP <= 0) return 0.0f;
  return static_cast<float>(CurHP()) / static_cast<float>(CurMaxHP);
}

// _curHP and roleData are not stored, as UseData rebuilds them. The raw totals go by other names
// in the record: wuliEnemyHurt is saved as curTotalWuliEnemyHurt.
void BattleSystem::MakeData(GlobalStorageSaveData& record) {
  record.battleDatas = battleDatas;
  record.curTotalWuliHurt = curTotalWuliHurt;
  record.curTotalFashuHurt = curTotalFashuHurt;
  record.curTotalTeshuHurt = curTotalTeshuHurt;
  record.curTotalfinalHurt = curTotalfinalHurt;
  record.isFinalAttack = isFinalAttack;
  record.isMulti = isMulti;
  record.randomBattlePlotList = _randomBattlePlotList;
  record.curTotalWuliEnemyHurt = wuliEnemyHurt;
  record.curTotalFashuEnemyHurt = fashuEnemyHurt;
  record.curTotalTeshuEnemyHurt = teshuEnemyHurt;
  record.curTeshuType = teshuType;
  record.curTeshuRadio = teshuRadio;
}

// A record of a single fight restores nothing beyond isMulti. For a multi battle the plot pointer
// and _isInBattle are left alone; the next MultiBattle or LeaveMultiBattle call sets both.
void BattleSystem::UseData(GlobalStorageSaveData& record) {
  isMulti = record.isMulti;
  if (!isMulti) return;
  // The whole list: every fight fought so far stays in the record.
  battleDatas = record.battleDatas.value_or(std::vector<BattleData>{});
  _randomBattlePlotList = record.randomBattlePlotList.value_or(std::vector<std::int32_t>{});
  curTotalWuliHurt = record.curTotalWuliHurt;
  curTotalFashuHurt = record.curTotalFashuHurt;
  curTotalTeshuHurt = record.curTotalTeshuHurt;
  curTotalfinalHurt = record.curTotalfinalHurt;
  isFinalAttack = record.isFinalAttack;
  wuliEnemyHurt = record.curTotalWuliEnemyHurt;
  fashuEnemyHurt = record.curTotalFashuEnemyHurt;
  teshuEnemyHurt = record.curTotalTeshuEnemyHurt;
  teshuType = record.curTeshuType;
  teshuRadio = record.curTeshuRadio;
  // The limits come from the hero's current attributes, so those must be loaded beforehand.
  // Remaining HP is then the new maximum less the saved damage: 100 and 30 give 70.
  InitRoleData();
  _curHP = CurMaxHP - curTotalfinalHurt;
}

}  // namespace App::Runtime
