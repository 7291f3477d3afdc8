#pragma once
// One node of a talent tree: its level (0 = not unlocked, up to the row's
// MaxLvl), its current and next level rows of TalentTreeUpgrade (id × 100 +
// level), its drawn links, upgrade against preconditions and cost, and reset.
// What the node does while active is its class's (TalentNodes.h).
//
// Nodes are made and owned by TalentTreeSystem, which binds each to itself
// before Init; they live as long as the system.
//
// Main thread only.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "App/Config/Gen/Types.h"

namespace App::Runtime {

class TalentTreeSystem;

// One drawn link of a node: its line (Dir, from 1) and whether the node it
// depends on has reached the level it needs.
struct TalentNodeLink {
  std::int32_t dir = 0;
  bool isActive = false;
};

class TalentNode {
 public:
  using UpgradeCfg = ::cfg::TalentTreeUpgradeCfg;
  using TreeCfg = ::cfg::TalentTreeCfg;
  // Item id to count, in the order first met.
  using CostList = std::vector<std::pair<std::int32_t, std::int64_t>>;

  TalentNode() = default;
  virtual ~TalentNode() = default;
  TalentNode(const TalentNode&) = delete;
  TalentNode& operator=(const TalentNode&) = delete;

  void Bind(TalentTreeSystem* system) { _system = system; }

  // Sets id and level, chooses the level rows, applies the effect when the
  // level is above 0, and marks the node initialised.
  virtual void Init(std::int32_t parentCfgId, std::int32_t lvl);
  // _cfg: row id × 100 + max(level, 1); _nextLvlCfg: id × 100 + level + 1,
  // none at the top level or when the table lacks it.
  void SetCfg();

  bool IsActive() const { return _lvl > 0; }
  // At the row's MaxLvl (1 when the current level row or its node row is
  // missing).
  bool IsMaxLvl() const;
  // The preconditions of the current level row (the level-1 row at level 0).
  bool IsFitPreCondition() const;
  // One level up, paid with the next level row's cost; true only when the
  // level rose.
  bool Upgrade();
  void UpdateLinks();
  // Adds what levels 1 to the current one cost, by item.
  void CalcAndAddUpgradeCost(CostList& upgradeCostDict) const;
  // Level 0 with the effect withdrawn; every link inactive.
  void Reset();

  virtual void DoEffect() {}
  virtual void RemoveEffect() {}

  const UpgradeCfg* Cfg() const { return _cfg; }
  const UpgradeCfg* NextLvlCfg() const { return _nextLvlCfg; }
  std::int32_t ParentCfgId() const { return _parentCfgId; }
  const std::vector<TalentNodeLink>& Links() const { return _links; }
  std::int32_t Lvl() const { return _lvl; }
  void SetLvl(std::int32_t lvl) { _lvl = lvl; }
  bool IsInit() const { return _isInit; }
  // The node's TalentTree row (none when the table lacks it).
  const TreeCfg* TreeRow() const;
  // Its row's Name (empty without a row).
  std::string Name() const;

  // The TalentTreeUpgrade row of node × 100 + level, or none.
  static const UpgradeCfg* LevelRow(std::int32_t nodeId, std::int64_t level);

 protected:
  TalentTreeSystem* System() const { return _system; }

  const UpgradeCfg* _cfg = nullptr;
  const UpgradeCfg* _nextLvlCfg = nullptr;
  std::int32_t _parentCfgId = 0;
  bool _isInit = false;
  std::vector<TalentNodeLink> _links;
  std::int32_t _lvl = 0;

 private:
  TalentTreeSystem* _system = nullptr;
};

}  // namespace App::Runtime
