/*
 * Builds the talent trees from table TalentTree and keeps them in step with the saved levels. The
 * constructor registers a factory for each Logic text; DoInit makes the nodes, which the id map
 * owns while the lists by tree type hold plain pointers to them. An upgrade starts here, runs in
 * the node and returns through OnTalentUpgrade, which stores the level, saves, refreshes the links
 * and triggers TalentUpdate. Reset ends in the same OnDataChange step after refunding the costs.
 */
#include "game/systems/growth/TalentTreeSystem.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/seams/Notices.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/systems/growth/TalentNodes.h"
#include "game/systems/growth/TalentTreeModel.h"
#include "game/systems/growth/TalentTreeTargets.h"
#include "game/systems/common/RunState.h"
#include "game/systems/consumable/ConsumableModel.h"
#include "game/systems/fulu/FuLuModel.h"
#include "game/systems/treasure/TreasureModel.h"
#include "game/systems/zhenfa/ZhenFaModel.h"
#include "platform/core/Log.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;

namespace {
template <class N>
TalentTreeSystem::NodeFactory Make() {
  return [] { return std::make_unique<N>(); };
}
}  // namespace

TalentTreeSystem::TalentTreeSystem() {
  // The text must equal the table's Logic entry exactly; a row whose text matches none gets a
  // warning and no node.
  Register("TanlentAttrGF", Make<TanlentAttrGF>());
  Register("TanlentAttrZF", Make<TanlentAttrZF>());
  Register("TanlentAttrFL", Make<TanlentAttrFL>());
  Register("TanlentAttrDY", Make<TanlentAttrDY>());
  Register("TanlentAttrRole", Make<TanlentAttrRole>());
  Register("TalentEventRemoveGF", Make<TalentEventRemoveGF>());
  Register("TalentEventRemoveZF", Make<TalentEventRemoveZF>());
  Register("TalentEventUseFL", Make<TalentEventUseFL>());
  Register("TalentEventGFGiveTalent", Make<TalentEventGFGiveTalent>());
  Register("TanlentAttrDYDiscount", Make<TanlentAttrDYDiscount>());
  Register("TalentEventAddAttr", Make<TalentEventAddAttr>());
  Register("TalentEventGiveGF", Make<TalentEventGiveGF>());
  // DoInit raises the highest position only for tree types already in this map, so each of them
  // needs its entry of 0.
  for (TreeType t : {TreeType::DYTREE, TreeType::FLTREE, TreeType::GFTREE, TreeType::ZFTREE}) _talentTreeMaxNumDict[t] = 0;
}

TalentTreeSystem::~TalentTreeSystem() {
  // The nodes go first: they take themselves out of the system's lists.
  _allTalentTreeTypeList.clear();
  // Destroying a registered TalentEventRemoveGF calls RemoveRemoveGFNode. Done here in the
  // destructor body, the list it edits still exists, whatever the order of the members.
  _allTalentTrees.clear();
}

void TalentTreeSystem::Register(std::string logic, NodeFactory factory) {
  _allTalentTreeType.emplace_back(std::move(logic), std::move(factory));
}

std::vector<std::string> TalentTreeSystem::NodeClassNames() const {
  std::vector<std::string> names;
  for (const auto& [name, factory] : _allTalentTreeType) names.push_back(name);
  return names;
}

void TalentTreeSystem::OnInit() {
  _model = GetModel<TalentTreeModel>();
  // The system carries on without a model: every node then starts at level 0 and level changes are
  // not stored.
  if (_model == nullptr) Engine::Debug::LogError("talent tree: TalentTreeModel is not registered");
  DoInit();
}

std::unique_ptr<TalentNode> TalentTreeSystem::CreateTalentNode(const std::string& logic) const {
  for (const auto& [name, factory] : _allTalentTreeType) {
    if (name == logic) return factory();
  }
  return nullptr;
}

void TalentTreeSystem::AddTalentNodeToList(TreeType type, TalentNode* talentNode) {
  _allTalentTreeTypeList[type].push_back(talentNode);
}

