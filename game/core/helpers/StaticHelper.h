#pragma once
// Shared game routines: the player-facing texts and number formats (quality
// colours, "万"/"亿" short forms, durations and countdowns, attribute names
// and the attribute line of an equipment piece), the user id text, and the
// attribute rows of the equipment stores.
//
// All are functions of their arguments and the configuration; the attribute
// names come from the hero's attribute store (SetHeroAttrsSource).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "game/core/attrs/AllAttrsCtrl.h"
#include "game/core/common/GameKeys.h"

namespace App::Runtime {

class StaticHelper {
 public:
  // Attribute type to summed value, in order of first appearance.
  using AttrDict = std::vector<std::pair<AttrType, std::int32_t>>;

  StaticHelper() = delete;

  // The logged-in user's id as decimal text (empty until set); records
  // stamp it.
  static inline std::string uid;

  // The hero's attribute store, where the attribute names are read; the run
  // state installs it. None: the names are empty.
  static void SetHeroAttrsSource(std::function<AllAttrsCtrl*()> source);
  static AllAttrsCtrl* HeroAttrs();

  // The colour code of a quality: A "#9B4EE5", S "#E08E23", SS "#FF4343",
  // anything else "#4B99C8".
  static std::string GetColorByAchieve(::cfg::TypeQuality quality);

  // n below 10000 as it is; otherwise n / 10000 cut (not rounded) to two
  // decimals below 10万 and one from there, with "万": 12345 → "1.23万".
  static std::string ToShowNumber(std::int32_t n);
  // The same with "亿" from 100000000; whole 亿 above 100亿.
  static std::string ToShowNumberYi(std::int32_t n);

  // Hours, minutes and seconds: "1分5秒" + endStr, "01小时02分05秒" + endStr
  // with isShowZero; with isShowHours a duration of an hour or more shows
  // its hours only, without endStr ("2小时").
  static std::string ToTimeFormat(std::int32_t seconds, std::string_view endStr, bool isShowHours,
                                  bool isShowZero);
  // "01:02:05" + endStr below a day, "1天01:01:01" + endStr from a day.
  static std::string SecondsToCD(std::int64_t seconds, std::string_view endStr);
  // The device's current time as whole Unix seconds in decimal.
  static std::string GetTimeStampStr();

  // Name, description and short name of the attribute in the hero's store;
  // empty for a type it lacks.
  static std::string GetAttrNameByType(AttrType type);
  static std::string GetAttrDescByType(AttrType type);
  static std::string GetAttrKeyNameByType(AttrType type);

  static AttrDict AttrToDict(const std::vector<::cfg::Role::AddAttr>& list);
  // The line of what an equipment piece adds, each value raised by the
  // given store's modifier for it: "灵域值+10,灵域百分比+5%"; for spirit
  // candles (which act on the enemy) "在下一场战斗中降低敌方20%天煞".
  static std::string GetAttrStr(const std::vector<::cfg::Role::AddAttr>& list, const AllAttrsCtrl* store,
                                ItemBagItemType kind);

  // For each type in order the first row of table Attr with that Key (null
  // where none has it).
  static std::vector<AttrCfgPtr> AttrKeyListToAttrCfgList(const std::vector<AttrType>& types);
};

}  // namespace App::Runtime
