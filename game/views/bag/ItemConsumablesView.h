#pragma once
// The conversion of one bag item into the item its row names for that
// (ExChange2): the two items side by side with what is held, a count chosen
// with the slider (a share of the held count) or the minus and plus repeat
// buttons, and the conversion. A failed conversion keeps the dialog open
// with the count back at 0.
//
// The held item is read again by its id at every step: a conversion that
// uses it up takes it out of the inventory.
#include <cstdint>
#include <memory>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "game/views/bag/BagViewParams.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"

namespace App::Runtime::View {

class ItemConsumablesViewController
    : public Engine::ComponentOf<ItemConsumablesViewController, ZEL::Core::UI::UIController> {
 public:
  ItemConsumablesViewController() = default;
  ItemConsumablesViewController(const ItemConsumablesViewController&) = default;

  Engine::Ref<Engine::Image> leftGoodsBg;
  Engine::Ref<Engine::Image> leftGoodsIcon;
  Engine::Ref<Engine::Text> leftDescText;
  Engine::Ref<Engine::Image> leftImage;
  Engine::Ref<Engine::Image> rightGoodsBg;
  Engine::Ref<Engine::Image> rightGoodsIcon;
  Engine::Ref<Engine::Text> rightDescText;
  Engine::Ref<Engine::Image> rightImage;
  Engine::Ref<Engine::Button> minusBtn;
  Engine::Ref<Engine::Button> plusBtn;
  Engine::Ref<Engine::Text> numText;
  Engine::Ref<Engine::Button> leftBtn;
  Engine::Ref<Engine::Button> rightBtn;
  Engine::Ref<Engine::Slider> consumableSlider;

  static void Register();
};

class ItemConsumablesView : public ZEL::Core::UI::ViewOf<ItemConsumablesViewController, ItemConsumablesViewParam> {
 public:
  static constexpr const char* kAtMost = "已经达到最大兑换数量";
  static constexpr const char* kNoneHeld = "数量不够无法兑换";
  static constexpr const char* kNoneChosen = "未选择转化数量";
  static constexpr const char* kDone = "转化成功";
  static constexpr const char* kFailed = "转化失败";

  void OnClickMinus();
  void OnClickPlus();
  void OnClickConvert();
  void OnClickCancel();
  void OnSlider(float value);

  std::int32_t curNum = 0;

 protected:
  void OnCreate() override;
  void OnShow() override;

 private:
  std::int32_t LeftHeld() const;
  void UpdateTexts();
  void SyncSlider();

  std::int32_t _leftId = 0;
  const ::cfg::item::ItemCfg* _rightCfg = nullptr;
};

}  // namespace App::Runtime::View
