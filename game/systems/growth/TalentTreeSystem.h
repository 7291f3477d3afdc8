#pragma once
// The four talent trees (paranormal items, mediums, spirit candles, special
// abilities): one node per TalentTree row, of the class its Logic names,
// made from an explicit registry of the twelve node classes. The system
// builds every node when it starts (active nodes apply their effects then),
// upgrades nodes, resets whole trees with a full refund, exchanges
// experience items, and answers the screens, the red dots and the
// draw-card shop.
//
//   auto* trees = QXArchitecture::Interface().GetSystem<TalentTreeSystem>();
//   if (!trees->Upgrade(nodeId)) ...            // preconditions or cost not met
//   trees->Reset(cfg::TalentTreeType::GFTREE);  // everything paid comes back
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/architecture/Roles.h"
#include "framework/event/EasyEvent.h"
#include "game/core/attrs/AllAttrsCtrl.h"
#include "game/systems/growth/TalentNode.h"

namespace App::Runtime {

class Item;
class TalentTreeModel;

class TalentTreeSystem : public ZEL::Architecture::AbstractSystem {
 public:
  using TreeType = ::cfg::TalentTreeType;
  using NodeFactory = std::function<std::unique_ptr<TalentNode>()>;

  TalentTreeSystem();
  ~TalentTreeSystem() override;

  // Builds every node afresh (the models are up).
  void DoInit();
  // A new node of the class registered under that name; none for a name
  // the registry lacks.
  std::unique_ptr<TalentNode> CreateTalentNode(const std::string& logic) const;
  void AddTalentNodeToList(TreeType type, TalentNode* talentNode);
  // The stored level, 0 without an entry.
  std::int32_t GetTalentNodeLvl(std::int32_t id) const;
  void UpdateTalentTreeLinkInfo(TreeType type);
  // The tree's nodes in table order (the list itself); none for a tree
  // without nodes.
  const std::vector<TalentNode*>* GetTalentNodeListByType(TreeType type) const;
  // The tree's highest Pos (0 for another type).
  std::int32_t GetTalentNodeMaxNum(TreeType type) const;
  // GetTalentNodeMaxNum slots, node at Pos − 1 (the later of two on one
  // place), empty slots none.
  std::vector<TalentNode*> GetTalentNodeShowListByType(TreeType type) const;
  TalentNode* GetTalentNodeById(std::int32_t id) const;
  bool Upgrade(std::int32_t id);
  // True for none or an empty list; otherwise every node named is at its
  // level or above.
  bool IsFitPreCondition(const std::vector<::cfg::TalentTreeCondition>* conditions) const;
  bool CheckIsTalentLvlSatisfy(std::int32_t id, std::int32_t lvl) const;
  void UpdateTalentData(std::int32_t id, std::int32_t lvl);
  // Saves, recomputes the tree's links, raises TalentUpdate.
  void OnDataChange(TreeType type);
  void OnTalentUpgrade(std::int32_t id, std::int32_t lvl, TreeType talentTreeType);
  // Every node of the tree back to level 0; everything paid for their
  // levels is given back.
  void Reset(TreeType type);
  // Exchanges the whole count of every listed item; the toast "无物品可使用"
  // and false for an empty list; true when any exchange succeeded.
  bool OneKeyUseItem(const std::vector<Item*>& items);
  void SetDanyaoDiscountTalentNodeID(std::int32_t id) { _cacheDanyaoDiscountTalentNodeID = id; }
  std::int32_t DanyaoDiscountTalentNodeID() const { return _cacheDanyaoDiscountTalentNodeID; }
  // The active elixir-discount node's current level row, or none.
  const ::cfg::TalentTreeUpgradeCfg* GetDanyaoDiscountTalentCfg() const;
  bool CheckTalentNodeIsActive(std::int32_t id) const;
  // The own attribute set of the tree's equipment model (TreasureModel,
  // ZhenFaModel, FuLuModel, ConsumableModel), or the one put in place
  // (TalentTreeTargets); none when neither is there.
  AllAttrsCtrl* EquipmentAttrs(TreeType type) const;
  // Developer aid: logs the attribute set of the tree's equipment model.
  void ShowAttrsInfo(TreeType talentTreeType) const;

  // The names of the registry, in registration order.
  std::vector<std::string> NodeClassNames() const;

  // Raised after every upgrade and every reset.
  ZEL::Event::EasyEvent<> TalentUpdate;

  // The order in which the sale nodes of paranormal items (TalentEventRemoveGF)
  // registered; their current level row ids place their toasts.
  void AddRemoveGFNode(const TalentNode* node);
  void RemoveRemoveGFNode(const TalentNode* node);
  std::vector<std::int32_t> RemoveGFList() const;

 protected:
  void OnInit() override;

 private:
  void Register(std::string logic, NodeFactory factory);

  TalentTreeModel* _model = nullptr;
  std::vector<std::pair<std::string, NodeFactory>> _allTalentTreeType;
  std::map<std::int32_t, std::unique_ptr<TalentNode>> _allTalentTrees;
  std::map<TreeType, std::int32_t> _talentTreeMaxNumDict;
  std::map<TreeType, std::vector<TalentNode*>> _allTalentTreeTypeList;
  std::int32_t _cacheDanyaoDiscountTalentNodeID = 0;
  std::vector<const TalentNode*> _removeGFNodes;
};

}  // namespace App::Runtime
