#pragma once
// The game's shared vocabulary: the source keys under which writers file
// their attribute contributions, the item ids and flags that code names, and
// the item kinds and bags of table Item.
//
// Every text here is stored in saves or matched against the configuration,
// so each one stays exactly as written, spelling included ("FettrAttr" and
// "FetterAttr" are two keys, as are "Partner" and "partner").
#include <cstdint>
#include <string>
#include <string_view>

namespace App::Runtime {

// Source keys of the attribute stores (AllAttrsCtrl). A key names one kind
// of effect; every writer of that kind uses it and no other writer does.
namespace AttrSourceKey {
// Hero: plot effects, the attribute assignment at the start of a life, the
// developer tools.
inline constexpr std::string_view Origin = "origin";
// Hero and souls: the current period's attributes.
inline constexpr std::string_view Period = "Period";
// Hero and souls: the run talents.
inline constexpr std::string_view Talent = "Talent";
// Hero: talent graph nodes.
inline constexpr std::string_view TalentWelkin = "TalentWelkin";
// Hero: achievements.
inline constexpr std::string_view Achieve = "Achieve";
// Souls: achievements (titles and collections).
inline constexpr std::string_view CHAchieve = "CHAchieve";
inline constexpr std::string_view CJAchieve = "CJAchieve";
// Hero: the hero part of set bonuses.
inline constexpr std::string_view FetterAttr = "FetterAttr";
// Souls: the soul part of set bonuses (a key of its own, spelt so in saves).
inline constexpr std::string_view FettrAttr = "FettrAttr";  // (sic)
// Souls: equipped paranormal items, mediums and spirit candles.
inline constexpr std::string_view GongFaAttr = "GongFaAttr";
inline constexpr std::string_view ZhenFaAttr = "ZhenFaAttr";
inline constexpr std::string_view FuLuAttr = "FuLuAttr";
// Hero: base attributes of held souls, items, mediums and elixirs, scaled by
// each kind's own store.
inline constexpr std::string_view SoulBaseAttr = "SoulBaseAttr";
inline constexpr std::string_view GongFaBaseAttr = "GongFaBaseAttr";
inline constexpr std::string_view ZhenFaBaseAttr = "ZhenFaBaseAttr";
inline constexpr std::string_view DanYaoBaseAttr = "DanYaoBaseAttr";
// Hero and souls: heroine gains at the heroine choice and at a life's start.
inline constexpr std::string_view Partner = "Partner";
// Hero: heroine favour gains taking effect (lower-case: a key of its own).
inline constexpr std::string_view PartnerFavour = "partner";
// Hero: talent-tree event nodes.
inline constexpr std::string_view TalentEventRemoveZF = "TalentEventRemoveZF";
inline constexpr std::string_view TalentEventUseFL = "TalentEventUseFL";
// Talent-tree attribute nodes: "TT_" and the node's configuration id.
inline constexpr std::string_view TalentTreePrefix = "TT_";
inline std::string TalentTree(std::int32_t nodeId) { return std::string(TalentTreePrefix) + std::to_string(nodeId); }
}  // namespace AttrSourceKey

// Item ids that code names.
namespace ItemId {
inline constexpr std::int32_t SkipAdCard = 4005005;   // skips a rewarded ad
inline constexpr std::int32_t Experience = 4005002;   // vital-spirit experience
inline constexpr std::int32_t Prestige = 4005011;     // converted by the achievements
}  // namespace ItemId

// Flags of table Item: currencies and counters that code reaches by name.
namespace ItemFlag {
inline constexpr std::string_view Money = "money";
inline constexpr std::string_view Soul = "soul";
inline constexpr std::string_view JiFen = "JiFen";
inline constexpr std::string_view LingYu = "LingYu";
inline constexpr std::string_view Prestige = "Prestige";
inline constexpr std::string_view TreeGFExp = "treeGFExp";
inline constexpr std::string_view TreeZFExp = "treeZFExp";
inline constexpr std::string_view TreeFLExp = "treeFLExp";
inline constexpr std::string_view TreeTeshuExp = "treeTeshuExp";
inline constexpr std::string_view WaterItem = "waterItem";
}  // namespace ItemFlag

// Item kinds: the Type of an Item row.
namespace ItemKind {
inline constexpr std::int32_t Soul = 1;
inline constexpr std::int32_t Treasure = 2;     // paranormal item
inline constexpr std::int32_t Medium = 3;
inline constexpr std::int32_t SpiritCandle = 4;
inline constexpr std::int32_t Elixir = 5;
}  // namespace ItemKind

// Bags: the BagType of an Item row (0: in no bag).
namespace BagType {
inline constexpr std::int32_t None = 0;
inline constexpr std::int32_t Lasting = 1;  // kept across lives, listed by tab
inline constexpr std::int32_t Life = 2;     // the bag of one life, emptied at its start
}  // namespace BagType

// The item kinds as the item bag and the equipment texts pass them.
enum class ItemBagItemType : std::int32_t {
  All = 0,
  itemType_1 = 1,  // soul
  itemType_2 = 2,  // paranormal item
  itemType_3 = 3,  // medium
  itemType_4 = 4,  // spirit candle
  itemType_5 = 5,  // elixir
};

}  // namespace App::Runtime
