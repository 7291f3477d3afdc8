#pragma once
// The popup of one soul: frame, icon, name, level, stars, its attributes at
// its star, its sets with their progress and its talents with the star each
// needs. Mode 1 only informs; mode 2 (a soul the hero holds in this life)
// offers unequip and sale; mode 3 (a soul in the life's bag) equip and sale.
//
// A detail popup (common/EquipmentDetailBase.h). The background's height
// is 440, plus 108 with the button row, plus the set text's height and 6
// per set, plus twice the talent descriptions' heights (Height()).
//
// Equip and sale from the bag take the soul out of the bag first and equip
// or pay only when that worked, so a copy that is gone is neither equipped
// nor paid for. Sprites arriving after the popup moved on to another soul
// (or closed) are dropped.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/views/bag/BagViewParams.h"
#include "game/views/common/EquipmentDetailBase.h"
#include "platform/core/Ref.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime {
class GeneralSoulModel;
class GeneralSoulSystem;
}  // namespace App::Runtime

namespace App::Runtime::View {

class SoulDetailedViewController
    : public Engine::ComponentOf<SoulDetailedViewController, EquipmentDetailController> {
 public:
  Engine::Ref<Engine::Text> StarText;
  std::vector<Engine::Ref<Engine::SceneObject>> StarList;
  Engine::Ref<Engine::SceneObject> TalentParent;
  Engine::Ref<Engine::Button> TipsBtn;
  Engine::Ref<Engine::Button> TipsBtn1;

  static void Register();
};

class SoulDetailedView : public EquipmentDetailBase<SoulDetailedViewController, SoulDetailedViewParam> {
 public:
  static constexpr float kButtonsHeight = 108.0f;
  static constexpr float kPerSet = 6.0f;
  static constexpr const char* kUnequip = "卸下";
  static constexpr const char* kUnequipped = "成功卸下";
  static constexpr const char* kNoPlace = "恶灵栏不足空间";
  static constexpr const char* kTopStar = "恶灵栏恶灵已经满星";
  static constexpr const char* kTalentTitle = "【天赋属性】";
  static constexpr const char* kStarOn = "Battle_Pic_8_7";
  static constexpr const char* kStarOff = "Battle_Pic_8_8";

  void OnClickSell() override;
  void OnClickEquip() override;
  void OnClickTips();

  // The talent rows shown.
  int TalentRows() const;

 protected:
  void OnCreate() override;
  void OnShow() override;

 private:
  void RefreshHeader(SoulDetailedViewController& c, const SoulDetailedViewParam& p, GeneralSoulSystem& souls, GeneralSoulModel& model);
  void RefreshContent(SoulDetailedViewController& c, const SoulDetailedViewParam& p, GeneralSoulSystem& souls, GeneralSoulModel& model);

  // The equip button's label as the template has it (mode 3).
  std::string _equipLabel;
};

}  // namespace App::Runtime::View
