/*
 * Draws a currency shop's page and its offer cells. Choosing a tab writes the shop type into the
 * page's parameter, and the flag, refresh price and offers follow from that type. RefreshUI
 * prepares what happens at the end of the countdown and then fills the grid; each refill restarts
 * the countdown. A cell serves one offer after another, so it subscribes to events once and
 * numbers its bindings, which lets a slow sprite load notice that the cell has moved on. Cells buy
 * through BuyOffer and hear of the purchase through the event bus.
 */
#include "game/views/shop/MallView.h"

#include <algorithm>

#include "framework/extensions/RichTextExtension.h"
#include "framework/ui/widgets/ColorString.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/mall/MallSystem.h"
#include "game/views/common/ViewKit.h"

#include "game/views/shop/MallKit.h"
#include "game/views/shop/MallBuyTipsView.h"
#include "game/views/shop/StoreMainView.h"
#include "platform/core/FindByPath.h"

namespace App::Runtime::View {

using ZEL::Core::Extensions::RichTextExtension;
using ZEL::Core::UI::UIController;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;

using namespace MallKit;

// ---- an offer cell ----

const std::map<float, std::string>& MallItem::DiscountPriceStrDict() {
  // The keys are whole numbers, which a float holds exactly, so looking up a converted integer
  // works: 8 finds "八" and the corner reads "八\n折".
  static const std::map<float, std::string> numerals = {{1.0f, "一"}, {2.0f, "二"}, {3.0f, "三"},
                                                        {4.0f, "四"}, {5.0f, "五"}, {6.0f, "六"},
                                                        {7.0f, "七"}, {8.0f, "八"}, {9.0f, "九"}};
  return numerals;
}

// Finds the widgets by their path under the cell's root, so these strings must match the cell's
// layout. Some objects serve twice: "goods" and "GiftImage" are each both a picture and a tips
// button, and "consumables" is the buy button around the price.
void MallItem::CollectViews(Engine::SceneObject& root) {
  Engine::Transform* t = root.transform();
  name = Engine::FindByPath<Engine::Text>(t, "name");
  goodsBg = Engine::FindByPath<Engine::Image>(t, "goods");
  BuyTipsBtn = Engine::FindByPath<Engine::Button>(t, "goods");
  goodsIcon = Engine::FindByPath<Engine::Image>(t, "goods/goodsIcon");
  giftImage = Engine::FindByPath<Engine::Image>(t, "GiftImage");
  BuyTipsBtn1 = Engine::FindByPath<Engine::Button>(t, "GiftImage");
  num = Engine::FindByPath<Engine::Text>(t, "num");
  leftTopText = Engine::FindByPath<Engine::Text>(t, "leftTopImage/label");
  consumablesImage = Engine::FindByPath<Engine::Image>(t, "consumables/Image");
  consumablesNum = Engine::FindByPath<Engine::Text>(t, "consumables/num");
  restrictionsNum = Engine::FindByPath<Engine::Text>(t, "RestrictionsNum");
  endImage = Engine::FindByPath<Engine::SceneObject>(t, "endImage");
  BuyBtn = Engine::FindByPath<Engine::Button>(t, "consumables");
  leftBottom = Engine::FindByPath<Engine::SceneObject>(t, "leftBottom");
  Animation = Engine::FindByPath<Engine::SkeletalFigure>(t, "Animation");
  Mask = Engine::FindByPath<Engine::SceneObject>(t, "Mask");
}

// The subscriptions live on the global bus and would otherwise outlast the cell.
MallItem::~MallItem() {
  _currency.Stop();
  if (_refresh) _refresh->Unregister();
  if (_purchase) _purchase->Unregister();
}

// The cell must be owned by a shared_ptr, since its handlers and loads hold weak pointers to it.
// As the previous offer may have left any part shown or hidden, visibility is set afresh here.
void MallItem::UpdateViews(const MallItemData& model) {
  std::weak_ptr<MallItem> weak = weak_from_this();
  if (!_bound) {
    // Once per cell: the buttons and the two shop events (a recycled cell
    // keeps exactly one of each).
    _bound = true;
    OnClick(BuyBtn, *this, &MallItem::onClickBuyBtn);
    OnClick(BuyTipsBtn, *this, &MallItem::onClickBuyTipsBtn);
    OnClick(BuyTipsBtn1, *this, &MallItem::onClickBuyTipsBtn);
    auto& bus = ZEL::Event::TypeEventSystem::Global();
    _refresh = bus.Register<MallRefreshEvent>(Engine::Delegate<void(const MallRefreshEvent&)>([weak](const MallRefreshEvent&) {
      if (auto cell = weak.lock()) cell->OnRefreshUI();
    }));
    _purchase = bus.Register<StorePurchaseEvent>(
        Engine::Delegate<void(const StorePurchaseEvent&)>([weak](const StorePurchaseEvent& e) {
          if (auto cell = weak.lock()) cell->PlayPurchaseSuccessAnimation(e);
        }));
  }
  // Identifies this drawing of the cell. If a load starts under binding 4 and the cell is redrawn
  // meanwhile, it finds 5 on return and leaves the new offer's pictures alone.
  const std::uint64_t binding = ++_binding;
  ViewKit::SetActive(leftBottom, false);
  ViewKit::SetActive(endImage, false);
  ViewKit::SetActive(Mask, false);
  ViewKit::SetActive(BuyBtn, true);
  // Set before the price, discount and limit are drawn, because HasDiscount and ChangeValue read
  // the stored offer and not the argument.
  _model = model;
  if (name) name->SetText(_model.Desc);
  const char* flag = FlagOf(_model.mallType);
  // Watching is renewed only when the currency differs, so redrawing for the same shop keeps the
  // present watch.
  if (_currency.Flag() != flag)
    _currency.Watch(flag, [weak](std::int32_t n) {
      if (auto cell = weak.lock()) cell->ChangeValue(n);
    });
  // Draws the price from the present holding; the watch above redraws it when the holding changes.
  ChangeValue(HeldByFlag(flag));
  LoadCurrencyIcon(consumablesImage, flag).Forget();
  // The discount corner.
  Engine::SceneObject* corner = leftTopText ? leftTopText->transform()->parent()->sceneObject() : nullptr;
  if (HasDiscount()) {
    if (corner != nullptr) corner->SetActive(true);
    const auto& numerals = DiscountPriceStrDict();
    if (auto it = numerals.find(static_cast<float>(_model.DiscountPrice)); it != numerals.end() && leftTopText)
      leftTopText->SetText(it->second + "\n折");
  } else {
    if (corner != nullptr) corner->SetActive(false);
    if (_model.price == 0 && consumablesNum) consumablesNum->SetText("免费");
  }
  // The goods.
  if (!_model.GoodsRes.empty() || !_model.GoodsResAtlas.empty()) {
    // An offer with a picture of its own, given by either the atlas or the sprite name, shows that
    // picture in place of the first reward's icon and count.
    ViewKit::SetActive(giftImage, true);
    ViewKit::SetActive(goodsBg, false);
    ViewKit::SetActive(num, false);
    if (giftImage) LoadSpriteHelper::LoadSpriteByRes(giftImage.Get(), _model.GoodsResAtlas, _model.GoodsRes).Forget();
  } else {
    ViewKit::SetActive(goodsBg, true);
    ViewKit::SetActive(num, true);
    ViewKit::SetActive(giftImage, false);
    if (!_model.RewardList.empty()) {
      // Only the first reward is pictured on the cell; onClickBuyTipsBtn gives access to the rest.
      const auto& first = _model.RewardList.front();
      if (num) num->SetText(std::to_string(first.Num()));
      if (const auto* row = ItemHelper::GetItemCfg(first.Id())) {
        const int quality = static_cast<int>(row->Quality());
        // The offer's own description has priority. The item's name, coloured by quality, fills in
        // only when that description was empty.
        if (name && name->text().empty())
          name->SetText(RichTextExtension::Color(row->Name(), ZEL::Core::UI::Widgets::ColorString::GetColorStringByQuality(quality)));
        const bool fragment = row->Type() == 1;
        if (fragment) ViewKit::SetActive(leftBottom, true);
        // The values are passed as parameters and not captured: the lambda object is gone once
        // this statement ends, while the coroutine keeps its parameters across each wait.
        [](std::weak_ptr<MallItem> weak, std::uint64_t binding, int quality, bool fragment, std::string atlas,
           std::string icon) -> Engine::Task<void> {
          auto frame = co_await LoadSpriteHelper::LoadItemBGByQuality(quality, LoadSpriteHelper::Bgtype::Type1);
          auto cell = weak.lock();
          // The cell may have been destroyed or given another offer while the frame was loading.
          if (cell == nullptr || cell->_binding != binding) co_return;
          if (cell->goodsBg) LoadSpriteHelper::LoadSpriteByRes(cell->goodsBg.Get(), frame);
          Engine::Ref<Engine::Image> iconImage = cell->goodsIcon;
          // Lets go of the cell before the next wait, so that a slow icon load does not keep it
          // alive.
          cell.reset();
          if (iconImage) co_await LoadSpriteHelper::LoadSpriteByRes(iconImage.Get(), atlas, icon);
          if (!fragment) co_return;
          auto mark = co_await LoadSpriteHelper::LoadItemSuiPianyQuality(quality);
          cell = weak.lock();
          // The second wait needs the same test again; without it a fragment mark could land on a
          // different offer.
          if (cell == nullptr || cell->_binding != binding || !cell->leftBottom) co_return;
          if (auto* image = cell->leftBottom->GetComponent<Engine::Image>()) LoadSpriteHelper::LoadSpriteByRes(image, mark);
        }(weak, binding, quality, fragment, row->AltasName(), row->Icon())
                                                                              .Forget();
      }
    }
  }
  // The purchase limit.
  if (_model.RestrictionsNum < 1) {
    ViewKit::SetActive(restrictionsNum, false);
  } else {
    MallModel* mall = Mall();
    // Without a model nothing counts as bought, so the whole limit is shown as left.
    const std::int32_t bought = mall != nullptr ? mall->GetDictByIdToValue(_model.Id, _model.mallType) : 0;
    // With a limit of 5 and 3 bought, the label shows 2. With 5 bought, 0 is left: the label and
    // the buy button disappear and the sold-out picture and mask take their place.
    const std::int32_t left = _model.RestrictionsNum - bought;
    if (left < 1) {
      ViewKit::SetActive(restrictionsNum, false);
      ViewKit::SetActive(BuyBtn, false);
      ViewKit::SetActive(endImage, true);
      ViewKit::SetActive(Mask, true);
    } else {
      ViewKit::SetActive(restrictionsNum, true);
      if (restrictionsNum) restrictionsNum->SetText("限购:" + std::to_string(left));
    }
  }
}

// Here value is the amount of currency held, not the price. A price of 100 is red with 80 held and
// white with exactly 100. A discount price replaces the normal one, and a free offer without a
// discount ignores the holding altogether.
void MallItem::ChangeValue(std::int32_t value) {
  if (!consumablesNum) return;
  if (!HasDiscount() && _model.price == 0) {
    consumablesNum->SetText("免费");
    return;
  }
  const std::int32_t shown = HasDiscount() ? _model.DiscountPrice : _model.price;
  consumablesNum->SetText(RichTextExtension::Color(std::to_string(shown), value < shown ? "#CA3333" : "#FFFFFF"));
}

// The result can be dropped, because the cell reacts to the purchase through its
// StorePurchaseEvent handler.
void MallItem::onClickBuyBtn() { BuyOffer(_model); }

// Without rewards a click does nothing, one reward opens that item's tip, and two or more open the
// confirmation dialog. The dialog gets no callback, as the cell hears of a purchase from the bus.
void MallItem::onClickBuyTipsBtn() {
  if (_model.RewardList.size() < 2) {
    if (!_model.RewardList.empty()) OpenTip(_model.RewardList.front().Id());
    return;
  }
  auto p = std::make_shared<MallBuyTipsViewParam>();
  p->ItemData = _model;
  if (auto* ui = UI()) ui->OpenView<MallBuyTipsView>(p).Forget();
}

// Fetches the offer again by Id and redraws the cell from it. A cell not yet given an offer has an
// empty Id and is skipped; an offer no longer in the list leaves the cell as it is.
void MallItem::OnRefreshUI() {
  MallSystem* rules = Rules();
  if (rules == nullptr || _model.Id.empty()) return;
  for (const auto& offer : rules->GetMallDataList(_model.mallType))
    if (offer.Id == _model.Id) {
      UpdateViews(offer);
      return;
    }
}

// The bus tells every bound cell about every purchase, so the Id picks out the one to animate. The
// counter goes up once for each animation started.
void MallItem::PlayPurchaseSuccessAnimation(const StorePurchaseEvent& e) {
  if (e.ItemId != _model.Id || !Animation) return;
  ++_purchaseAnimations;
  Animation->sceneObject()->SetActive(true);
  // The end handler keeps its own reference to the figure, so hiding it does not depend on the
  // cell still existing.
  Engine::Ref<Engine::SkeletalFigure> figure = Animation;
  ShopKit::PlayOnce(figure.Get(), figure->firstAnimationName(), [figure] { ViewKit::SetActive(figure, false); });
}

// ---- the mall page ----

MallType MallView::Type() const { return Param() != nullptr ? Param()->mallType : MallType::CollectMall; }

const char* MallView::Flag() const { return FlagOf(Type()); }

std::int32_t MallView::RefreshPrice() const { return MallSystem::RefreshPrice(Type()); }

void MallView::OnCreate() {
  UIView::OnCreate();
  if (MallViewController* c = Elements()) {
    OnClick(c->RefreshBtn, *this, &MallView::onClickRefreshBtn);
    OnClick(c->AddBtn, *this, &MallView::onClickConsumablesAddBtn);
    OnClick(c->CloseBtn, *this, &MallView::onClickCloseBtn);
  }
  _iTabType = 0;
}

void MallView::OnShow() {
  UIView::OnShow();
  // OnTabClick writes the shop type through the parameter, so one must exist before it is called.
  if (Param() == nullptr) SetParam(std::make_shared<MallViewParam>());
  OnTabClick(Param()->mallType == MallType::CollectMall ? 1 : 0);
}

// Requires a parameter. The type is stored before anything else uses it, because Flag() and
// RefreshPrice() read it back; with the order reversed, the page would watch the previous tab's
// currency.
void MallView::OnTabClick(int i) {
  _iTabType = i;
  Param()->mallType = i == 1 ? MallType::CollectMall : MallType::LingYuMall;
  std::weak_ptr<UIView> weak = weak_from_this();
  _page.WatchCurrency(Flag(), [weak](std::int32_t n) {
    if (auto v = Locked<MallView>(weak)) v->ChangeValue(n);
  });
  RefreshUI();
}

void MallView::RefreshUI() {
  MallViewController* c = Elements();
  MallSystem* rules = Rules();
  MallModel* mall = Mall();
  if (c == nullptr || rules == nullptr || mall == nullptr) return;
  const bool collect = Type() == MallType::CollectMall;
  LoadAddressable(c->BigBg, collect ? "Gift_Bg_1_1" : "Gift_Bg_1_2").Forget();
  LoadAddressable(c->TitleBg, collect ? "Gift_Frame_1_1" : "Gift_Frame_1_2").Forget();
  ViewKit::SetActive(c->RefreshBtn, true);
  ChangeValue(HeldByFlag(Flag()));
  LoadCurrencyIcon(c->RefreshImage, Flag()).Forget();
  LoadCurrencyIcon(c->ConsumablesImage, Flag()).Forget();
  std::weak_ptr<UIView> weak = weak_from_this();
  const MallType type = Type();
  // Holds the page weakly, so a countdown that outlives it does nothing. The type is fixed when
  // the callback is made, so the shop regenerated is the one this countdown was set up for. It
  // must be assigned before RefreshGridList below, which hands it to the countdown.
  _callBack = [weak, type] {
    MallSystem* r = Rules();
    auto v = Locked<MallView>(weak);
    if (r == nullptr || v == nullptr) return;
    if (type == MallType::CollectMall) {
      r->GetRandomInitCollectMall();
    } else {
      r->GetInitLingYuMallDict();
    }
    // Showing the new offers also starts the next countdown, so the cycle continues by itself.
    v->RefreshGridList(r->GetMallDataList(type));
  };
  RefreshGridList(rules->GetMallDataList(type));
}

void MallView::RefreshGridList(std::vector<MallItemData> list) {
  MallViewController* c = Elements();
  MallModel* mall = Mall();
  if (c == nullptr || mall == nullptr) return;
  // The refresh time is read again on each refill, because both a paid refresh and the end of a
  // countdown come through here.
  _page.CountDown(c->TimeText, mall->GetRefreshTime(Type()), _callBack, ViewObject());
  ShopPage::Fill(c->GridView, std::move(list), true);
}

// Colours the price of a paid refresh by the amount held: with a price of 20, holding 19 gives red
// and holding 20 gives the normal brown.
void MallView::ChangeValue(std::int32_t value) {
  MallViewController* c = Elements();
  if (c == nullptr || !c->RefreshNumText) return;
  const std::int32_t price = RefreshPrice();
  c->RefreshNumText->SetText(RichTextExtension::Color(std::to_string(price), value < price ? "#CA3333" : "#542E03"));
}

void MallView::onClickRefreshBtn() {
  MallSystem* rules = Rules();
  const Item* item = ItemHelper::GetItemByFlag(Flag());
  if (rules == nullptr || item == nullptr) return;
  const std::int32_t price = RefreshPrice();
  // Holding exactly the price is enough. The amount is read again here and not taken from the
  // label's colour.
  if (item->LeftNum() < price) {
    ViewKit::Toast(kCannotRefresh);
    return;
  }
  // When the mall declines, the current offers and countdown stay as they are.
  if (!rules->BuyRefresh(Type())) return;
  RefreshGridList(rules->GetMallDataList(Type()));
}

void MallView::onClickConsumablesAddBtn() {
  auto p = std::make_shared<StoreMainViewParam>();
  p->TabType = 3;
  if (auto* ui = UI()) ui->OpenView<StoreMainView>(p).Forget();
}

void MallView::OnClose() {
  // Shown again, the page starts its countdown anew; closed, it keeps none.
  _page.Stop();
  UIView::OnClose();
}

// Stops the page here as well, so that one destroyed without being closed first leaves no
// countdown or currency watch running.
void MallView::OnDestroy() {
  UIView::OnDestroy();
  _page.Stop();
}

// The names given here tie the controller's fields to their references. TabContent holds several
// buttons and is therefore registered as a list.
void MallView::Register() {
  Engine::ComponentRegistry::Define<MallGridView>("MallGridView").Reference("list", &MallGridView::list);
  using C = MallViewController;
  UIController::Define<C>("MallViewController")
      .Reference("TimeText", &C::TimeText)
      .Reference("ConsumablesImage", &C::ConsumablesImage)
      .Reference("GridView", &C::GridView)
      .Reference("GridViewRectTransform", &C::GridViewRectTransform)
      .Reference("RefreshBtn", &C::RefreshBtn)
      .Reference("RefreshImage", &C::RefreshImage)
      .Reference("RefreshNumText", &C::RefreshNumText)
      .ReferenceList("TabContent", &C::TabContent)
      .Reference("TitleBg", &C::TitleBg)
      .Reference("BigBg", &C::BigBg)
      .Reference("AddBtn", &C::AddBtn)
      .Reference("CloseBtn", &C::CloseBtn);
  ZEL::Core::UI::UIViewRegistry::Register<MallView>();
}

}  // namespace App::Runtime::View
