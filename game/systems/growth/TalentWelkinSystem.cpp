/*
 * Builds the talent graph from the stored levels and table rows, then keeps node statuses,
 * payments and hero attributes in step with it. OnInit creates nodes depth-first along NextIDList
 * and settles their statuses; UpLevelById settles them again before and after a purchase. A level
 * lives both in the model's record and in its node, and the two must change together.
 * DoAllActivateNodeEffect relies on the statuses last computed, so it does not notice later
 * changes in conditions by itself.
 */
#include "game/systems/growth/TalentWelkinSystem.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/common/GameKeys.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/seams/Notices.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/systems/growth/TalentTreeTargets.h"
#include "game/systems/growth/TalentWelkinModel.h"
#include "game/systems/growth/VitalSpiritModel.h"
#include "platform/core/Log.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;

TalentWelkinSystem::~TalentWelkinSystem() = default;

void TalentWelkinSystem::OnInit() {
  _model = GetModel<TalentWelkinModel>();
  // _nodes owns the nodes and _nodeDict only points at them, so both are emptied together.
  _nodes.clear();
  _nodeDict.clear();
  if (_model == nullptr) {
    Engine::Debug::LogError("talent welkin: TalentWelkinModel is not registered");
    return;
  }
  // A copy: building reads the levels while walking them.
  const auto levels = _model->NodeLevelDict();
  for (const auto& [id, level] : levels) {
    // CreateNode also builds successors, so a later id may already have its node.
    if (_nodeDict.count(id) == 0) CreateNode(id, level, nullptr);
  }
  WelkinNodeInit();
}

std::unique_ptr<TalentWelkinNode> TalentWelkinSystem::GetNodeType(TalentWelkinSystem* system,
                                                                  const std::string& nodeType, WelkinNodeData data) {
  // Any other type name yields a plain node, which ignores the row's conditions.
  if (nodeType == WelkinAddAttrNode::kNodeType) return std::make_unique<WelkinAddAttrNode>(system, data);
  return std::make_unique<TalentWelkinNode>(system, data);
}

TalentWelkinNode* TalentWelkinSystem::CreateNode(std::int32_t id, std::int32_t level, TalentWelkinNode* lastNode) {
  if (auto it = _nodeDict.find(id); it != _nodeDict.end()) return it->second;
  const auto* row = ConfigManager::Tables().TalentWelkin().GetOrDefault(id);
  if (row == nullptr) {
    // A node of an older table: its level stays in the record, the graph goes without it.
    Engine::Debug::LogWarning("talent welkin: no TalentWelkin row " + std::to_string(id) + "; the node is skipped");
    return nullptr;
  }
  auto owned = GetNodeType(this, row->NodeType(), WelkinNodeData{row, level});
  TalentWelkinNode* node = owned.get();
  _nodes.push_back(std::move(owned));
  // Entered before the successors are followed: a link back to this row then finds the node, and
  // the recursion ends.
  _nodeDict.emplace(id, node);
  node->AddLastNode(lastNode);
  for (std::int32_t next : row->NextIDList()) {
    if (auto it = _nodeDict.find(next); it != _nodeDict.end()) {
      // A successor with several predecessors is built once. If rows 1 and 2 both name 3, node 1
      // builds it and node 2 only joins its predecessor list, so 3 waits for both.
      it->second->AddLastNode(node);
      continue;
    }
    const auto& levels = _model->NodeLevelDict();
    const auto stored = levels.find(next);
    // For an id without a row CreateNode returns null, which AddNextNode ignores.
    node->AddNextNode(CreateNode(next, stored == levels.end() ? 0 : stored->second, node));
  }
  return node;
}

TalentWelkinNode* TalentWelkinSystem::GetWelkinNodeById(std::int32_t id) const {
  auto it = _nodeDict.find(id);
  return it == _nodeDict.end() ? nullptr : it->second;
}

std::vector<TalentWelkinNode*> TalentWelkinSystem::Nodes() const {
  std::vector<TalentWelkinNode*> out;
  out.reserve(_nodes.size());
  for (const auto& n : _nodes) out.push_back(n.get());
  return out;
}

void TalentWelkinSystem::WelkinNodeInit() {
  // Each pass reads the predecessors as they stand; repeat until stable.
  for (std::size_t pass = 0; pass <= _nodes.size(); ++pass) {
    // With a chain A to B to C stored as C, B, A, all taken, A settles in the first pass, B in the
    // second, C in the third, and the fourth finds no change. That is the limit of node count plus
    // one, which also bounds circular links.
    bool changed = false;
    for (const auto& node : _nodes) {
      const auto before = node->WelkinLevelStatus;
      node->Init();
      changed = changed || node->WelkinLevelStatus != before;
    }
    if (!changed) break;
  }
}

