#pragma once
// The store: StoreMainView, the frame with its tabs (0 the "JiFen" shop,
// 1 the "LingYu" shop; any other tab asked for shows tab 0) and the header
// of the current tab's currency, opens the page of the tab as a sub-view
// under its Content. MallView is the page of one currency shop: the grid of
// offers (MallGridView of MallItem cells, virtualised), the countdown to
// the shop's refresh on unscaled time (at its end the shop regenerates)
// and the paid refresh. MallBuyTipsView confirms an offer of several
// rewards; it buys unlimited offers too and closes only when the purchase
// went through. LimitedMallView lists the real-money packs of the limited
// shop (LimitedMallScrollView of LimitedItem rows), with its own countdown;
// nothing opens it (the store frame has no tab of the limited shop).
//
// Each screen sets up at each showing. When they close, the store frame
// stops its currency listening, the mall page its countdown and currency
// listening, the limited shop its countdown. Main thread only.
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
#include "framework/ui/core/UIView.h"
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

// ---- the store frame ----

class StoreMainViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  int TabType = 0;
};

class StoreMainViewController : public Engine::ComponentOf<StoreMainViewController, ZEL::Core::UI::UIController> {
 public:
  StoreMainViewController() = default;
  StoreMainViewController(const StoreMainViewController&) = default;

  Engine::Ref<Engine::Button> CloseBtn;
  Engine::Ref<Engine::Image> Title;
  std::vector<Engine::Ref<Engine::Button>> TabContent;
  Engine::Ref<Engine::Transform> Content;
  Engine::Ref<Engine::Image> ConsumablesImage;
  Engine::Ref<Engine::Text> ConsumablesText;
  Engine::Ref<Engine::Button> ConsumablesBtn;
};

class StoreMainView : public ZEL::Core::UI::UIView {
 public:
  // The tabs that exist, in order: 0 → CollectMall, 1 → LingYuMall.
  static const std::vector<std::pair<int, MallType>>& StoreConst();

  // Switches to a tab (returns at once; the page opens on later frames).
  void OnTabClick(int tab);
  void OnConsumablesClick();
  void ChangeValue(std::int32_t count);
  void OnClickCloseBtn();

  int TabIndex() const { return _iTabType; }
  std::int32_t ConsumablesID() const { return _consumablesID; }
  const Engine::Task<void>& TabTask() const { return _tab; }

  static void Register();

 protected:
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;

 private:
  static Engine::Task<void> SwitchTab(ZEL::Core::UI::ShowingToken showing, int tab);

  Engine::Ref<StoreMainViewController> _controller;
  int _iTabType = 0;
  std::int32_t _consumablesID = 0;
  MallType _mallType = MallType::CollectMall;
  ShopKit::CurrencyWatch _currency;
  Engine::Task<void> _tab;
};

// ---- the mall page ----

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

class MallView : public ZEL::Core::UI::UIView {
 public:
  static constexpr const char* kCannotRefresh = "道具不足，无法刷新";

  // Tab 1 is the "JiFen" shop, any other the "LingYu" shop (the other way
  // round from the store frame's tabs).
  void OnTabClick(int i);
  void RefreshUI();
  void RefreshGridList(std::vector<MallItemData> list);
  void UpDateTime(std::int64_t ts, std::int64_t endTime, std::function<void()> callBack);
  void ChangeValue(std::int32_t value);
  void onClickRefreshBtn();
  void onClickConsumablesAddBtn();
  void onClickCloseBtn() { Close(); }

  MallType Type() const;
  const ShopKit::Countdown& Timer() const { return _timer; }
  std::int32_t RefreshPrice() const;

  static void Register();

 protected:
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;
  void OnDestroy() override;

 private:
  const char* Flag() const;

  Engine::Ref<MallViewController> _controller;
  std::shared_ptr<MallViewParam> _param;
  ShopKit::Countdown _timer;
  std::int64_t _endTime = 0;
  std::function<void()> _callBack;
  int _iTabType = 0;
  ShopKit::CurrencyWatch _currency;
};

