/*
 * Keeps the life's talent list and moves talent effects in and out of the hero's and souls'
 * attribute stores. TalentCtrl changes the list, then GetTalent picks the object that carries the
 * effect: one shared Talent for plain rows, or a cached OverAttrTalent per id for rows with a
 * threshold attribute. The latter listens to the hero's store and applies or takes back its effect
 * as the value crosses the threshold. The remaining queries add up columns over the listed rows
 * and change nothing. Without a run state, changes to the list are ignored and the queries see an
 * empty one.
 */
#include "game/core/talent/TalentCtrl.h"

#include <algorithm>
#include <limits>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/common/GameKeys.h"
#include "game/core/seams/SystemSeams.h"
#include "game/core/userdata/UserDataManager.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;

namespace {

// Null when there is no manager or it holds no run state. The manager keeps ownership, so callers
// here fetch the pointer anew each time instead of storing it.
GlobalUserData* RunState() {
  UserDataManager* manager = UserDataManager::Instance();
  return manager == nullptr ? nullptr : manager->globalUserData.get();
}

AllAttrsCtrl* HeroAttrs() {
  GlobalUserData* life = RunState();
  return life == nullptr ? nullptr : &life->AllAttrsCtrl;
}

const ::cfg::TalentDefine* TalentRow(std::int32_t id) {
  if (!ConfigManager::HasTables()) return nullptr;
  return ConfigManager::Tables().Talent().GetOrDefault(id);
}

// The rows of the life's talents, in list order (ids without a row skipped).
template <class F>
void ForEachListedRow(F&& f) {
  const GlobalUserData* life = RunState();
  if (life == nullptr) return;
  for (std::int32_t id : life->listTalent) {
    if (const auto* row = TalentRow(id)) f(*row);
  }
}

// Turns a sum of reductions into the factor that is left: 0.25 and 0.5 add up to 0.75 and give
// 0.25, while a sum of 1.5 gives 0, never a negative factor.
float RatioOf(float positiveSum) {
  const float ratio = 1.0f - positiveSum;
  return ratio <= 0.0f ? 0.0f : ratio;
}

}  // namespace

void Talent::DoAddEffect() {
  if (_cfg == nullptr) return;
  if (AllAttrsCtrl* hero = HeroAttrs()) hero->AddValueByList(_cfg->AddAttrs(), AttrSourceKey::Talent, true);
  if (AllAttrsCtrl* souls = Seams::SoulAttrs())
    souls->AddValueByList(_cfg->ToFabaoAttr(), AttrSourceKey::Talent, true);
  // Last, so that the refresh runs after both stores have received the talent's values.
  if (auto* soulSystem = Seams::SoulRunState::Get()) soulSystem->RefreshBaseAttr();
}

// Mirrors DoAddEffect with the same lists and source key, so Cfg must still be the row the effect
// was applied from, or other amounts would be taken back.
void Talent::DoRemoveEffect() {
  if (_cfg == nullptr) return;
  if (AllAttrsCtrl* hero = HeroAttrs()) hero->ReduceValueByList(_cfg->AddAttrs(), AttrSourceKey::Talent, true);
  if (AllAttrsCtrl* souls = Seams::SoulAttrs())
    souls->ReduceValueByList(_cfg->ToFabaoAttr(), AttrSourceKey::Talent, true);
  if (auto* soulSystem = Seams::SoulRunState::Get()) soulSystem->RefreshBaseAttr();
}

// Acts on crossings only. With a threshold of 100, a move from 99 to 100 applies the effect, 100
// to 120 does nothing, and 120 to 99 takes it back.
void OverAttrTalent::Check() {
  AllAttrsCtrl* hero = HeroAttrs();
  if (hero == nullptr || Cfg() == nullptr || !ConfigManager::HasTables()) return;
  const std::int32_t threshold = ConfigManager::Tables().Vertical().OverXTalent();
  const std::int32_t v = hero->GetFinalAttrValue(Cfg()->Over100Attr());
  // The flag changes before the effect: an effect that moves the watched
  // attribute re-enters this check and finds the new state.
  if (!_isTrigger && v >= threshold) {
    _isTrigger = true;
    DoAddEffect();
  } else if (_isTrigger && v < threshold) {
    _isTrigger = false;
    DoRemoveEffect();
  }
}

