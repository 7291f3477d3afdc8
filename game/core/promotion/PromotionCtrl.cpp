/*
 * Keeps one row of table Period as the current one and moves its attributes into and out of two
 * stores as it changes. SetPeriod does the work: it withdraws the old row's temporary attributes,
 * adds the new row's, finds the next candidates and raises the events last, so listeners see the
 * finished state. Upgrade goes straight there without testing requirements, so callers ask
 * CheckIsCanUpgrade first. Init has to run before any period is set, because the candidate search
 * and IsMaxLvl both compare against _maxLvl.
 */
#include "game/core/promotion/PromotionCtrl.h"

#include <algorithm>

#include "App/Config/ConfigManager.h"
#include "game/core/common/GameKeys.h"
#include "game/core/seams/SystemSeams.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;

PromotionCtrl::PromotionCtrl(App::Runtime::AllAttrsCtrl* heroAttrs) : _heroAttrs(heroAttrs) {}

void PromotionCtrl::Init() {
  for (const auto& row : GetCfg().DataList()) {
    if (row) _maxLvl = std::max(_maxLvl, row->Lvl());
  }
}

::cfg::Period& PromotionCtrl::GetCfg() { return ConfigManager::Tables().Period(); }

const PromotionCtrl::PeriodDefine* PromotionCtrl::GetPeriodDefine(std::int32_t id) {
  return GetCfg().GetOrDefault(id);
}

void PromotionCtrl::SetPeriod(std::int32_t id, bool updateAttr) {
  const PeriodDefine* row = GetPeriodDefine(id);
  if (row == nullptr) return;

  if (updateAttr) {
    AllAttrsCtrl* souls = Seams::SoulAttrs();
    // A life's first period has nothing to withdraw. After a restore the current row is already
    // set, so the next change takes out the attributes that came back with the save.
    if (_curPeriodDefine != nullptr) {
      if (_heroAttrs) _heroAttrs->ReduceValueByList(_curPeriodDefine->HideSetAttrs(), AttrSourceKey::Period, true);
      if (souls) souls->ReduceValueByList(_curPeriodDefine->ToFabaoAttr(), AttrSourceKey::Period, true);
    }
    if (_heroAttrs) {
      // insert reports true only for a new id. Going from period 5 to 6 and back to 5 adds the
      // SetAttrs of 5 once, while its HideSetAttrs are withdrawn and added again.
      if (_grantedSetAttrs.insert(row->ID()).second) {
        _heroAttrs->AddValueByList(row->SetAttrs(), AttrSourceKey::Period, true);
      }
      _heroAttrs->AddValueByList(row->HideSetAttrs(), AttrSourceKey::Period, true);
    }
    if (souls) souls->AddValueByList(row->ToFabaoAttr(), AttrSourceKey::Period, true);
  }

  // Has to be worked out before _curPeriodDefine is replaced. The first period of a life does not
  // count as an upgrade.
  const bool upgraded = _curPeriodDefine != nullptr && row->Lvl() > _curPeriodDefine->Lvl();
  _curPeriodDefine = row;

  // With _maxLvl 9 and a row of level 3, the candidates are the level 4 rows of the same Type. If
  // there are none the list is empty but present, so the fallback below does not run.
  if (row->Lvl() < _maxLvl) {
    std::vector<const PeriodDefine*> next;
    for (const auto& r : GetCfg().DataList()) {
      if (r && r->Lvl() == row->Lvl() + 1 && r->Type() == row->Type()) next.push_back(r.get());
    }
    _nextLvlPeriodDefines = std::move(next);
  }
  // At the top level a list found one level below stays.
  if (!_nextLvlPeriodDefines) {
    // Reached when a life has no list yet and starts at the top level; the list then includes the
    // current row itself.
    std::vector<const PeriodDefine*> top;
    for (const auto& r : GetCfg().DataList()) {
      if (r && r->Lvl() == _maxLvl && r->Type() == row->Type()) top.push_back(r.get());
    }
    _nextLvlPeriodDefines = std::move(top);
  }

  periodChangeEvent.Trigger();
  if (upgraded) periodUpgradeEvent.Trigger();
}

bool PromotionCtrl::Upgrade(std::int32_t id) {
  SetPeriod(id, true);
  return true;
}

bool PromotionCtrl::CheckIsCanUpgrade(std::int32_t id) const {
  const PeriodDefine* row = GetPeriodDefine(id);
  if (row == nullptr || _curPeriodDefine == nullptr) return false;
  if (_curPeriodDefine->Lvl() >= row->Lvl()) return false;
  return _heroAttrs != nullptr && _heroAttrs->CheckValueByList(row->BreakReq());
}

bool PromotionCtrl::IsMaxLvl() const { return _curPeriodDefine != nullptr && _curPeriodDefine->Lvl() >= _maxLvl; }

bool PromotionCtrl::IsShowTips() const {
  if (IsMaxLvl()) return false;
  if (!_nextLvlPeriodDefines || _nextLvlPeriodDefines->empty()) return false;
  // Without a plot state this test is skipped.
  if (Seams::IPlotState* plot = Seams::PlotState::Get()) {
    if (plot->IsInFuben() || plot->IsCurPlotHasEvent()) return false;
  }
  if (_heroAttrs == nullptr) return false;
  for (const PeriodDefine* candidate : *_nextLvlPeriodDefines) {
    if (candidate == nullptr || candidate->BreakReq().empty()) continue;
    const auto& first = candidate->BreakReq().front();
    if (_heroAttrs->GetFinalAttrValue(first.Type()) >= first.Value()) return true;
  }
  return false;
}

std::string PromotionCtrl::GetInitAnimName() {
  const auto& rows = GetCfg().DataList();
  if (rows.empty() || !rows.front()) return {};
  return rows.front()->AnimName();
}

// _maxLvl stays, since it belongs to the table and not to the life.
void PromotionCtrl::Reset() {
  _curPeriodDefine = nullptr;
  _nextLvlPeriodDefines.reset();
  _grantedSetAttrs.clear();
}

// Called after SetPeriod with updateAttr false, which leaves _grantedSetAttrs untouched. Without
// it, entering the same period again would add its SetAttrs a second time.
void PromotionCtrl::MarkCurrentGranted() {
  if (_curPeriodDefine != nullptr) _grantedSetAttrs.insert(_curPeriodDefine->ID());
}

}  // namespace App::Runtime