// ---- the buy confirmation ----

class MallBuyTipsViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  std::function<void()> CallBack;
  MallItemData ItemData;
};

class MallBuyTipsViewController
    : public Engine::ComponentOf<MallBuyTipsViewController, ZEL::Core::UI::UIController> {
 public:
  MallBuyTipsViewController() = default;
  MallBuyTipsViewController(const MallBuyTipsViewController&) = default;

  Engine::Ref<ItemGainsScrollView> ScrollView;
  Engine::Ref<Engine::Button> SureBtn;
  Engine::Ref<Engine::Image> priceImage;
  Engine::Ref<Engine::Text> priceText;
  Engine::Ref<Engine::Button> CloseBtn;
};

class MallBuyTipsView : public ZEL::Core::UI::UIView {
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
  Engine::Ref<MallBuyTipsViewController> _controller;
  std::shared_ptr<MallBuyTipsViewParam> _param;
  MallItemData _itemData;
};

// Buys an offer of a currency shop; true when the mall reported the
// purchase (its StorePurchaseEvent).
bool BuyOffer(const MallItemData& offer);

// ---- the limited shop ----

class LimitedMallViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  int CurIndex = 0;
};

// One pack row of the limited shop.
class LimitedItem : public std::enable_shared_from_this<LimitedItem> {
 public:
  struct Dressing {
    std::string frame, title;
    Engine::Color outline{0, 0, 0, 0};
  };
  // The frame and title sprites and the name's outline of a quality 1 to 4.
  static Dressing GetResByQuality(int quality);
  // "限购：{0}" and the price label ("{0}元", "免费", "已售空").
  static std::pair<std::string, std::string> Labels(const MallItemData& model, std::int32_t bought);

  LimitedItem() = default;
  LimitedItem(const LimitedItem&) = delete;
  ~LimitedItem();

  void CollectViews(Engine::SceneObject& root);
  void UpdateViews(const MallItemData& model);
  void onClickBuyBtn();
  void onRefreshUI();

  const MallItemData& Model() const { return _model; }
  std::size_t Tiles() const;

  Engine::Ref<Engine::Image> bg, titleBg;
  Engine::Ref<Engine::Text> giftName;
  Engine::Ref<Engine::SceneObject> goods;
  Engine::Ref<Engine::Button> BuyBtn;
  Engine::Ref<Engine::Text> BuyDesc, BuyLabel;
  Engine::Ref<Engine::Transform> content;
  Engine::Ref<Engine::ScrollRect> ScrollRect;

 private:
  void SetLabels();
  void CreateGiftItems();

  MallItemData _model;
  std::uint64_t _binding = 0;
  std::shared_ptr<ZEL::Event::IUnregister> _refresh;
};

class LimitedMallScrollView : public ShopKit::ShopGrid<LimitedMallScrollView, MallItemData, LimitedItem> {};

class LimitedMallViewController
    : public Engine::ComponentOf<LimitedMallViewController, ZEL::Core::UI::UIController> {
 public:
  LimitedMallViewController() = default;
  LimitedMallViewController(const LimitedMallViewController&) = default;

  Engine::Ref<Engine::Button> CloseBtn;
  Engine::Ref<LimitedMallScrollView> ScrollView;
  Engine::Ref<Engine::Text> TimeText;
};

class LimitedMallView : public ZEL::Core::UI::UIView {
 public:
  void RefreshUI();
  void RefreshGridList(std::vector<MallItemData> list);
  void UpDateTime(std::int64_t ts, std::int64_t endTime, std::function<void()> callBack);
  void onClickCloseBtn() { Close(); }
  const ShopKit::Countdown& Timer() const { return _timer; }

  static void Register();

 protected:
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;
  void OnDestroy() override;

 private:
  Engine::Ref<LimitedMallViewController> _controller;
  std::shared_ptr<LimitedMallViewParam> _param;
  ShopKit::Countdown _timer;
  std::int64_t _endTime = 0;
  std::function<void()> _callBack;
};

}  // namespace App::Runtime::View
