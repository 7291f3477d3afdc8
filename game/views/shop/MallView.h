#pragma once
// The page of one currency shop in the store: the grid of offers
// (MallGridView of MallItem cells, virtualised), the countdown to the
// shop's refresh on unscaled time (at its end the shop regenerates) and the
// paid refresh, on the shops' ShopPage. It sets up at each showing and stops its countdown and
// currency listening when closed. Main thread only.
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
#include "game/views/shop/ShopPage.h"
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

class MallViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  MallType mallType = MallType::CollectMall;
  std::string title;
};

// One offer cell of the grid.
class MallItem : public std::enable_shared_from_this<MallItem> {
 public:
  // The discount numerals 1 to 9.
  static const std::map<float, std::string>& DiscountPriceStrDict();

  MallItem() = default;
  MallItem(const MallItem&) = delete;
  ~MallItem();

  void CollectViews(Engine::SceneObject& root);
  // Redraws the cell for an offer (sprites load on later frames).
  void UpdateViews(const MallItemData& model);
  void ChangeValue(std::int32_t value);
  void onClickBuyBtn();
  void onClickBuyTipsBtn();
  void OnRefreshUI();
  void PlayPurchaseSuccessAnimation(const StorePurchaseEvent& e);

  const MallItemData& Model() const { return _model; }
  int Purchases() const { return _purchaseAnimations; }

  Engine::Ref<Engine::Text> name;
  Engine::Ref<Engine::Image> goodsBg;
  Engine::Ref<Engine::Button> BuyTipsBtn;
  Engine::Ref<Engine::Image> goodsIcon;
  Engine::Ref<Engine::Image> giftImage;
  Engine::Ref<Engine::Button> BuyTipsBtn1;
  Engine::Ref<Engine::Text> num;
  Engine::Ref<Engine::Text> leftTopText;
  Engine::Ref<Engine::Image> consumablesImage;
  Engine::Ref<Engine::Text> consumablesNum;
  Engine::Ref<Engine::Text> restrictionsNum;
  Engine::Ref<Engine::SceneObject> endImage;
  Engine::Ref<Engine::Button> BuyBtn;
  Engine::Ref<Engine::SceneObject> leftBottom;
  Engine::Ref<Engine::SkeletalFigure> Animation;
  Engine::Ref<Engine::SceneObject> Mask;

 private:
  bool HasDiscount() const { return !_model.DiscountRes.empty() && _model.DiscountPrice != 0; }

  MallItemData _model;
  bool _bound = false;
  std::uint64_t _binding = 0;
  ShopKit::CurrencyWatch _currency;
  std::shared_ptr<ZEL::Event::IUnregister> _refresh, _purchase;
  int _purchaseAnimations = 0;
};

class MallGridView : public ShopKit::ShopGrid<MallGridView, MallItemData, MallItem> {};

class MallViewController : public Engine::ComponentOf<MallViewController, ZEL::Core::UI::UIController> {
 public:
  MallViewController() = default;
  MallViewController(const MallViewController&) = default;

  Engine::Ref<Engine::Text> TimeText;
  Engine::Ref<Engine::Image> ConsumablesImage;
  Engine::Ref<MallGridView> GridView;
  Engine::Ref<Engine::RectTransform> GridViewRectTransform;
  Engine::Ref<Engine::Button> RefreshBtn;
  Engine::Ref<Engine::Image> RefreshImage;
  Engine::Ref<Engine::Text> RefreshNumText;
  std::vector<Engine::Ref<Engine::Button>> TabContent;
  Engine::Ref<Engine::Image> TitleBg, BigBg;
  Engine::Ref<Engine::Button> AddBtn, CloseBtn;
};

class MallView : public ZEL::Core::UI::ViewOf<MallViewController, MallViewParam> {
 public:
  static constexpr const char* kCannotRefresh = "道具不足，无法刷新";

  // Tab 1 is the "JiFen" shop, any other the "LingYu" shop (the other way
  // round from the store frame's tabs).
  void OnTabClick(int i);
  void RefreshUI();
  void RefreshGridList(std::vector<MallItemData> list);
  void ChangeValue(std::int32_t value);
  void onClickRefreshBtn();
  void onClickConsumablesAddBtn();
  void onClickCloseBtn() { Close(); }

  MallType Type() const;
  const ShopKit::Countdown& Timer() const { return _page.Timer(); }
  std::int32_t RefreshPrice() const;

  static void Register();

 protected:
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;
  void OnDestroy() override;

 private:
  const char* Flag() const;
  ShopPage _page;
  // Regenerates the shop when its countdown ends.
  std::function<void()> _callBack;
  int _iTabType = 0;
};

}  // namespace App::Runtime::View