void OverAttrTalent::StopWatching() {
  if (!_checkAction) return;
  // Uses the attribute remembered when the watch began, not Cfg, because SetCfg may have set
  // another row since then.
  if (AllAttrsCtrl* hero = HeroAttrs()) hero->UnRegisterOnValueChanged(_watched, _checkAction);
  _checkAction = nullptr;
  _watched = AttrType::NU;
}

void OverAttrTalent::AddEffect() {
  if (Cfg() == nullptr) return;
  StopWatching();  // a second watch would apply the effect twice
  _watched = Cfg()->Over100Attr();
  _checkAction = Engine::Action([this] { Check(); });
  // Checked before the listener is registered, so a first application of the effect does not call
  // back into this object's own watch. A value already at the threshold takes effect here without
  // waiting for a change.
  Check();
  if (AllAttrsCtrl* hero = HeroAttrs()) hero->RegisterOnValueChanged(_watched, _checkAction);
}

void OverAttrTalent::RemoveEffect() {
  // The watch ends first: taking the effect back can move the watched attribute, and a live
  // listener could then run Check in the middle of the removal.
  StopWatching();
  if (_isTrigger) {
    _isTrigger = false;
    DoRemoveEffect();
  }
}

// Leaves the attribute stores' values alone, unlike RemoveEffect; it suits a store that is itself
// being reset or restored.
void OverAttrTalent::Reset() {
  StopWatching();
  _isTrigger = false;
}

void OverAttrTalent::Rearm() {
  StopWatching();
  _isTrigger = false;
  AllAttrsCtrl* hero = HeroAttrs();
  if (hero == nullptr || Cfg() == nullptr || !ConfigManager::HasTables()) return;
  // Only the flag is set, without DoAddEffect: the restored value already includes the effect, and
  // applying it again would count it twice.
  _isTrigger = hero->GetFinalAttrValue(Cfg()->Over100Attr()) >= ConfigManager::Tables().Vertical().OverXTalent();
  _watched = Cfg()->Over100Attr();
  _checkAction = Engine::Action([this] { Check(); });
  hero->RegisterOnValueChanged(_watched, _checkAction);
}

TalentCtrl::TalentCtrl() = default;

void TalentCtrl::AddTalent(std::int32_t id, bool apply) {
  GlobalUserData* life = RunState();
  if (life == nullptr) return;
  auto& list = life->listTalent;
  if (std::find(list.begin(), list.end(), id) != list.end()) return;
  // Listed before the effect is applied, so anything that queries the list while the attributes
  // change already counts this talent. RemoveTalent likewise erases the id before taking the
  // effect back.
  list.push_back(id);
  if (!apply) return;
  if (Talent* talent = GetTalent(id)) talent->AddEffect();
}

void TalentCtrl::RemoveTalent(std::int32_t id, bool apply) {
  GlobalUserData* life = RunState();
  if (life == nullptr) return;
  auto& list = life->listTalent;
  auto it = std::find(list.begin(), list.end(), id);
  if (it == list.end()) return;
  list.erase(it);
  if (!apply) return;
  if (Talent* talent = GetTalent(id)) talent->RemoveEffect();
}

Talent* TalentCtrl::GetTalent(std::int32_t id) {
  const auto* row = TalentRow(id);
  if (row == nullptr) return nullptr;
  // Plain talents share one object, and the next GetTalent call for a plain row replaces its Cfg.
  // Use the result at once and do not keep it. This works because a plain Talent holds no state
  // besides its row.
  Talent* talent = row->Over100Attr() != AttrType::NU ? GetOverAttrTalent(id) : &_normalTalent;
  talent->SetCfg(row);
  return talent;
}

