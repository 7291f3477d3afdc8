/*
 * Works out what a group of items adds to the hero and keeps that share replaceable. Base values
 * are first raised by the group's own bonuses, with the Attr table naming the bonus attribute and
 * the mode for each type. The result is then added to the hero under a source key and remembered
 * in previous, so that the next refresh can take off exactly what was added. Conversions and sums
 * are clamped to 32 bits.
 */
#include "game/systems/equipment/EquipmentAttrRule.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/common/Saturate.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;

// Throws when the table has no such type. Refresh computes its result before it calls Replace, so
// the hero is still unchanged then.
const ::cfg::Role::AttrCfg& EquipmentAttrRule::RequireAttrRow(AttrType type) {
  for (const auto& row : ConfigManager::Tables().Attr().DataList()) {
    if (row && row->Key() == type) return *row;
  }
  throw std::out_of_range("table Attr has no row for attribute type " + std::to_string(static_cast<int>(type)));
}

std::int32_t EquipmentAttrRule::TruncToInt(float f) {
  // Only NaN differs from itself. It and the limits are handled first because casting an unfit
  // float to int is undefined; the upper test uses 2147483648 since a float cannot hold
  // 2147483647.
  if (f != f) return 0;
  if (f >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
  if (f <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(f);
}

std::int32_t EquipmentAttrRule::CeilToInt(float f) { return TruncToInt(std::ceil(f)); }

// With base 200 and bonus 15, mode 1 adds to give 215 and mode 2 takes percent to give 230. For
// other modes it returns false, and both callers then leave the attribute out of their result.
bool EquipmentAttrRule::ApplyMode(std::int32_t mode, std::int32_t base, std::int32_t bonus, std::int32_t& result) {
  if (mode == 1) {
    // The sum passes through single precision, as the rule is written.
    result = TruncToInt(static_cast<float>(static_cast<std::int64_t>(base) + bonus));
    return true;
  }
  if (mode == 2) {
    const float product = static_cast<float>(static_cast<std::int64_t>(bonus) * base);
    const float share = product / 100.0f;
    result = TruncToInt(share + static_cast<float>(base));
    return true;
  }
  return false;
}

AttrDict EquipmentAttrRule::ApplyOwnBonus(const AttrDict& base, const AllAttrsCtrl& own) {
  AttrDict result;
  result.reserve(base.size());
  for (const auto& [type, value] : base) {
    const auto& row = RequireAttrRow(type);
    const AttrCtrl* bonus = own.GetAttrCtrl(row.ActOnSystemsKey());
    if (bonus == nullptr || bonus->Value() == 0) {
      result.emplace_back(type, value);
      continue;
    }
    std::int32_t raised = 0;
    if (ApplyMode(row.ActOnSystemsStatus(), value, bonus->Value(), raised)) result.emplace_back(type, raised);
  }
  return result;
}

// Like ApplyOwnBonus, but a bonus key works only once per call: if two attributes name the same
// key, the first in order is raised and the second keeps its base value.
AttrDict EquipmentAttrRule::ApplySoulBonus(const AttrDict& base, const AllAttrsCtrl& souls) {
  AttrDict result;
  result.reserve(base.size());
  std::vector<AttrType> used;
  for (const auto& [type, value] : base) {
    const ::cfg::Role::AttrCfg* row = souls.GetAttrCfg(type);
    if (row == nullptr) row = &RequireAttrRow(type);
    const AttrType key = row->ActOnSystemsKey();
    const AttrCtrl* bonus = souls.GetAttrCtrl(key);
    const bool fresh = std::find(used.begin(), used.end(), key) == used.end();
    if (bonus == nullptr || bonus->Value() == 0 || !fresh) {
      result.emplace_back(type, value);
      continue;
    }
    used.push_back(key);
    std::int32_t raised = 0;
    if (ApplyMode(row->ActOnSystemsStatus(), value, bonus->Value(), raised)) result.emplace_back(type, raised);
  }
  return result;
}

// previous must hold exactly what was last added under this key, or the hero keeps a remainder. It
// is emptied between the two loops and takes over the new result at the end.
void EquipmentAttrRule::Replace(AllAttrsCtrl& hero, std::string_view key, AttrDict& previous, AttrDict result) {
  for (const auto& [type, value] : previous) hero.ReduceValue(type, value, key, true);
  previous.clear();
  for (const auto& [type, value] : result) hero.AddValue(type, value, key, true);
  previous = std::move(result);
}

void EquipmentAttrRule::Refresh(AllAttrsCtrl& hero, std::string_view key, const AllAttrsCtrl& own, AttrDict& previous,
                                const AttrDict& base) {
  Replace(hero, key, previous, ApplyOwnBonus(base, own));
}

void EquipmentAttrRule::Accumulate(AttrDict& dict, AttrType type, std::int64_t amount) {
  for (auto& [t, v] : dict) {
    if (t == type) {
      v = SaturateToInt32(static_cast<std::int64_t>(v) + amount);
      return;
    }
  }
  dict.emplace_back(type, SaturateToInt32(amount));
}

std::int32_t EquipmentAttrRule::ValueOf(const AttrDict& dict, AttrType type) {
  for (const auto& [t, v] : dict)
    if (t == type) return v;
  return 0;
}

// Rounds up after every step, so the order of steps matters: 10 at 0.25 for 2 steps goes 12.5 to
// 13, then 16.25 to 17. With no steps the value comes back unrounded.
float EquipmentAttrRule::Grow(float value, std::int32_t steps, float percentage) {
  for (std::int32_t i = 0; i < steps; ++i) {
    const float product = value * percentage;
    const float sum = value + product;
    value = static_cast<float>(CeilToInt(sum));
  }
  return value;
}

}  // namespace App::Runtime