bool TalentWelkinSystem::GetIsCanUpByCfg(const ::cfg::TalentWelkinCfg& row) const {
  std::map<std::int32_t, std::int64_t> need;
  // Entries for the same item are summed first. Costs of 3 and 4 of one item need 7; tested
  // singly, a stock of 4 would pass both.
  for (const auto& cost : row.Expend()) need[cost.Id()] += cost.Num();
  return std::all_of(need.begin(), need.end(), [](const auto& e) { return ItemHelper::IsEnough(e.first, e.second); });
}

bool TalentWelkinSystem::UpLevelById(std::int32_t id) {
  TalentWelkinNode* node = GetWelkinNodeById(id);
  if (node == nullptr) throw std::invalid_argument("TalentWelkinSystem: no node " + std::to_string(id));
  // The player level may have changed since the statuses were computed.
  WelkinNodeInit();
  if (node->WelkinLevelStatus != WelkinLevelStatus::UnLock) return false;
  if (!GetIsCanUpByCfg(node->Cfg())) {
    Seams::Notices::Toast("道具不足");
    return false;
  }
  auto& levels = _model->NodeLevelDict();
  // Raises the stored level, which the next start reads; the node's own copy follows.
  if (auto it = levels.find(id); it != levels.end()) ++it->second;
  ++node->Level;
  node->RefreshStatus();
  // The node is now MaxLeve, so this pass can open its successors.
  WelkinNodeInit();
  // GetIsCanUpByCfg has already compared the summed cost with the stock, so the entries can be
  // paid one by one.
  for (const auto& cost : node->Cfg().Expend()) ItemHelper::UseItem(cost.Id(), cost.Num(), false);
  ItemHelper::SaveData(true);
  _model->SaveData();
  return true;
}

std::vector<TalentWelkinNode*> TalentWelkinSystem::GetCurGroupNodeList(std::int32_t group, std::int32_t index) const {
  std::vector<TalentWelkinNode*> out;
  for (const auto& node : _nodes) {
    if (node->Cfg().Group() == group && node->Cfg().BagLevel() == index) out.push_back(node.get());
  }
  return out;
}

std::int32_t TalentWelkinSystem::GetCurGroupIndex(std::int32_t /*group*/) const {
  std::vector<const ::cfg::TalentWelkinCfg*> rows;
  for (const auto& row : ConfigManager::Tables().TalentWelkin().DataList()) {
    if (row && row->StateType() == ::cfg::TalentWelkinStateType::StateBreakThroughType) rows.push_back(row.get());
  }
  if (rows.empty()) return 1;
  // Rows of equal BagLevel keep their table order. With BagLevels 1, 2, 3 at levels 1, 0, 0 the
  // loop below returns 2; with all at 1 it falls through to 3.
  std::stable_sort(rows.begin(), rows.end(), [](const auto* a, const auto* b) { return a->BagLevel() < b->BagLevel(); });
  const std::map<std::int32_t, std::int32_t>* levels = _model == nullptr ? nullptr : &_model->NodeLevelDict();
  for (const auto* row : rows) {
    std::int32_t level = 0;
    if (levels != nullptr) {
      if (auto it = levels->find(row->ID()); it != levels->end()) level = it->second;
    }
    if (level != 1) return row->BagLevel();
  }
  return rows.back()->BagLevel();
}

void TalentWelkinSystem::DoAllActivateNodeEffect() {
  // Clears what this key gave before, so a repeated call within one life does not add the same
  // attributes twice. Without a hero, both this and the nodes' effects do nothing.
  if (AllAttrsCtrl* hero = TalentTreeTargets::HeroAttrs()) hero->ResetValue(AttrSourceKey::TalentWelkin, true);
  for (const auto& node : _nodes) node->DoEffect();
}

bool TalentWelkinSystem::CheckUnLock(const ::cfg::TalentWelkinCfg& row) const {
  // Starts false so that a row without conditions stays locked. Null entries and other condition
  // types leave the result of the entry before them standing.
  bool result = false;
  for (const auto& condition : row.Type()) {
    if (!condition) continue;
    if (const auto* level = dynamic_cast<const ::cfg::TalentWelkinLevelType*>(condition.get())) {
      result = CheckPushSoulLevel(*level);
    } else if (const auto* plot = dynamic_cast<const ::cfg::TalentWelkinPlotType*>(condition.get())) {
      result = CheckPushPlotDiff(*plot);
    }
  }
  return result;
}

bool TalentWelkinSystem::CheckPushSoulLevel(const ::cfg::TalentWelkinLevelType& condition) const {
  const auto* vital = GetModel<VitalSpiritModel>();
  // Without the model the level counts as 0, so only a condition of 0 or less holds.
  return (vital == nullptr ? 0 : vital->Level) >= condition.Level();
}

bool TalentWelkinSystem::CheckPushPlotDiff(const ::cfg::TalentWelkinPlotType&) const { return false; }

}  // namespace App::Runtime
