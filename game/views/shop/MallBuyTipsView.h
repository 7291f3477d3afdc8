/*
 * Declares the dialog in three parts: a parameter that brings in the offer and a callback, a
 * controller that holds the widget references, and a view that joins the two. The view reads the
 * parameter when shown and reaches the widgets through the controller.
 */
#pragma once
// The store's confirmation of an offer of several rewards; it buys
// unlimited offers too and closes only when the purchase went through. Main
// thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/event/Unregister.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "framework/ui/core/UIViewParam.h"
#include "game/systems/mall/MallTypes.h"
#include "game/views/shop/ShopKit.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SkeletalFigure.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ScrollRect.h"

namespace App::Runtime::View {

class ItemGainsScrollView;

class MallBuyTipsViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  // May be empty. It runs after a successful purchase, not when the player closes the dialog with
  // CloseBtn.
  std::function<void()> CallBack;
  MallItemData ItemData;
};

class MallBuyTipsViewController
    : public Engine::ComponentOf<MallBuyTipsViewController, ZEL::Core::UI::UIController> {
 public:
  MallBuyTipsViewController() = default;
  MallBuyTipsViewController(const MallBuyTipsViewController&) = default;

  // Register() binds these fields by name, so a renamed or added field needs its entry there too.
  // The view tests ScrollView and priceText before using them.
  Engine::Ref<ItemGainsScrollView> ScrollView;
  Engine::Ref<Engine::Button> SureBtn;
  Engine::Ref<Engine::Image> priceImage;
  Engine::Ref<Engine::Text> priceText;
  Engine::Ref<Engine::Button> CloseBtn;
};

class MallBuyTipsView : public ZEL::Core::UI::ViewOf<MallBuyTipsViewController, MallBuyTipsViewParam> {
 public:
  static constexpr const char* kNoneLeft = "限购次数不足,无法购买";

  void RefreshUI();
  void InitGainsScrollView();
  void onClickSureBtn();
  void onClickCloseBtn() { Close(); }

  static void Register();

 protected:
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;

 private:
  // The view's own copy of the offer, so it stays usable after the parameter is forgotten.
  MallItemData _itemData;
};

}  // namespace App::Runtime::View
