#pragma once
// The talent graph: one node per TalentWelkin row, linked by their
// NextIDList, taken by paying the row's Expend once the node is open. Taken
// attribute nodes add their attributes to the hero of a life under
// "TalentWelkin" (InitEachGame).
//
//   auto* graph = QXArchitecture::Interface().GetSystem<TalentWelkinSystem>();
//   if (graph->UpLevelById(id)) ...   // open, not yet taken, cost paid
//
// The graph is built, its statuses computed and its record kept at start;
// no screen of this build shows it and nothing in the game raises or
// applies it yet.
//
// Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/architecture/Roles.h"
#include "game/systems/growth/TalentWelkinNode.h"

namespace App::Runtime {

class TalentWelkinModel;

class TalentWelkinSystem : public ZEL::Architecture::AbstractSystem {
 public:
  ~TalentWelkinSystem() override;

  TalentWelkinNode* GetWelkinNodeById(std::int32_t id) const;
  // Takes an open node (status UnLock) one level up, paying its cost: false
  // for a locked or taken node (nothing changes) and for a cost that cannot
  // be paid (the toast "道具不足"). std::invalid_argument for an id without
  // a node.
  bool UpLevelById(std::int32_t id);
  // Computes every node's status (again until none changes, so the order of
  // the nodes does not matter).
  void WelkinNodeInit();
  // The nodes of one stage (Group and BagLevel), in creation order.
  std::vector<TalentWelkinNode*> GetCurGroupNodeList(std::int32_t group, std::int32_t index) const;
  // The first breakthrough stage (by BagLevel, over every group) not yet
  // taken; the last one when all are; 1 without breakthrough rows.
  std::int32_t GetCurGroupIndex(std::int32_t group) const;
  void InitEachGame() { DoAllActivateNodeEffect(); }
  // What the graph gives the hero, written afresh under "TalentWelkin".
  void DoAllActivateNodeEffect();
  // The row's conditions: the last one decides; none fails.
  bool CheckUnLock(const ::cfg::TalentWelkinCfg& row) const;
  bool CheckPushSoulLevel(const ::cfg::TalentWelkinLevelType& condition) const;
  bool CheckPushPlotDiff(const ::cfg::TalentWelkinPlotType& condition) const;
  // The item store holds the row's whole cost.
  bool GetIsCanUpByCfg(const ::cfg::TalentWelkinCfg& row) const;
  // The node of id, built with its successors when new; none for an id
  // without a row.
  TalentWelkinNode* CreateNode(std::int32_t id, std::int32_t level, TalentWelkinNode* lastNode);
  static std::unique_ptr<TalentWelkinNode> GetNodeType(TalentWelkinSystem* system, const std::string& nodeType,
                                                       WelkinNodeData data);

  // Every node in creation order.
  std::vector<TalentWelkinNode*> Nodes() const;

 protected:
  void OnInit() override;

 private:
  TalentWelkinModel* _model = nullptr;
  std::vector<std::unique_ptr<TalentWelkinNode>> _nodes;
  std::map<std::int32_t, TalentWelkinNode*> _nodeDict;
};

}  // namespace App::Runtime
