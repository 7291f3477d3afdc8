/*
 * Builds the path strings that tie red-dot rules to the screens showing them. Each string is its
 * parent's text plus one segment, so LuckyTenRedPointPath comes out as "主场景/抽卡/十抽". RedDotSystem
 * passes them to the red-dot tree as keys and extends the talent tab paths further at run time.
 */
#pragma once
// The game's red-dot paths under the root "主场景" (each path is its
// parent's with a segment appended). Screens listen to them; RedDotSystem
// sets their leaves.
#include <string>

namespace App::Runtime {

// The strings are initialised in the order they are declared, so a parent has to stay above the
// paths built from it. Moved below, it would be read before its own construction.
struct RedDotConst {
  static inline const std::string Root = "主场景";
  static inline const std::string GhostChest = Root + "/黄金箱";
  static inline const std::string AllUpgradableItems = GhostChest + "/所有";
  static inline const std::string QualityBUpgradableItem = AllUpgradableItems + "/B级恶灵";
  static inline const std::string QualityAUpgradableItem = AllUpgradableItems + "/A级恶灵";
  static inline const std::string QualitySUpgradableItem = AllUpgradableItems + "/S级恶灵";
  static inline const std::string QualitySSUpgradableItem = AllUpgradableItems + "/SS级恶灵";
  static inline const std::string VitalSpiritView = Root + "/安全屋";
  static inline const std::string Elixir = VitalSpiritView + "/灵异威望按钮";
  static inline const std::string ElixirAttr = VitalSpiritView + "/可用属性";
  // RedDotSystem appends a node's name or "/物品" to the four tab paths below.
  static inline const std::string TalentPointPath = Root + "/天赋树";
  static inline const std::string TalentGFPointPath = TalentPointPath + "/灵异物品页签";
  static inline const std::string TalentZFPointPath = TalentPointPath + "/灵媒页签";
  static inline const std::string TalentFLPointPath = TalentPointPath + "/灵烛页签";
  static inline const std::string TalentDYPointPath = TalentPointPath + "/特殊页签";
  static inline const std::string Mystery = Root + "/总部实验室";
  static inline const std::string MysteryReward = Mystery + "/总部实验室奖励";
  static inline const std::string MysteryWatchAd = Mystery + "/总部实验室上限时长";
  static inline const std::string LuckyRedPointPath = Root + "/抽卡";
  static inline const std::string LuckyFreeRedPointPath = LuckyRedPointPath + "/免费";
  static inline const std::string LuckyTenRedPointPath = LuckyRedPointPath + "/十抽";
};

}  // namespace App::Runtime