OverAttrTalent* TalentCtrl::GetOverAttrTalent(std::int32_t id) {
  // Holding the object by unique_ptr keeps its address fixed for as long as the entry stays, which
  // the watch needs because its callback captures this. It also keeps the trigger flag between
  // calls.
  auto& slot = _overAttrTalentDict[id];
  if (!slot) slot = std::make_unique<OverAttrTalent>();
  return slot.get();
}

void TalentCtrl::AddAttrByTalent(std::int32_t id) {
  if (Talent* talent = GetTalent(id)) talent->AddEffect();
}

void TalentCtrl::ReduceAttrByTalent(std::int32_t id) {
  if (Talent* talent = GetTalent(id)) talent->RemoveEffect();
}

std::int32_t TalentCtrl::ExtraAdd1ByTalentAttrPlus(AttrType type) const {
  std::int32_t n = 0;
  ForEachListedRow([&](const ::cfg::TalentDefine& row) {
    // The test against NU keeps rows that name no attribute from being counted when the caller
    // itself asks for NU.
    if (row.AddValueByPlusAttr() != AttrType::NU && row.AddValueByPlusAttr() == type) ++n;
  });
  return n;
}

std::int32_t TalentCtrl::ExtraAdd1ByTalentAttrMinus(AttrType type) const {
  std::int32_t n = 0;
  ForEachListedRow([&](const ::cfg::TalentDefine& row) {
    if (row.AddValueByMinusAttr() != AttrType::NU && row.AddValueByMinusAttr() == type) ++n;
  });
  return n;
}

std::int32_t TalentCtrl::AddCommonRefreshOrangeTreasureWeightByTalent() const {
  // Summed in 64 bits and capped at the int32 maximum on return, so large weights cannot wrap
  // round to a negative total. Weights of 30, -1 and 20 give 50.
  std::int64_t sum = 0;
  ForEachListedRow([&](const ::cfg::TalentDefine& row) {
    if (row.CommonRefreshSWeight() >= 0) sum += row.CommonRefreshSWeight();
  });
  return static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
}

float TalentCtrl::CalcRadioGeneralRefreshStone() const {
  float sum = 0.0f;
  ForEachListedRow([&](const ::cfg::TalentDefine& row) {
    if (row.CommonRefreshCoinRadio() > 0.0f) sum += row.CommonRefreshCoinRadio();
  });
  return RatioOf(sum);
}

float TalentCtrl::CalcBRadioStone() const {
  float sum = 0.0f;
  ForEachListedRow([&](const ::cfg::TalentDefine& row) {
    if (row.BRadio() > 0.0f) sum += row.BRadio();
  });
  return RatioOf(sum);
}

float TalentCtrl::CalcAOrSRadioStone(::cfg::TypeQuality quality) const {
  // Other qualities get the neutral factor 1 without a look at the list.
  if (quality != ::cfg::TypeQuality::S && quality != ::cfg::TypeQuality::A) return 1.0f;
  float sum = 0.0f;
  ForEachListedRow([&](const ::cfg::TalentDefine& row) {
    const float r = quality == ::cfg::TypeQuality::S ? row.SRadio() : row.BRadio();
    if (r > 0.0f) sum += r;
  });
  return RatioOf(sum);
}

void TalentCtrl::ResetThresholdTalents() {
  for (auto& [id, talent] : _overAttrTalentDict) talent->Reset();
}

void TalentCtrl::RearmThresholdTalents() {
  // Covers the whole cache, not just the listed ids, so a talent left over from an earlier life
  // does not stay armed.
  for (auto& [id, talent] : _overAttrTalentDict) talent->Reset();
  const GlobalUserData* life = RunState();
  if (life == nullptr) return;
  // A copy, so that a change to listTalent during the loop cannot invalidate the iteration.
  const std::vector<std::int32_t> listed = life->listTalent;
  for (std::int32_t id : listed) {
    const auto* row = TalentRow(id);
    if (row == nullptr || row->Over100Attr() == AttrType::NU) continue;
    OverAttrTalent* talent = GetOverAttrTalent(id);
    talent->SetCfg(row);
    talent->Rearm();
  }
}

}  // namespace App::Runtime
