#pragma once
// The per-run record: everything of the unfinished life, filled by the
// run-save participants (GameStorageSystem) and kept in the save archive
// under the type text "GlobalStorageSaveData". The field names are archive
// keys and stay as they are, spelling included.
//
// A new record holds an empty attribute record in each of its six
// attribute fields and an empty Gains list; every other list, map and text
// is none (null in the archive), numbers are 0 and flags false. Some fields
// are filled by no part of the game and keep those values; they are still
// written, so archives keep their shape.
//
// The record holds its own containers: participants copy their state in
// (MakeData) and copy it out again (UseData), so a record written later
// never changes with the live state, and the live state never changes with
// the record.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/attrs/AttrsSaveData.h"
#include "game/core/battle/BattleData.h"
#include "game/core/common/RecordFields.h"

namespace App::Runtime {

struct GlobalStorageSaveData {
  using IntList = std::optional<std::vector<std::int32_t>>;
  using IntMap = std::optional<std::map<std::int32_t, std::int32_t>>;

  // The type text under which the save store keeps the record.
  static constexpr std::string_view TypeName = "GlobalStorageSaveData";

  // Achievements: the starting attribute total of the life.
  std::int32_t InitTotalArr = 0;
  // Set bonuses: set id to member ids, and attribute type to value.
  std::optional<std::map<std::int32_t, std::vector<std::int32_t>>> fetterDict;
  IntMap fetterPercentageDict;
  // Run state (UserDataManager).
  std::int32_t Version = 0;
  std::int32_t Stone = 0;
  std::int32_t RolePlace = 0;
  std::int32_t BirthYear = 0;  // not filled
  std::int32_t SelectDifficult = 0;
  std::int32_t ChapterId = 0;
  IntList listSoulFetter;
  IntList listTalent;
  IntList AsignAttrList;  // (sic)
  std::int32_t PeriodID = 0;
  std::int32_t idCharacter = 0;
  std::int32_t IndexBeforeFuben = 0;  // not filled
  std::int32_t Index = 0;             // not filled
  std::int32_t MazeDifficulty = 0;    // not filled
  bool IsDead = false;
  AttrsSaveData attrsSaveData;
  // A life is stored and can be resumed (GameStorageSystem).
  bool IsHasSave = false;
  // Immortal path.
  std::int32_t ImmortalType = 0;
  IntList Gains = std::vector<std::int32_t>{};
  std::int32_t NextIndex = 0;     // not filled
  std::int32_t Years = 0;         // not filled
  std::int32_t ADWatchTimes = 0;  // not filled
  std::int32_t isRefreshAD = 0;   // not filled
  // Souls: soul id to star, base attributes, gold ads, the souls' store.
  IntMap CharacterSoulsDict;
  IntMap tempBaseAttrsList;
  std::int32_t WatchADNum = 0;
  AttrsSaveData attrsFaBaoSaveData;
  // Paranormal items: slot to item id (-1 empty), the life's bag, base
  // attributes, store.
  IntMap CharacterTreasureDict;
  IntList TreasureBagList;
  IntMap tempGongFaAttrsDict;
  AttrsSaveData attrsGongFaSaveData;
  // Medium.
  IntMap CharacterZhenFaDict;
  IntMap tempZhenFattrsDict;  // (sic)
  AttrsSaveData attrsZhenFaSaveData;
  // Spirit candle.
  IntMap CharacterFuLuDict;
  IntMap tempFuLuttrsDict;
  AttrsSaveData attrsFuLuSaveData;
  // Elixirs: item id to count.
  IntMap CharacterDanYaoDict;
  IntMap tempDanYaoAttrsDict;
  AttrsSaveData attrsDanYaoSaveData;
  // The battle in progress.
  std::optional<std::vector<BattleData>> battleDatas;
  std::int32_t curTotalWuliHurt = 0;
  std::int32_t curTotalFashuHurt = 0;
  std::int32_t curTotalTeshuHurt = 0;
  std::int32_t curTotalfinalHurt = 0;
  bool isFinalAttack = false;
  bool isMulti = false;
  IntList randomBattlePlotList;
  // The battle's summed raw enemy damage and the last special kind, so a
  // resumed battle's summary is whole (absent in older saves: 0).
  std::int32_t curTotalWuliEnemyHurt = 0;
  std::int32_t curTotalFashuEnemyHurt = 0;
  std::int32_t curTotalTeshuEnemyHurt = 0;
  std::int32_t curTeshuType = 0;
  float curTeshuRadio = 0.0f;
  // Plot engine.
  std::int32_t ContentIndex = 0;
  std::int32_t PlotIndex = 0;  // not filled
  std::int32_t PlotDefineID = 0;
  std::optional<std::string> PlotDefineStr;
  IntList ListPlotAppear;
  std::optional<std::map<std::string, std::int32_t>> PlotCountFilterDict;
  std::int32_t CurFubenType = 0;
  std::int32_t CurFubenID = 0;
  IntList HasPassFuBen;
  std::optional<std::string> ParaStr;
  std::int32_t PlotType = 0;  // 0 is read as PlotType1

