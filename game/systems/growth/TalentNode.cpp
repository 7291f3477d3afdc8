/*
 * Carries a talent node through its level changes. Init sets the level and SetCfg derives both row
 * pointers from it; Upgrade checks, pays, raises the level, then reports through the bound system,
 * which stores and saves it before DoEffect runs. Reset takes the node back to level 0 but leaves
 * the stored level and the refund to its caller.
 */
#include "game/systems/growth/TalentNode.h"

#include <algorithm>
#include <limits>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/growth/TalentTreeSystem.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;

const TalentNode::UpgradeCfg* TalentNode::LevelRow(std::int32_t nodeId, std::int64_t level) {
  // Worked in 64 bits so that a large node id cannot wrap onto another row: node 1203 at level 4
  // gives 120304, while 21474837 at level 0 gives 2147483700, above the int32 limit, and finds no
  // row.
  const std::int64_t id = static_cast<std::int64_t>(nodeId) * 100 + level;
  if (id < std::numeric_limits<std::int32_t>::min() || id > std::numeric_limits<std::int32_t>::max()) return nullptr;
  return ConfigManager::Tables().TalentTreeUpgrade().GetOrDefault(static_cast<std::int32_t>(id));
}

const TalentNode::TreeCfg* TalentNode::TreeRow() const {
  return ConfigManager::Tables().TalentTree().GetOrDefault(_parentCfgId);
}

std::string TalentNode::Name() const {
  const TreeCfg* row = TreeRow();
  return row == nullptr ? std::string() : row->Name();
}

void TalentNode::Init(std::int32_t parentCfgId, std::int32_t lvl) {
  _parentCfgId = parentCfgId;
  _lvl = std::max(lvl, 0);
  SetCfg();
  if (_lvl > 0) DoEffect();
  _isInit = true;
}

void TalentNode::SetCfg() {
  // _cfg has to be set first, because IsMaxLvl reads the top level through it. At level 0 both
  // pointers name the level-1 row; at level 3 they name rows 3 and 4.
  _cfg = LevelRow(_parentCfgId, std::max(_lvl, 1));
  _nextLvlCfg = IsMaxLvl() ? nullptr : LevelRow(_parentCfgId, static_cast<std::int64_t>(_lvl) + 1);
}

bool TalentNode::IsMaxLvl() const {
  std::int32_t maxLvl = 1;
  if (_cfg != nullptr && _cfg->ItemID_Ref() != nullptr) maxLvl = _cfg->ItemID_Ref()->MaxLvl();
  return _lvl >= maxLvl;
}

bool TalentNode::IsFitPreCondition() const {
  if (_cfg == nullptr || _system == nullptr) return false;
  return _system->IsFitPreCondition(&_cfg->PreCondition());
}

bool TalentNode::Upgrade() {
  if (!_isInit || _nextLvlCfg == nullptr || _system == nullptr) return false;
  if (!IsFitPreCondition()) return false;
  // Every check stands before UseItem, so a refused upgrade leaves items and level as they were.
  const auto& cost = _nextLvlCfg->UpgradeCost();
  if (!ItemHelper::IsEnough(cost.Id(), cost.Num())) return false;
  if (!ItemHelper::UseItem(cost.Id(), cost.Num(), false)) return false;
  ++_lvl;
  SetCfg();
  const TreeCfg* row = TreeRow();
  _system->OnTalentUpgrade(_parentCfgId, _lvl, row == nullptr ? ::cfg::TalentTreeType{} : row->Type());
  DoEffect();
  return true;
}

void TalentNode::UpdateLinks() {
  const TreeCfg* row = TreeRow();
  if (row == nullptr || _system == nullptr) return;
  const auto& info = row->LinkInfo();
  for (std::size_t i = 0; i < info.size(); ++i) {
    if (_links.size() < i + 1) _links.push_back(TalentNodeLink{info[i].Dir(), false});
    _links[i].isActive = _system->CheckIsTalentLvlSatisfy(info[i].Id(), info[i].Lvl());
  }
}

void TalentNode::CalcAndAddUpgradeCost(CostList& upgradeCostDict) const {
  if (!IsActive()) return;
  // Level 3 with costs of 10, 20 and 30 of one item adds 60 to that item's entry. This depends on
  // _lvl, so it must run before Reset.
  for (std::int32_t n = _lvl; n >= 1; --n) {
    const UpgradeCfg* row = LevelRow(_parentCfgId, n);
    if (row == nullptr || row->UpgradeCost().Id() == 0) continue;
    const auto& cost = row->UpgradeCost();
    auto it = std::find_if(upgradeCostDict.begin(), upgradeCostDict.end(),
                           [&](const auto& e) { return e.first == cost.Id(); });
    if (it == upgradeCostDict.end()) {
      upgradeCostDict.emplace_back(cost.Id(), cost.Num());
    } else {
      it->second += cost.Num();
    }
  }
}

void TalentNode::Reset() {
  for (auto& link : _links) link.isActive = false;
  if (!IsActive()) return;
  _lvl = 0;
  SetCfg();
  RemoveEffect();
}

}  // namespace App::Runtime
