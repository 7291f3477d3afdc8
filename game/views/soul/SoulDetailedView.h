#pragma once
// The popup of one soul: frame, icon, name, level, stars, its attributes at
// its star, its sets with their progress and its talents with the star each
// needs. Mode 1 only informs; mode 2 (a soul the hero holds in this life)
// offers unequip and sale; mode 3 (a soul in the life's bag) equip and sale.
//
// The background's height is 440, plus 108 with the button row, plus the
// set text's height and 6 per set, plus twice the talent descriptions'
// heights (Height()).
//
// Equip and sale from the bag take the soul out of the bag first and equip
// or pay only when that worked, so a copy that is gone is neither equipped
// nor paid for. Sprites arriving after the popup moved on to another soul
// (or closed) are dropped.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/UIView.h"
#include "game/views/bag/BagViewParams.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class SoulDetailedViewController
    : public Engine::ComponentOf<SoulDetailedViewController, ZEL::Core::UI::UIController> {
 public:
  SoulDetailedViewController() = default;
  SoulDetailedViewController(const SoulDetailedViewController&) = default;

  Engine::Ref<Engine::Image> Bg;
  Engine::Ref<Engine::Image> IconBg;
  Engine::Ref<Engine::Text> SoulName;
  Engine::Ref<Engine::Text> StarText;
  Engine::Ref<Engine::Image> Icon;
  std::vector<Engine::Ref<Engine::SceneObject>> StarList;
  Engine::Ref<Engine::SceneObject> TalentParent;
  Engine::Ref<Engine::Text> TalentTitle;
  Engine::Ref<Engine::SceneObject> TalenTextRoot;  // (sic)
  Engine::Ref<Engine::Transform> TalentContent;
  Engine::Ref<Engine::Text> AttrTitle;
  Engine::Ref<Engine::Text> AttrText;
  Engine::Ref<Engine::Text> FetterTitle;
  Engine::Ref<Engine::Text> fetterText;
  Engine::Ref<Engine::Text> SellPrice;
  Engine::Ref<Engine::Button> SellBtn;
  Engine::Ref<Engine::Button> EquipBtn;
  Engine::Ref<Engine::Button> TipsBtn;
  Engine::Ref<Engine::Button> TipsBtn1;

  // The list field is remapped in clones here (the single references by
  // their declaration).
  void VisitReferences(Engine::ReferenceVisitor& v) override {
    ZEL::Core::UI::UIController::VisitReferences(v);
    for (auto& r : StarList) v(r);
  }
  static void Register();
};

class SoulDetailedView : public ZEL::Core::UI::UIView {
 public:
  static constexpr float kBaseHeight = 440.0f;
  static constexpr float kButtonsHeight = 108.0f;
  static constexpr float kPerSet = 6.0f;
  static constexpr const char* kUnequip = "卸下";
  static constexpr const char* kUnequipped = "成功卸下";
  static constexpr const char* kNoPlace = "恶灵栏不足空间";
  static constexpr const char* kTopStar = "恶灵栏恶灵已经满星";
  static constexpr const char* kTalentTitle = "【天赋属性】";
  static constexpr const char* kFetterTitle = "【羁绊属性】";
  static constexpr const char* kStarOn = "Battle_Pic_8_7";
  static constexpr const char* kStarOff = "Battle_Pic_8_8";

  void OnClickSell();
  void OnClickEquip();
  void OnClickTips();

  float Height() const { return _height; }
  const SoulDetailedViewParam* Param() const { return _param.get(); }
  // The talent rows shown.
  int TalentRows() const;

 protected:
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;

 private:
  void RefreshHeader();
  void RefreshContent();
  void CloseAll();

  Engine::Ref<SoulDetailedViewController> _controller;
  std::shared_ptr<SoulDetailedViewParam> _param;
  float _height = kBaseHeight;
  std::shared_ptr<std::uint64_t> _loads = std::make_shared<std::uint64_t>(0);
  std::uint64_t _load = 0;
  // The equip button's label as the template has it (mode 3).
  std::string _equipLabel;
};

}  // namespace App::Runtime::View