void TalentTreeSystem::DoInit() {
  // The lists go first, as they point at nodes the map is about to destroy. A repeated row id
  // makes no second node.
  for (auto& [type, list] : _allTalentTreeTypeList) list.clear();
  _allTalentTrees.clear();
  for (const auto& row : ConfigManager::Tables().TalentTree().DataList()) {
    if (!row) continue;
    if (_allTalentTrees.count(row->ID()) == 0) {
      auto node = CreateTalentNode(row->Logic());
      if (!node) {
        Engine::Debug::LogWarning("talent tree: node " + std::to_string(row->ID()) + " names no node class \"" +
                                  row->Logic() + "\"");
      } else {
        TalentNode* raw = node.get();
        // Bind must come before Init, because attribute nodes ask the system for their attribute
        // set there and would otherwise get none.
        raw->Bind(this);
        _allTalentTrees.emplace(row->ID(), std::move(node));
        AddTalentNodeToList(row->Type(), raw);
        raw->Init(row->ID(), GetTalentNodeLvl(row->ID()));
      }
    }
    // Counted for rows without a node too, so their position remains as an empty slot in the show
    // list.
    auto it = _talentTreeMaxNumDict.find(row->Type());
    if (it != _talentTreeMaxNumDict.end() && it->second < row->Pos()) it->second = row->Pos();
  }
  // Links wait until all nodes are made, since a link may depend on a node further down the table.
  for (const auto& [type, list] : _allTalentTreeTypeList) {
    if (!list.empty()) UpdateTalentTreeLinkInfo(type);
  }
}

std::int32_t TalentTreeSystem::GetTalentNodeLvl(std::int32_t id) const {
  if (_model == nullptr) return 0;
  const auto& dict = _model->talentDict();
  auto it = dict.find(id);
  return it == dict.end() ? 0 : it->second;
}

void TalentTreeSystem::UpdateTalentTreeLinkInfo(TreeType type) {
  auto it = _allTalentTreeTypeList.find(type);
  if (it == _allTalentTreeTypeList.end()) return;
  for (TalentNode* node : it->second) node->UpdateLinks();
}

const std::vector<TalentNode*>* TalentTreeSystem::GetTalentNodeListByType(TreeType type) const {
  auto it = _allTalentTreeTypeList.find(type);
  // An empty list is reported as null too, so callers need one test. The pointer leads into the
  // system's own list and is not a copy.
  if (it == _allTalentTreeTypeList.end() || it->second.empty()) return nullptr;
  return &it->second;
}

std::int32_t TalentTreeSystem::GetTalentNodeMaxNum(TreeType type) const {
  auto it = _talentTreeMaxNumDict.find(type);
  return it == _talentTreeMaxNumDict.end() ? 0 : it->second;
}

std::vector<TalentNode*> TalentTreeSystem::GetTalentNodeShowListByType(TreeType type) const {
  const auto* list = GetTalentNodeListByType(type);
  if (list == nullptr) return {};
  // Positions count from 1 and gaps stay null: nodes at 1, 2 and 5 give five slots with the third
  // and fourth null, so callers must test each. If two nodes share a position, the later one in
  // the list is kept.
  std::vector<TalentNode*> slots(static_cast<std::size_t>(std::max(GetTalentNodeMaxNum(type), 0)), nullptr);
  for (TalentNode* node : *list) {
    const auto* row = node->TreeRow();
    if (row == nullptr || row->Pos() < 1 || static_cast<std::size_t>(row->Pos()) > slots.size()) continue;
    slots[static_cast<std::size_t>(row->Pos() - 1)] = node;
  }
  return slots;
}

TalentNode* TalentTreeSystem::GetTalentNodeById(std::int32_t id) const {
  auto it = _allTalentTrees.find(id);
  return it == _allTalentTrees.end() ? nullptr : it->second.get();
}

bool TalentTreeSystem::Upgrade(std::int32_t id) {
  TalentNode* node = GetTalentNodeById(id);
  return node != nullptr && node->Upgrade();
}

bool TalentTreeSystem::IsFitPreCondition(const std::vector<::cfg::TalentTreeCondition>* conditions) const {
  if (conditions == nullptr) return true;
  for (const auto& c : *conditions) {
    if (!CheckIsTalentLvlSatisfy(c.Id(), c.Lvl())) return false;
  }
  return true;
}

bool TalentTreeSystem::CheckIsTalentLvlSatisfy(std::int32_t id, std::int32_t lvl) const {
  const TalentNode* node = GetTalentNodeById(id);
  // An unknown node fails even when the level asked for is 0.
  return node != nullptr && node->Lvl() >= lvl;
}

void TalentTreeSystem::UpdateTalentData(std::int32_t id, std::int32_t lvl) {
  // Changes only the record in memory; OnDataChange asks for the save.
  if (_model != nullptr) _model->talentDict()[id] = lvl;
}

void TalentTreeSystem::OnDataChange(TreeType type) {
  if (_model != nullptr) _model->SaveData();
  // Links are refreshed before the trigger, so listeners that redraw the tree find them current.
  UpdateTalentTreeLinkInfo(type);
  TalentUpdate.Trigger();
}

void TalentTreeSystem::OnTalentUpgrade(std::int32_t id, std::int32_t lvl, TreeType talentTreeType) {
  UpdateTalentData(id, lvl);
  OnDataChange(talentTreeType);
}

