/*
 * Builds talent-tree configuration rows from plain arguments, so that a test can state a node, its
 * links, its conditions and its levels in one line each. The rows refer to each other by node id
 * alone, so the ids given to the different makers have to agree.
 */
#pragma once
// Row makers for the talent-tree tests.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "tests/support/game/TestConfig.h"

namespace GrowthTest {

// The class name in logic is stored unchecked, which lets a test name a class that does not exist.
inline std::shared_ptr<cfg::TalentTreeCfg> TreeNode(std::int32_t id, cfg::TalentTreeType type, std::int32_t maxLvl,
                                                    std::int32_t pos, std::string logic,
                                                    std::vector<cfg::TalentTreeLink> links = {}) {
  auto row = std::make_shared<cfg::TalentTreeCfg>();
  row->SetID(id);
  row->SetName("天赋" + std::to_string(id));
  row->SetType(type);
  row->SetMaxLvl(maxLvl);
  row->SetPos(pos);
  row->SetLogic(std::move(logic));
  row->SetLinkInfo(std::move(links));
  return row;
}

// The link counts as active once node id has reached level lvl.
inline cfg::TalentTreeLink Link(std::int32_t dir, std::int32_t id, std::int32_t lvl) {
  cfg::TalentTreeLink l;
  l.SetDir(dir);
  l.SetId(id);
  l.SetLvl(lvl);
  return l;
}

// Goes into the pre argument of NodeLevel. It blocks the step up from the level whose row carries
// it.
inline cfg::TalentTreeCondition Needs(std::int32_t id, std::int32_t lvl) {
  cfg::TalentTreeCondition c;
  c.SetId(id);
  c.SetLvl(lvl);
  return c;
}

// Level `lvl` of node `node`, costing `cost` of `costItem`.
inline std::shared_ptr<cfg::TalentTreeUpgradeCfg> NodeLevel(std::int32_t node, std::int32_t lvl, std::int32_t costItem,
                                                            std::int32_t cost,
                                                            std::vector<cfg::Role::AddAttr> addAttrs = {},
                                                            std::vector<std::int32_t> effect = {},
                                                            std::vector<cfg::TalentTreeCondition> pre = {}) {
  auto row = std::make_shared<cfg::TalentTreeUpgradeCfg>();
  // Node 41 at level 2 becomes row 4102. Levels must stay below 100, or the ids of two nodes could
  // meet.
  row->SetID(node * 100 + lvl);
  row->SetLvl(lvl);
  // This field takes the node's id; the item to pay with is in the upgrade cost.
  row->SetItemID(node);
  row->SetUpgradeCost(GameTest::Stack(costItem, cost));
  row->SetAddAttrs(std::move(addAttrs));
  row->SetEffectValue(std::move(effect));
  row->SetPreCondition(std::move(pre));
  return row;
}

}  // namespace GrowthTest
