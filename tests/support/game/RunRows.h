/*
 * Declares builders that return table rows as shared pointers and the smaller parts nested in
 * those rows as plain values.
 */
#pragma once
// Row makers for the run state's tables (Period, Talent, FinishReward),
// with the fields the run-state tests set; the rest stay zero or empty.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "App/Config/Gen/Types.h"

namespace GameTest {

using AttrList = std::vector<cfg::Role::AddAttr>;

// The four lists have the same type, so swapping two of them still compiles; check their order at
// each call.
std::shared_ptr<cfg::PeriodDefine> PeriodRow(std::int32_t id, std::int32_t type, std::int32_t lvl,
                                             AttrList setAttrs = {}, AttrList hideSetAttrs = {},
                                             AttrList toFabaoAttr = {}, AttrList breakReq = {});

// Leaving out over100Attr stores NU in the row.
std::shared_ptr<cfg::TalentDefine> TalentRow(std::int32_t id, AttrList addAttrs = {}, AttrList toFabaoAttr = {},
                                             cfg::Role::AttrType over100Attr = cfg::Role::AttrType::NU);

// PlotEngineTest has a Weight with the same parameters, so code that uses both namespaces must
// qualify the call.
cfg::RewardWeight Weight(cfg::TypeQuality type, std::int32_t value);
std::vector<cfg::RewardWeight> Weights(std::vector<std::pair<cfg::TypeQuality, std::int32_t>> list);
cfg::RewardRange Range(std::int32_t itemType, std::int32_t min, std::int32_t max);
// There are no defaults here: pass empty lists for a row without ranges or weights.
std::shared_ptr<cfg::FinishRewardDefine> FinishRewardRow(std::int32_t id, std::int32_t difficulty, std::int32_t minYear,
                                                         std::vector<cfg::RewardRange> numRange,
                                                         std::vector<cfg::RewardWeight> weights);

}  // namespace GameTest
