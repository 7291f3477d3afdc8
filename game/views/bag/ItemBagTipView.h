#pragma once
// The tip of an account-bag item: name in its quality's colour, frame,
// icon, description, the piece marker of a soul piece, and up to two
// buttons: go to the item's screen (when the row has a jump type) and
// exchange it (when the row names an ExChange2 target). A lone button is
// centred; with any button the name panel is kButtonsPanelHeight high.
#include <memory>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "game/views/bag/BagViewParams.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class ItemBagTipViewController : public Engine::ComponentOf<ItemBagTipViewController, ZEL::Core::UI::UIController> {
 public:
  ItemBagTipViewController() = default;
  ItemBagTipViewController(const ItemBagTipViewController&) = default;

  Engine::Ref<Engine::Button> leftBtn;
  Engine::Ref<Engine::Button> rightBtn;
  Engine::Ref<Engine::Text> nameText;
  Engine::Ref<Engine::Image> qualityFrame;
  Engine::Ref<Engine::Image> goodsBg;
  Engine::Ref<Engine::Image> goodsIcon;
  Engine::Ref<Engine::Text> descText;
  Engine::Ref<Engine::Image> leftBottomImage;
  static void Register();
};

class ItemBagTipView : public ZEL::Core::UI::ViewOf<ItemBagTipViewController, ItemBagTipViewParam> {
 public:
  static constexpr float kButtonsPanelHeight = 222.0f;
  static constexpr const char* _qualitySSBgPath = "Ty_Frame_1_1";
  static constexpr const char* _qualitySBgPath = "Ty_Frame_1_2";
  static constexpr const char* _qualityABgPath = "Ty_Frame_1_3";
  static constexpr const char* _qualityBBgPath = "Ty_Frame_1_4";

  void OnClickExchange();
  void OnClickGoTo();

 protected:
  void OnCreate() override;
  void OnShow() override;

 private:
  // The template's layout, put back at every showing (a cached tip keeps
  // the last one's otherwise).
  Engine::Vector2 _leftAt, _rightAt;
  float _panelHeight = 0.0f;
};

}  // namespace App::Runtime::View