void TalentTreeSystem::Reset(TreeType type) {
  const auto* list = GetTalentNodeListByType(type);
  if (list == nullptr) return;
  TalentNode::CostList refund;
  for (TalentNode* node : *list) {
    // The cost is read before the node's Reset, as a node at level 0 adds nothing. Items are
    // handed out after the loop, one AddItem for each item id with the whole tree's sum.
    node->CalcAndAddUpgradeCost(refund);
    node->Reset();
    UpdateTalentData(node->ParentCfgId(), 0);
  }
  for (const auto& [itemId, count] : refund) {
    // The sum is 64-bit but AddItem is given an int32, so a refund of 3,000,000,000 is limited to
    // 2,147,483,647.
    const std::int64_t held = std::clamp<std::int64_t>(count, 0, std::numeric_limits<std::int32_t>::max());
    ItemHelper::AddItem(itemId, static_cast<std::int32_t>(held), false);
  }
  OnDataChange(type);
}

bool TalentTreeSystem::OneKeyUseItem(const std::vector<Item*>& items) {
  if (items.empty()) {
    Seams::Notices::Toast("无物品可使用");
    return false;
  }
  // Ids and counts first: an item exchanged away leaves the inventory.
  std::vector<std::pair<std::int32_t, std::int32_t>> stacks;
  for (const Item* item : items) {
    if (item != nullptr) stacks.emplace_back(item->ID(), item->LeftNum());
  }
  bool any = false;
  for (const auto& [id, count] : stacks) {
    // A failed exchange does not stop the rest; the result is true if at least one stack was
    // exchanged. The save follows once, after all stacks.
    if (ItemHelper::ExChangeItem(id, count)) any = true;
  }
  ItemHelper::SaveData(true);
  return any;
}

const ::cfg::TalentTreeUpgradeCfg* TalentTreeSystem::GetDanyaoDiscountTalentCfg() const {
  if (_cacheDanyaoDiscountTalentNodeID == 0) return nullptr;
  const TalentNode* node = GetTalentNodeById(_cacheDanyaoDiscountTalentNodeID);
  // Cfg is the node's current level row, so the discount follows its upgrades.
  return node == nullptr ? nullptr : node->Cfg();
}

bool TalentTreeSystem::CheckTalentNodeIsActive(std::int32_t id) const {
  const TalentNode* node = GetTalentNodeById(id);
  return node != nullptr && node->Lvl() > 0;
}

AllAttrsCtrl* TalentTreeSystem::EquipmentAttrs(TreeType type) const {
  // When TalentTreeTargets has sets of its own, its answer is final, even a null one. Otherwise
  // the set belongs to the model of that tree's items and is only borrowed here; it is null when
  // that model is not found.
  if (TalentTreeTargets::HasEquipmentAttrs()) return TalentTreeTargets::EquipmentAttrs(type);
  switch (type) {
    case TreeType::GFTREE:
      if (auto* m = ModelOf<TreasureModel>(*this)) return &m->GetAttrsCtrl();
      break;
    case TreeType::ZFTREE:
      if (auto* m = ModelOf<ZhenFaModel>(*this)) return &m->GetAttrsCtrl();
      break;
    case TreeType::FLTREE:
      if (auto* m = ModelOf<FuLuModel>(*this)) return &m->GetAttrsCtrl();
      break;
    case TreeType::DYTREE:
      if (auto* m = ModelOf<ConsumableModel>(*this)) return &m->GetAttrsCtrl();
      break;
  }
  return nullptr;
}

void TalentTreeSystem::ShowAttrsInfo(TreeType talentTreeType) const {
  const AllAttrsCtrl* store = EquipmentAttrs(talentTreeType);
  if (store == nullptr) return;
  for (const auto& entry : store->AllAttrs()) {
    Engine::Debug::Log("talent tree: " + StaticHelper::GetAttrNameByType(entry.Type));
    if (entry.Ctrl) Engine::Debug::Log("talent tree: " + entry.Ctrl->Info());
  }
}

void TalentTreeSystem::AddRemoveGFNode(const TalentNode* node) {
  // No node is listed twice, and the order of registration is kept because it decides the height
  // of the sale toasts.
  if (std::find(_removeGFNodes.begin(), _removeGFNodes.end(), node) == _removeGFNodes.end())
    _removeGFNodes.push_back(node);
}

void TalentTreeSystem::RemoveRemoveGFNode(const TalentNode* node) { std::erase(_removeGFNodes, node); }

std::vector<std::int32_t> TalentTreeSystem::RemoveGFList() const {
  std::vector<std::int32_t> ids;
  for (const TalentNode* node : _removeGFNodes) {
    // These are level-row ids, not node ids: node 305 at level 2 appears as 30502. They are read
    // from the nodes at each call, so the handler finds its own current row after an upgrade.
    if (node->Cfg() != nullptr) ids.push_back(node->Cfg()->ID());
  }
  return ids;
}

}  // namespace App::Runtime
