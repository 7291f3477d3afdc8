#pragma once
// The equipment attribute rule: how an equipment kind turns what the life
// holds into its contribution to the hero's attributes.
//
//   AttrDict base = system.GetAllBaseAttr();            // what is held, summed per type
//   EquipmentAttrRule::Refresh(hero, AttrSourceKey::GongFaBaseAttr, model.AttrsCtrl, model.tempBaseAttrsDict, base);
//
// Each held attribute is raised by the kind's own attribute set: the Attr
// row of the attribute names a bonus attribute (ActOnSystemsKey) and a mode
// (ActOnSystemsStatus). Where the own set holds a non-zero total of the
// bonus attribute, mode 1 adds it, mode 2 adds that many percent (single
// precision, truncated towards zero), any other mode drops the attribute;
// otherwise the attribute passes unchanged. Refresh takes back what the
// kind added last time (`previous`), then adds the new amounts and keeps
// them as `previous` for the next refresh, so a refresh can be repeated at
// will.
//
// Souls use a variant (ApplySoulBonus): each bonus attribute acts on the
// first summed attribute that names it only.
//
// An attribute without a row of table Attr is a configuration error
// (std::out_of_range). Main thread only.
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "game/core/attrs/AllAttrsCtrl.h"

namespace App::Runtime {

// Attribute type to amount, in the order of first appearance.
using AttrDict = std::vector<std::pair<AttrType, std::int32_t>>;

class EquipmentAttrRule {
 public:
  EquipmentAttrRule() = delete;

  // The first row of table Attr whose Key is the type; std::out_of_range
  // when the table has none.
  static const ::cfg::Role::AttrCfg& RequireAttrRow(AttrType type);

  // One attribute raised by a bonus total: mode 1 base + bonus, mode 2
  // bonus x base / 100 + base (single precision, truncated); none for any
  // other mode.
  static bool ApplyMode(std::int32_t mode, std::int32_t base, std::int32_t bonus, std::int32_t& result);

  // The bonus step: every attribute of `base`, in order, raised by the own
  // set `own` (see above).
  static AttrDict ApplyOwnBonus(const AttrDict& base, const AllAttrsCtrl& own);
  // The souls' form: a bonus attribute acts once per call, on the first
  // attribute of `base` that names it.
  static AttrDict ApplySoulBonus(const AttrDict& base, const AllAttrsCtrl& souls);

  // Takes `previous` back from `hero` under `key`, empties it, then adds
  // `result` under `key` and keeps it as `previous`. Every write updates
  // the attribute.
  static void Replace(AllAttrsCtrl& hero, std::string_view key, AttrDict& previous, AttrDict result);
  // The whole rule: Replace with ApplyOwnBonus(base, own).
  static void Refresh(AllAttrsCtrl& hero, std::string_view key, const AllAttrsCtrl& own, AttrDict& previous,
                      const AttrDict& base);

  // Adds `amount` to the entry of `type` (appended when new), saturating.
  static void Accumulate(AttrDict& dict, AttrType type, std::int64_t amount);
  // The amount of `type`, 0 when absent.
  static std::int32_t ValueOf(const AttrDict& dict, AttrType type);

  // Level growth: `steps` times value = ceil(value + value x percentage),
  // every operation in single precision and the ceiling stored back as a
  // whole number (0.1: 10 grows to 11, 13, 15); no change for steps <= 0.
  static float Grow(float value, std::int32_t steps, float percentage);
  // The smallest integer not below f, held to the 32-bit range (0 for NaN).
  static std::int32_t CeilToInt(float f);
  static std::int32_t TruncToInt(float f);
};

}  // namespace App::Runtime
