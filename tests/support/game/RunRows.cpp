/*
 * Builds config rows in memory from the arguments, without reading a table or registering
 * anything. Each call returns a fresh object, and the caller adds it to a test's config. Values
 * are stored as given, with no check of ranges or ids.
 */
#include "tests/support/game/RunRows.h"

namespace GameTest {

// The names are derived from the id, so rows stay distinguishable without passing text: id 1001
// gives "境界1001" and the animation name "Role_1001".
std::shared_ptr<cfg::PeriodDefine> PeriodRow(std::int32_t id, std::int32_t type, std::int32_t lvl, AttrList setAttrs,
                                             AttrList hideSetAttrs, AttrList toFabaoAttr, AttrList breakReq) {
  auto row = std::make_shared<cfg::PeriodDefine>();
  row->SetID(id);
  row->SetType(type);
  row->SetLvl(lvl);
  row->SetName("境界" + std::to_string(id));
  row->SetAnimName("Role_" + std::to_string(id));
  row->SetSetAttrs(std::move(setAttrs));
  row->SetHideSetAttrs(std::move(hideSetAttrs));
  row->SetToFabaoAttr(std::move(toFabaoAttr));
  row->SetBreakReq(std::move(breakReq));
  return row;
}

// The name follows the id as well: 3001 gives "天赋3001".
std::shared_ptr<cfg::TalentDefine> TalentRow(std::int32_t id, AttrList addAttrs, AttrList toFabaoAttr,
                                             cfg::Role::AttrType over100Attr) {
  auto row = std::make_shared<cfg::TalentDefine>();
  row->SetID(id);
  row->SetName("天赋" + std::to_string(id));
  row->SetAddAttrs(std::move(addAttrs));
  row->SetToFabaoAttr(std::move(toFabaoAttr));
  row->SetOver100Attr(over100Attr);
  return row;
}

cfg::RewardWeight Weight(cfg::TypeQuality type, std::int32_t value) {
  cfg::RewardWeight w;
  w.SetType(type);
  w.SetValue(value);
  return w;
}

// Keeps the order and any duplicates: {{B, 30}, {B, 70}} becomes two entries, not one of 100. The
// values need not add up to a fixed total.
std::vector<cfg::RewardWeight> Weights(std::vector<std::pair<cfg::TypeQuality, std::int32_t>> list) {
  std::vector<cfg::RewardWeight> out;
  for (const auto& [type, value] : list) out.push_back(Weight(type, value));
  return out;
}

// The bounds are not compared or swapped, so the caller has to pass min and max in that order.
cfg::RewardRange Range(std::int32_t itemType, std::int32_t min, std::int32_t max) {
  cfg::RewardRange r;
  r.SetType(itemType);
  r.SetMin(min);
  r.SetMax(max);
  return r;
}

// numRange and weights are stored as separate lists, and nothing here matches their lengths or
// entries to each other.
std::shared_ptr<cfg::FinishRewardDefine> FinishRewardRow(std::int32_t id, std::int32_t difficulty, std::int32_t minYear,
                                                         std::vector<cfg::RewardRange> numRange,
                                                         std::vector<cfg::RewardWeight> weights) {
  auto row = std::make_shared<cfg::FinishRewardDefine>();
  row->SetID(id);
  row->SetDiffculty(difficulty);
  row->SetMinYear(minYear);
  row->SetNumRange(std::move(numRange));
  row->SetRewardWeights(std::move(weights));
  return row;
}

}  // namespace GameTest