  template <class V>
  void VisitFields(V& v) {
    v("InitTotalArr", InitTotalArr);
    v("fetterDict", fetterDict);
    v("fetterPercentageDict", fetterPercentageDict);
    v("Version", Version);
    v("Stone", Stone);
    v("RolePlace", RolePlace);
    v("BirthYear", BirthYear);
    v("SelectDifficult", SelectDifficult);
    v("ChapterId", ChapterId);
    v("listSoulFetter", listSoulFetter);
    v("listTalent", listTalent);
    v("AsignAttrList", AsignAttrList);
    v("PeriodID", PeriodID);
    v("idCharacter", idCharacter);
    v("IndexBeforeFuben", IndexBeforeFuben);
    v("Index", Index);
    v("MazeDifficulty", MazeDifficulty);
    v("IsDead", IsDead);
    v("attrsSaveData", attrsSaveData);
    v("IsHasSave", IsHasSave);
    v("ImmortalType", ImmortalType);
    v("Gains", Gains);
    v("NextIndex", NextIndex);
    v("Years", Years);
    v("ADWatchTimes", ADWatchTimes);
    v("isRefreshAD", isRefreshAD);
    v("CharacterSoulsDict", CharacterSoulsDict);
    v("tempBaseAttrsList", tempBaseAttrsList);
    v("WatchADNum", WatchADNum);
    v("attrsFaBaoSaveData", attrsFaBaoSaveData);
    v("CharacterTreasureDict", CharacterTreasureDict);
    v("TreasureBagList", TreasureBagList);
    v("tempGongFaAttrsDict", tempGongFaAttrsDict);
    v("attrsGongFaSaveData", attrsGongFaSaveData);
    v("CharacterZhenFaDict", CharacterZhenFaDict);
    v("tempZhenFattrsDict", tempZhenFattrsDict);
    v("attrsZhenFaSaveData", attrsZhenFaSaveData);
    v("CharacterFuLuDict", CharacterFuLuDict);
    v("tempFuLuttrsDict", tempFuLuttrsDict);
    v("attrsFuLuSaveData", attrsFuLuSaveData);
    v("CharacterDanYaoDict", CharacterDanYaoDict);
    v("tempDanYaoAttrsDict", tempDanYaoAttrsDict);
    v("attrsDanYaoSaveData", attrsDanYaoSaveData);
    v("battleDatas", battleDatas);
    v("curTotalWuliHurt", curTotalWuliHurt);
    v("curTotalFashuHurt", curTotalFashuHurt);
    v("curTotalTeshuHurt", curTotalTeshuHurt);
    v("curTotalfinalHurt", curTotalfinalHurt);
    v("isFinalAttack", isFinalAttack);
    v("isMulti", isMulti);
    v("randomBattlePlotList", randomBattlePlotList);
    v("curTotalWuliEnemyHurt", curTotalWuliEnemyHurt);
    v("curTotalFashuEnemyHurt", curTotalFashuEnemyHurt);
    v("curTotalTeshuEnemyHurt", curTotalTeshuEnemyHurt);
    v("curTeshuType", curTeshuType);
    v("curTeshuRadio", curTeshuRadio);
    v("ContentIndex", ContentIndex);
    v("PlotIndex", PlotIndex);
    v("PlotDefineID", PlotDefineID);
    v("PlotDefineStr", PlotDefineStr);
    v("ListPlotAppear", ListPlotAppear);
    v("PlotCountFilterDict", PlotCountFilterDict);
    v("CurFubenType", CurFubenType);
    v("CurFubenID", CurFubenID);
    v("HasPassFuBen", HasPassFuBen);
    v("ParaStr", ParaStr);
    v("PlotType", PlotType);
  }
};

template <class J>
void to_json(J& j, const GlobalStorageSaveData& d) {
  RecordFields::ToJson(j, d);
}
template <class J>
void from_json(const J& j, GlobalStorageSaveData& d) {
  RecordFields::FromJson(j, d, "GlobalStorageSaveData");
}

// A copy of an attribute record whose contribution maps are copies too
// (AttrsSaveData copies share their maps).
inline AttrsSaveData DeepCopy(const AttrsSaveData& source) {
  AttrsSaveData copy;
  copy.AllRoleAttrsKey = source.AllRoleAttrsKey;
  copy.AllRoleAttrsDetail.reserve(source.AllRoleAttrsDetail.size());
  for (const auto& map : source.AllRoleAttrsDetail) {
    copy.AllRoleAttrsDetail.push_back(map ? std::make_shared<AttrSourceMap>(*map) : nullptr);
  }
  return copy;
}

}  // namespace App::Runtime
