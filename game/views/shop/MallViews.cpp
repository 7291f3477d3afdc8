/*
 * Draws the shop: a frame with tabs, the item-priced mall page inside it, a confirmation dialog
 * for offers with several rewards, and the limited packs paid for in real money. The frame opens
 * the page for the chosen tab; each page asks MallSystem for its offers, reads end times from
 * MallModel, feeds its grid and runs a countdown whose callback builds the next list. Cells buy
 * through MallSystem and redraw on MallRefreshEvent, while StorePurchaseEvent confirms a purchase.
 * Cells and views can go away during sprite loads, so asynchronous code holds weak references and
 * checks them again after waiting.
 */
#include "game/views/shop/MallViews.h"

#include <algorithm>
#include <cmath>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/event/TypeEventSystem.h"
#include "framework/extensions/RichTextExtension.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/UIViewInfoAttribute.h"
#include "framework/ui/core/ViewBinding.h"
#include "framework/ui/resources/ResManager.h"
#include "framework/ui/widgets/ColorString.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/mall/MallModel.h"
#include "game/systems/mall/MallSystem.h"
#include "game/systems/views/gains/ItemGainsScrollView.h"
#include "game/systems/views/tips/CommonItemTipView.h"
#include "game/views/common/ViewKit.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Outline.h"
#include "game/views/shop/PayGenQRCodeView.h"
#include "game/views/shop/RechargeView.h"

namespace App::Runtime::View {

using ZEL::Core::Extensions::RichTextExtension;
using ZEL::Core::UI::OnClick;
using ZEL::Core::UI::UIController;
using ZEL::Core::UI::UIManager;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;

namespace {


UIManager* UI() { return UIManager::Instance(); }
MallSystem* Rules() { return QXArchitecture::Interface().GetSystem<MallSystem>(); }
MallModel* Mall() { return QXArchitecture::Interface().GetModel<MallModel>(); }
// Drops the fraction of the mall clock. The end times are truncated the same way, so subtracting
// one from the other gives whole seconds for the countdowns.
std::int64_t Now() { return static_cast<std::int64_t>(std::trunc(MallNow())); }
const char* FlagOf(MallType type) { return MallSystem::CurrencyFlag(type); }

// Gives null both when the view is gone and when it is not a V, so a callback needs just one check
// before touching the view.
template <class V>
std::shared_ptr<V> Locked(const std::weak_ptr<ZEL::Core::UI::UIView>& weak) {
  return std::dynamic_pointer_cast<V>(weak.lock());
}

void OpenTip(std::int32_t itemId) {
  auto p = std::make_shared<CommonItemTipViewParam>();
  p->ItemId = itemId;
  if (auto* ui = UI()) ui->OpenView<CommonItemTipView>(p).Forget();
}

// The icon of the item with the flag into `image` (nothing for a blank atlas).
Engine::Task<void> LoadCurrencyIcon(Engine::Ref<Engine::Image> image, const char* flag) {
  // The item is looked up before the first suspension, and the two names are copied into strings,
  // so nothing after the wait depends on the flag or the item pointer. The image arrives as a Ref
  // by value for the same reason.
  const Item* item = ItemHelper::GetItemByFlag(flag);
  if (!image || item == nullptr || item->Cfg() == nullptr) co_return;
  const std::string atlas = item->Cfg()->AltasName();
  const std::string icon = item->Cfg()->Icon();
  if (atlas.find_first_not_of(' ') == std::string::npos) co_return;
  co_await LoadSpriteHelper::LoadSpriteByRes(image.Get(), atlas, icon);
}

// The page's pictures are sprites of the mall's atlas.
Engine::Task<void> LoadAddressable(Engine::Ref<Engine::Image> image, std::string key) {
  // The key is taken by value so that the coroutine owns its text while the sprite loads. The
  // image may disappear in that time, hence the check on both it and the sprite afterwards.
  auto sprite = co_await ZEL::Manager::ResManager::LoadSpriteAsync("MallAtlas", key);
  if (image && sprite) LoadSpriteHelper::LoadSpriteByRes(image.Get(), sprite);
}

std::int32_t HeldByFlag(const char* flag) {
  // An unknown flag counts as holding 0, which makes any positive price show as unaffordable.
  const Item* item = ItemHelper::GetItemByFlag(flag);
  return item == nullptr ? 0 : item->LeftNum();
}

}  // namespace

// ---- the store frame ----

const std::vector<std::pair<int, MallType>>& StoreMainView::StoreConst() {
  // Maps tab index to mall. The first entry is also the fallback for a tab that is not listed, so
  // the table must not be empty.
  static const std::vector<std::pair<int, MallType>> tabs = {{0, MallType::CollectMall}, {1, MallType::LingYuMall}};
  return tabs;
}

namespace {

// Returns a pointer into the static table, which stays valid because the loop binds by reference;
// a copied pair would leave it dangling. Null means the tab has no mall: tab 1 gives LingYuMall,
// tab 2 gives null.
const MallType* TypeOfTab(int tab) {
  for (const auto& [key, type] : StoreMainView::StoreConst())
    if (key == tab) return &type;
  return nullptr;
}

}  // namespace

void StoreMainView::OnCreate() {
  UIView::OnCreate();
  _controller = ControllerAs<StoreMainViewController>();
  StoreMainViewController* c = _controller.Get();
  if (c == nullptr) {
    Engine::Debug::LogError("shop: the template has no StoreMainViewController");
    return;
  }
  OnClick(c->CloseBtn, *this, &StoreMainView::OnClickCloseBtn);
  // Buttons without an entry in StoreConst are hidden. With four buttons in the template and tabs
  // 0 and 1 in the table, buttons 2 and 3 disappear.
  for (int i = 0; i < static_cast<int>(c->TabContent.size()); ++i) {
    const auto& button = c->TabContent[static_cast<std::size_t>(i)];
    ViewKit::SetActive(button, TypeOfTab(i) != nullptr);
    // The index is captured by value, since the loop variable is gone by the time of a click.
    OnClick(button, *this, [i](StoreMainView& v) {
      ViewKit::PlaySound("SFX/Interactive4.mp3");
      v.OnTabClick(i);
    });
  }
  OnClick(c->ConsumablesBtn, *this, &StoreMainView::OnConsumablesClick);
}

void StoreMainView::OnShow() {
  UIView::OnShow();
  // A tab that is not in the table falls back to the first one. Opened without a parameter, the
  // frame keeps the tab it last had.
  if (auto param = ParamAs<StoreMainViewParam>()) {
    _iTabType = TypeOfTab(param->TabType) != nullptr ? param->TabType : StoreConst().front().first;
  }
  OnTabClick(_iTabType);
}

void StoreMainView::OnClose() {
  // The watch belongs to one showing; the next OnShow reaches SwitchTab, which sets it up again.
  _currency.Stop();
  UIView::OnClose();
}

void StoreMainView::OnTabClick(int tab) {
  // SwitchTab dereferences the result of TypeOfTab without a check, so the index has to be made
  // valid here first.
  if (TypeOfTab(tab) == nullptr) tab = StoreConst().front().first;
  _tab = SwitchTab(Showing(), tab);
  // Forget is called on a copy, so _tab still refers to the running switch.
  Engine::Task<void> running = _tab;
  running.Forget();
}

Engine::Task<void> StoreMainView::SwitchTab(ZEL::Core::UI::ShowingToken showing, int tab) {
  // The view is held only between waits. It is released before each one, so a slow load does not
  // keep a closed view alive, and locked again afterwards; a null result ends the switch.
  auto view = showing.Lock<StoreMainView>();
  if (view == nullptr) co_return;
  StoreMainViewController* c = view->_controller.Get();
  if (c == nullptr) co_return;
  // Set before the first wait, so that a later click overwrites it and an older switch can tell
  // that it has been overtaken.
  view->_iTabType = tab;
  view->_mallType = *TypeOfTab(tab);
  const MallType type = view->_mallType;
  std::weak_ptr<ZEL::Core::UI::UIView> weak = view;
  Engine::Ref<Engine::Image> header = c->ConsumablesImage;
  Engine::Ref<Engine::Transform> content = c->Content;
  if (header) header->transform()->parent()->sceneObject()->SetActive(type != MallType::LimitedMall);
  if (type != MallType::LimitedMall) {
    const char* flag = FlagOf(type);
    // The callback holds a weak pointer, because the watch is a member of the view and a strong
    // one would make the view own itself.
    view->_currency.Watch(flag, [weak](std::int32_t n) {
      if (auto v = Locked<StoreMainView>(weak)) v->ChangeValue(n);
    });
    const Item* item = ItemHelper::GetItemByFlag(flag);
    // Remembered for OnConsumablesClick, which opens the tip of this item; 0 stands for a currency
    // item that was not found.
    view->_consumablesID = item != nullptr ? item->ID() : 0;
    view->ChangeValue(HeldByFlag(flag));
    view.reset();
    co_await LoadCurrencyIcon(header, flag);
    view = showing.Lock<StoreMainView>();
    // Another tab may have been clicked while the icon loaded. This run then stops before it opens
    // a page for the old tab.
    if (view == nullptr || view->_iTabType != tab) co_return;
    // Reads the count once more, as it may have changed during the wait.
    view->ChangeValue(HeldByFlag(flag));
  }
  // The tab's page under Content.
  std::shared_ptr<ZEL::Core::UI::UIViewParam> param;
  if (type == MallType::CollectMall || type == MallType::LingYuMall) {
    auto p = std::make_shared<MallViewParam>();
    p->mallType = type;
    param = p;
  }
  // The parent info is built while the view is still locked, because the pointer is released just
  // below, before the page opens.
  ZEL::Core::UI::ParentViewInfo parent{view, content};
  const bool limited = type == MallType::LimitedMall;
  const bool recharge = type == MallType::RechargeMall;
  view.reset();
  if (auto* ui = UI()) {
    if (limited) {
      co_await ui->OpenView<LimitedMallView>(nullptr, parent);
    } else if (recharge) {
      ViewKit::Open<RechargeView>();
    } else {
      co_await ui->OpenView<MallView>(param, parent);
    }
  }
  view = showing.Lock<StoreMainView>();
  if (view == nullptr) co_return;
  if (StoreMainViewController* cc = view->_controller.Get())
    for (int i = 0; i < static_cast<int>(cc->TabContent.size()); ++i) {
      const auto& button = cc->TabContent[static_cast<std::size_t>(i)];
      if (!button) continue;
      // The highlight is a child named "Image" under the button's parent. It follows _iTabType
      // rather than this run's own tab, so a switch that finishes late still marks the tab chosen
      // last.
      if (Engine::Transform* mark = button->transform()->parent()->Find("Image"))
        mark->sceneObject()->SetActive(i == view->_iTabType);
    }
}

void StoreMainView::OnConsumablesClick() {
  auto p = std::make_shared<CommonItemTipViewParam>();
  p->ItemId = _consumablesID;
  p->pos = {0, 0, 0};
  if (auto* ui = UI()) ui->OpenView<CommonItemTipView>(p).Forget();
}

void StoreMainView::ChangeValue(std::int32_t count) {
  if (StoreMainViewController* c = _controller.Get(); c != nullptr && c->ConsumablesText)
    c->ConsumablesText->SetText(StaticHelper::ToShowNumber(count));
}

void StoreMainView::OnClickCloseBtn() {
  StaticHelper::PlayClickSound();
  Close();
}

void StoreMainView::Register() {
  using C = StoreMainViewController;
  UIController::Define<C>("StoreMainViewController")
      .Reference("CloseBtn", &C::CloseBtn)
      .Reference("Title", &C::Title)
      .ReferenceList("TabContent", &C::TabContent)
      .Reference("Content", &C::Content)
      .Reference("ConsumablesImage", &C::ConsumablesImage)
      .Reference("ConsumablesText", &C::ConsumablesText)
      .Reference("ConsumablesBtn", &C::ConsumablesBtn);
  ZEL::Core::UI::UIViewRegistry::Register<StoreMainView>();
}

// ---- an offer cell ----

const std::map<float, std::string>& MallItem::DiscountPriceStrDict() {
  // Float keys are matched exactly, which works because the lookup casts a whole number and 1 to 9
  // are exact as floats. A value of 8 finds "八"; 10 finds nothing.
  static const std::map<float, std::string> numerals = {{1.0f, "一"}, {2.0f, "二"}, {3.0f, "三"},
                                                        {4.0f, "四"}, {5.0f, "五"}, {6.0f, "六"},
                                                        {7.0f, "七"}, {8.0f, "八"}, {9.0f, "九"}};
  return numerals;
}

void MallItem::CollectViews(Engine::SceneObject& root) {
  Engine::Transform* t = root.transform();
  name = ShopKit::At<Engine::Text>(t, "name");
  // The "goods" node supplies both a picture and a button, and so does "GiftImage". UpdateViews
  // shows one of the two nodes at a time, and both buttons lead to the same tip handler.
  goodsBg = ShopKit::At<Engine::Image>(t, "goods");
  BuyTipsBtn = ShopKit::At<Engine::Button>(t, "goods");
  goodsIcon = ShopKit::At<Engine::Image>(t, "goods/goodsIcon");
  giftImage = ShopKit::At<Engine::Image>(t, "GiftImage");
  BuyTipsBtn1 = ShopKit::At<Engine::Button>(t, "GiftImage");
  num = ShopKit::At<Engine::Text>(t, "num");
  leftTopText = ShopKit::At<Engine::Text>(t, "leftTopImage/label");
  consumablesImage = ShopKit::At<Engine::Image>(t, "consumables/Image");
  consumablesNum = ShopKit::At<Engine::Text>(t, "consumables/num");
  restrictionsNum = ShopKit::At<Engine::Text>(t, "RestrictionsNum");
  endImage = ShopKit::At<Engine::SceneObject>(t, "endImage");
  BuyBtn = ShopKit::At<Engine::Button>(t, "consumables");
  leftBottom = ShopKit::At<Engine::SceneObject>(t, "leftBottom");
  Animation = ShopKit::At<Engine::SkeletalFigure>(t, "Animation");
  Mask = ShopKit::At<Engine::SceneObject>(t, "Mask");
}

MallItem::~MallItem() {
  // The event handles are null for a cell that never reached UpdateViews. The bus is global and
  // outlives the cell, so its handlers have to be removed here.
  _currency.Stop();
  if (_refresh) _refresh->Unregister();
  if (_purchase) _purchase->Unregister();
}

void MallItem::UpdateViews(const MallItemData& model) {
  // Requires the cell to be owned by a shared_ptr; otherwise the weak pointer is empty and no
  // callback would ever reach the cell.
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
  // Numbers this use of the cell. A load started for an earlier offer compares its saved number
  // with the current one and gives up if they differ, so an old frame does not land on a new
  // offer.
  const std::uint64_t binding = ++_binding;
  // A recycled cell still shows the state of its last offer. These four go back to their defaults
  // first, and the branches below change just what the new offer needs.
  ViewKit::SetActive(leftBottom, false);
  ViewKit::SetActive(endImage, false);
  ViewKit::SetActive(Mask, false);
  ViewKit::SetActive(BuyBtn, true);
  // Must come before the currency code below, since FlagOf and ChangeValue both work from _model.
  _model = model;
  if (name) name->SetText(_model.Desc);
  const char* flag = FlagOf(_model.mallType);
  // The watch is replaced only when the currency differs; its callback reads _model when it runs,
  // so it also serves the next offer in the same currency.
  if (_currency.Flag() != flag)
    _currency.Watch(flag, [weak](std::int32_t n) {
      if (auto cell = weak.lock()) cell->ChangeValue(n);
    });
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
    ViewKit::SetActive(giftImage, true);
    ViewKit::SetActive(goodsBg, false);
    ViewKit::SetActive(num, false);
    if (giftImage) LoadSpriteHelper::LoadSpriteByRes(giftImage.Get(), _model.GoodsResAtlas, _model.GoodsRes).Forget();
  } else {
    ViewKit::SetActive(goodsBg, true);
    ViewKit::SetActive(num, true);
    ViewKit::SetActive(giftImage, false);
    if (!_model.RewardList.empty()) {
      const auto& first = _model.RewardList.front();
      if (num) num->SetText(std::to_string(first.Num()));
      if (const auto* row = ItemHelper::GetItemCfg(first.Id())) {
        const int quality = static_cast<int>(row->Quality());
        // Empty only if the offer has no description, as Desc was written to this text above. The
        // item's own name, coloured by quality, then fills in.
        if (name && name->text().empty())
          name->SetText(RichTextExtension::Color(row->Name(), ZEL::Core::UI::Widgets::ColorString::GetColorStringByQuality(quality)));
        // Item type 1 is treated as a fragment: it gets the corner mark, whose sprite is loaded
        // last.
        const bool fragment = row->Type() == 1;
        if (fragment) ViewKit::SetActive(leftBottom, true);
        // The lambda captures nothing and takes its data as parameters, because parameters are
        // copied into the coroutine while captures would die with this temporary lambda at the
        // first suspension.
        [](std::weak_ptr<MallItem> weak, std::uint64_t binding, int quality, bool fragment, std::string atlas,
           std::string icon) -> Engine::Task<void> {
          auto frame = co_await LoadSpriteHelper::LoadItemBGByQuality(quality, LoadSpriteHelper::Bgtype::Type1);
          auto cell = weak.lock();
          if (cell == nullptr || cell->_binding != binding) co_return;
          if (cell->goodsBg) LoadSpriteHelper::LoadSpriteByRes(cell->goodsBg.Get(), frame);
          Engine::Ref<Engine::Image> iconImage = cell->goodsIcon;
          // Lets go of the cell before the next wait, so the load does not prolong its life; the
          // weak pointer is locked and the binding compared again afterwards.
          cell.reset();
          if (iconImage) co_await LoadSpriteHelper::LoadSpriteByRes(iconImage.Get(), atlas, icon);
          if (!fragment) co_return;
          auto mark = co_await LoadSpriteHelper::LoadItemSuiPianyQuality(quality);
          cell = weak.lock();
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
    const std::int32_t bought = mall != nullptr ? mall->GetDictByIdToValue(_model.Id, _model.mallType) : 0;
    // With a limit of 5 and 3 bought, "限购:2" is shown. At 5 bought nothing is left, and the buy
    // button gives way to the sold-out picture and the mask.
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

void MallItem::ChangeValue(std::int32_t value) {
  if (!consumablesNum) return;
  // A discount takes precedence over the base price, so an offer is free only when it has none and
  // its price is 0.
  if (!HasDiscount() && _model.price == 0) {
    consumablesNum->SetText("免费");
    return;
  }
  const std::int32_t shown = HasDiscount() ? _model.DiscountPrice : _model.price;
  // Red means the player holds too little. At a price of 100, holding 80 is red and holding
  // exactly 100 is white. The colour does not block the click; the purchase itself is decided in
  // MallSystem.
  consumablesNum->SetText(RichTextExtension::Color(std::to_string(shown), value < shown ? "#CA3333" : "#FFFFFF"));
}

void MallItem::onClickBuyBtn() { BuyOffer(_model); }

void MallItem::onClickBuyTipsBtn() {
  // One reward opens that item's tip, two or more open the confirmation dialog with a copy of the
  // offer, and none does nothing.
  if (_model.RewardList.size() < 2) {
    if (!_model.RewardList.empty()) OpenTip(_model.RewardList.front().Id());
    return;
  }
  auto p = std::make_shared<MallBuyTipsViewParam>();
  p->ItemData = _model;
  if (auto* ui = UI()) ui->OpenView<MallBuyTipsView>(p).Forget();
}

void MallItem::OnRefreshUI() {
  MallSystem* rules = Rules();
  // An empty Id means that no offer has been put in the cell yet, so there is nothing to look up.
  if (rules == nullptr || _model.Id.empty()) return;
  // Fetches the offers again and redraws from the one with the same Id, which picks up changed
  // data. If the offer has left the list, the cell stays as it is until the grid gives it another.
  for (const auto& offer : rules->GetMallDataList(_model.mallType))
    if (offer.Id == _model.Id) {
      UpdateViews(offer);
      return;
    }
}

void MallItem::PlayPurchaseSuccessAnimation(const StorePurchaseEvent& e) {
  // Every bound cell hears every purchase, so the Id picks out the right one. Despite its name,
  // ItemId is compared with the offer's Id, not with a reward's item id.
  if (e.ItemId != _model.Id || !Animation) return;
  ++_purchaseAnimations;
  Animation->sceneObject()->SetActive(true);
  // The end callback captures the figure rather than the cell, so it can hide the animation
  // without needing the cell to exist.
  Engine::Ref<Engine::SkeletalFigure> figure = Animation;
  ShopKit::PlayOnce(figure.Get(), figure->firstAnimationName(), [figure] { ViewKit::SetActive(figure, false); });
}

// Finds out whether a purchase went through by listening for its event during the call. This
// relies on the event being sent before the buy method returns; one sent later is not seen, and
// the result is false. Mall types other than the two below buy nothing and also give false.
bool BuyOffer(const MallItemData& offer) {
  MallSystem* rules = Rules();
  if (rules == nullptr) return false;
  bool bought = false;
  auto handle = ZEL::Event::TypeEventSystem::Global().Register<StorePurchaseEvent>(
      Engine::Delegate<void(const StorePurchaseEvent&)>([&bought, &offer](const StorePurchaseEvent& e) {
        if (e.ItemId == offer.Id) bought = true;
      }));
  if (offer.mallType == MallType::CollectMall) {
    rules->BuyItemUseJiFen(offer);
  } else if (offer.mallType == MallType::LingYuMall) {
    rules->BuyItemUseLingYu(offer);
  }
  // The handler refers to bought and offer by reference, so it has to be off the global bus before
  // this function returns.
  handle->Unregister();
  return bought;
}

// ---- the mall page ----

MallType MallView::Type() const { return _param != nullptr ? _param->mallType : MallType::CollectMall; }

const char* MallView::Flag() const { return FlagOf(Type()); }

std::int32_t MallView::RefreshPrice() const { return MallSystem::RefreshPrice(Type()); }

void MallView::OnCreate() {
  UIView::OnCreate();
  _controller = ControllerAs<MallViewController>();
  if (MallViewController* c = _controller.Get()) {
    OnClick(c->RefreshBtn, *this, &MallView::onClickRefreshBtn);
    OnClick(c->AddBtn, *this, &MallView::onClickConsumablesAddBtn);
    OnClick(c->CloseBtn, *this, &MallView::onClickCloseBtn);
  }
  _iTabType = 0;
}

void MallView::OnShow() {
  UIView::OnShow();
  _param = ParamAs<MallViewParam>();
  // _param is made non-null here because OnTabClick writes the mall type into it; from then on it
  // holds the page's current type, which Type, Flag and RefreshPrice read.
  if (_param == nullptr) _param = std::make_shared<MallViewParam>();
  // This page numbers its tabs the other way round from the frame: here 1 is CollectMall and 0 is
  // LingYuMall. Every type other than CollectMall lands on 0.
  OnTabClick(_param->mallType == MallType::CollectMall ? 1 : 0);
}

void MallView::OnTabClick(int i) {
  _iTabType = i;
  // Has to precede the Watch call, because Flag derives the currency from this type.
  _param->mallType = i == 1 ? MallType::CollectMall : MallType::LingYuMall;
  std::weak_ptr<UIView> weak = weak_from_this();
  _currency.Watch(Flag(), [weak](std::int32_t n) {
    if (auto v = Locked<MallView>(weak)) v->ChangeValue(n);
  });
  RefreshUI();
}

void MallView::RefreshUI() {
  MallViewController* c = _controller.Get();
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
  _endTime = static_cast<std::int64_t>(std::trunc(collect ? mall->CollectMallRefreshTime : mall->GetRefreshTime(MallType::LingYuMall)));
  std::weak_ptr<UIView> weak = weak_from_this();
  const MallType type = Type();
  // Runs when the countdown ends: it builds the mall's new offers and hands them to
  // RefreshGridList, which starts the next countdown with this same callback. The type is
  // captured, so the callback keeps serving the mall it was made for.
  _callBack = [weak, type] {
    MallSystem* r = Rules();
    auto v = Locked<MallView>(weak);
    if (r == nullptr || v == nullptr) return;
    if (type == MallType::CollectMall) {
      r->GetRandomInitCollectMall();
    } else {
      r->GetInitLingYuMallDict();
    }
    v->RefreshGridList(r->GetMallDataList(type));
  };
  RefreshGridList(rules->GetMallDataList(type));
}

void MallView::RefreshGridList(std::vector<MallItemData> list) {
  MallViewController* c = _controller.Get();
  MallModel* mall = Mall();
  if (c == nullptr || mall == nullptr) return;
  const std::int64_t now = Now();
  // Read from the model each time, since both a finished countdown and a paid refresh come through
  // here after the offers were renewed.
  _endTime = static_cast<std::int64_t>(
      std::trunc(Type() == MallType::CollectMall ? mall->CollectMallRefreshTime : mall->LingYuMallRefreshTime));
  // _callBack is copied into the call and stays in the member, ready for the round after this one.
  UpDateTime(now, _endTime, _callBack);
  if (c->GridView) {
    c->GridView->SetItems(std::move(list));
    // A renewed list is shown from its start instead of wherever the player had scrolled to.
    c->GridView->ScrollToTop();
  }
}

void MallView::UpDateTime(std::int64_t ts, std::int64_t endTime, std::function<void()> callBack) {
  // The tick captures just the text reference, so it does not hold the page; without a controller
  // the reference is empty and ticks write nothing.
  Engine::Ref<Engine::Text> text = _controller ? _controller->TimeText : Engine::Ref<Engine::Text>();
  _timer.Start(
      static_cast<double>(static_cast<float>(endTime - ts)),
      [text](std::int64_t left) {
        if (text) text->SetText(StaticHelper::SecondsToCD(left, "后刷新"));
      },
      std::move(callBack), ViewObject());
}

void MallView::ChangeValue(std::int32_t value) {
  MallViewController* c = _controller.Get();
  if (c == nullptr || !c->RefreshNumText) return;
  const std::int32_t price = RefreshPrice();
  // Colours the refresh price, not the held amount: at a price of 50, holding 30 shows "50" in red
  // and holding 50 shows it in brown.
  c->RefreshNumText->SetText(RichTextExtension::Color(std::to_string(price), value < price ? "#CA3333" : "#542E03"));
}

void MallView::onClickRefreshBtn() {
  MallSystem* rules = Rules();
  const Item* item = ItemHelper::GetItemByFlag(Flag());
  if (rules == nullptr || item == nullptr) return;
  const std::int32_t price = RefreshPrice();
  // This check exists to tell the player why nothing happens. BuyRefresh still has the final say,
  // and when it returns false the list and the countdown are left alone.
  if (item->LeftNum() < price) {
    ViewKit::Toast(kCannotRefresh);
    return;
  }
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
  _timer.Cancel();
  _currency.Stop();
  UIView::OnClose();
}

void MallView::OnDestroy() {
  UIView::OnDestroy();
  // Repeats the stops of OnClose, so that neither the countdown nor the watch outlives the page,
  // whichever of the two hooks runs.
  _timer.Cancel();
  _currency.Stop();
}

void MallView::Register() {
  // The grid component is defined next to the controller whose GridView field refers to it.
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

// ---- the buy confirmation ----

void MallBuyTipsView::OnCreate() {
  UIView::OnCreate();
  _controller = ControllerAs<MallBuyTipsViewController>();
  if (MallBuyTipsViewController* c = _controller.Get()) {
    OnClick(c->SureBtn, *this, &MallBuyTipsView::onClickSureBtn);
    OnClick(c->CloseBtn, *this, &MallBuyTipsView::onClickCloseBtn);
  }
}

void MallBuyTipsView::OnShow() {
  UIView::OnShow();
  _param = ParamAs<MallBuyTipsViewParam>();
  // The dialog works on its own copy of the offer, so a refresh of the mall behind it does not
  // alter what is shown. Without a parameter it falls back to an empty offer.
  _itemData = _param != nullptr ? _param->ItemData : MallItemData{};
  RefreshUI();
}

void MallBuyTipsView::OnClose() {
  // Also lets go of the caller's CallBack, which is why onClickSureBtn copies that before closing.
  _param.reset();
  UIView::OnClose();
}

void MallBuyTipsView::RefreshUI() {
  MallBuyTipsViewController* c = _controller.Get();
  if (c == nullptr) return;
  if (c->priceText) c->priceText->SetText(_itemData.price == 0 ? std::string("免费") : std::to_string(_itemData.price));
  ViewKit::SetActive(c->priceImage, true);
  LoadCurrencyIcon(c->priceImage, FlagOf(_itemData.mallType)).Forget();
  InitGainsScrollView();
}

void MallBuyTipsView::InitGainsScrollView() {
  MallBuyTipsViewController* c = _controller.Get();
  if (c == nullptr || !c->ScrollView) return;
  auto rows = std::make_shared<ItemGainsScrollView::Rows>();
  for (const auto& r : _itemData.RewardList) {
    ItemGainsData d;
    d.itemID = r.Id();
    d.itemCount = r.Num();
    // An item without a config row is still listed, with the default quality.
    if (const auto* row = ItemHelper::GetItemCfg(r.Id())) d.quality = row->Quality();
    rows->push_back(d);
  }
  // Higher quality comes first, then the larger count; full ties keep the reward order because the
  // sort is stable. Quality 3 ×1, quality 2 ×50, quality 3 ×10 becomes 3 ×10, 3 ×1, 2 ×50.
  std::stable_sort(rows->begin(), rows->end(), [](const ItemGainsData& a, const ItemGainsData& b) {
    if (a.quality != b.quality) return static_cast<int>(a.quality) > static_cast<int>(b.quality);
    return a.itemCount > b.itemCount;
  });
  c->ScrollView->SetItems(rows);
}

void MallBuyTipsView::onClickSureBtn() {
  // An offer without a limit (RestrictionsNum below 1) is never sold out.
  if (_itemData.RestrictionsNum >= 1 && _itemData.CurRestrictionsNum <= 0) {
    ViewKit::Toast(kNoneLeft);
    return;
  }
  if (!BuyOffer(_itemData)) return;  // the mall said why; the dialog stays
  // Copied before Close, since OnClose resets _param. It is called last, so the caller's code runs
  // after the close has been requested.
  auto callBack = _param != nullptr ? _param->CallBack : nullptr;
  Close();
  if (callBack) callBack();
}

void MallBuyTipsView::Register() {
  using C = MallBuyTipsViewController;
  UIController::Define<C>("MallBuyTipsViewController")
      .Reference("ScrollView", &C::ScrollView)
      .Reference("SureBtn", &C::SureBtn)
      .Reference("priceImage", &C::priceImage)
      .Reference("priceText", &C::priceText)
      .Reference("CloseBtn", &C::CloseBtn);
  ZEL::Core::UI::UIViewRegistry::Register<MallBuyTipsView>();
}

// ---- a limited pack row ----

LimitedItem::Dressing LimitedItem::GetResByQuality(int quality) {
  // Qualities 1 to 4 share the first sprite and differ in the second and in the outline colour,
  // whose channels are fractions of 1 (0.4 is 102 of 255). Any other quality gives an empty frame
  // name, which tells UpdateViews to load no sprites.
  switch (quality) {
    case 1: return {"Shangpu_Di_1_1", "Shangpu_Di_1_2", {0.27058825f, 0.4f, 0.5647059f, 1}};
    case 2: return {"Shangpu_Di_1_1", "Shangpu_Di_2_2", {0.39607844f, 0.27058825f, 0.5647059f, 1}};
    case 3: return {"Shangpu_Di_1_1", "Shangpu_Di_3_2", {0.61960787f, 0.42352942f, 0.16862746f, 1}};
    case 4: return {"Shangpu_Di_1_1", "Shangpu_Di_4_2", {0.5647059f, 0.27058825f, 0.27058825f, 1}};
    default: return {};
  }
}

std::pair<std::string, std::string> LimitedItem::Labels(const MallItemData& model, std::int32_t bought) {
  // With a limit of 3 and 1 bought the text is "限购：2". Unlike in MallItem, a limit of 0 is not
  // unlimited here: nothing remains, so the pack reads as sold out.
  const std::int32_t remaining = model.RestrictionsNum - bought;
  if (remaining <= 0) return {"限购：0", "已售空"};
  // The price is in hundredths. Dividing by a float matters: 50 gives 0.5 and counts as a price,
  // where integer division would give 0 and label the pack free.
  return {"限购：" + std::to_string(remaining), model.price / 100.0f > 0 ? ShopKit::YuanText(model.price) : "免费"};
}

void LimitedItem::CollectViews(Engine::SceneObject& root) {
  Engine::Transform* t = root.transform();
  bg = ShopKit::At<Engine::Image>(t, "Views/bg");
  titleBg = ShopKit::At<Engine::Image>(t, "Views/titleBg");
  giftName = ShopKit::At<Engine::Text>(t, "Views/titleBg/giftName");
  goods = ShopKit::At<Engine::SceneObject>(t, "Views/goods");
  BuyBtn = ShopKit::At<Engine::Button>(t, "Views/BuyBtn");
  BuyDesc = ShopKit::At<Engine::Text>(t, "Views/BuyBtn/desc");
  BuyLabel = ShopKit::At<Engine::Text>(t, "Views/BuyBtn/label");
  content = t->Find("Views/ScrollView/ViewPort/Content");
  ScrollRect = ShopKit::At<Engine::ScrollRect>(t, "Views/ScrollView");
  // This node is the pattern that CreateGiftItems copies. It stays hidden, and each copy is
  // switched on by itself.
  ViewKit::SetActive(goods, false);
}

LimitedItem::~LimitedItem() {
  if (_refresh) _refresh->Unregister();
}

void LimitedItem::UpdateViews(const MallItemData& model) {
  std::weak_ptr<LimitedItem> weak = weak_from_this();
  // The event handle doubles as the sign that the row is already wired up, so a recycled row does
  // not add a second click handler or subscription.
  if (_refresh == nullptr) {
    OnClick(BuyBtn, *this, &LimitedItem::onClickBuyBtn);
    _refresh = ZEL::Event::TypeEventSystem::Global().Register<MallRefreshEvent>(
        Engine::Delegate<void(const MallRefreshEvent&)>([weak](const MallRefreshEvent&) {
          if (auto row = weak.lock()) row->onRefreshUI();
        }));
  }
  const std::uint64_t binding = ++_binding;
  _model = model;
  const Dressing dressing = GetResByQuality(static_cast<int>(_model.Quality));
  if (!dressing.frame.empty()) {
    // The later binding wins: a stale load is dropped.
    [](std::weak_ptr<LimitedItem> weak, std::uint64_t binding, Dressing d) -> Engine::Task<void> {
      auto frame = co_await ZEL::Manager::ResManager::LoadSpriteAsync("CommonAtlas", d.frame);
      auto title = co_await ZEL::Manager::ResManager::LoadSpriteAsync("CommonAtlas", d.title);
      // The row is checked once, after both sprites have arrived, so the frame and the title
      // change together or not at all.
      auto row = weak.lock();
      if (row == nullptr || row->_binding != binding) co_return;
      if (row->bg && frame) LoadSpriteHelper::LoadSpriteByRes(row->bg.Get(), frame);
      if (row->titleBg && title) LoadSpriteHelper::LoadSpriteByRes(row->titleBg.Get(), title);
    }(weak, binding, dressing)
                                                                               .Forget();
  }
  if (giftName) {
    giftName->SetText(_model.Desc);
    if (auto* outline = giftName->sceneObject()->GetComponent<Engine::Outline>()) outline->SetEffectColor(dressing.outline);
  }
  SetLabels();
  // Up to five rewards are treated as fitting, so scrolling is off. The content then goes back to
  // its starting position, because a recycled row may still be scrolled from its previous pack.
  const bool scrolls = _model.RewardList.size() > 5;
  if (ScrollRect) ScrollRect->SetEnabled(scrolls);
  if (!scrolls && content) content->SetLocalPosition({-331, 0, 0});
  CreateGiftItems();
}

void LimitedItem::SetLabels() {
  MallModel* mall = Mall();
  // The bought count is read from the model on each call, so a refresh can update both texts
  // without rebinding the row. A missing model counts as nothing bought.
  const auto [desc, label] = Labels(_model, mall != nullptr ? mall->GetLimitedMallDictByIdToValue(_model.Id) : 0);
  if (BuyDesc) BuyDesc->SetText(desc);
  if (BuyLabel) BuyLabel->SetText(label);
}

void LimitedItem::CreateGiftItems() {
  Engine::Transform* parent = content.Get();
  Engine::SceneObject* tile = goods.Get();
  if (parent == nullptr || tile == nullptr) return;
  // Clears the tiles of the previous pack, going from last to first so that the remaining indices
  // stay right even if a child leaves the parent at once.
  for (int i = parent->childCount() - 1; i >= 0; --i) Engine::Object::Destroy(parent->GetChild(i)->sceneObject());
  for (const auto& r : _model.RewardList) {
    const auto* row = ItemHelper::GetItemCfg(r.Id());
    auto made = Engine::Instantiate(*tile, parent, false);
    made->SetActive(true);
    Engine::Transform* t = made->transform();
    if (auto* n = ShopKit::At<Engine::Text>(t, "num")) n->SetText(std::to_string(r.Num()));
    // The item id is copied into the handler, as the reward it comes from is replaced when the row
    // gets another pack.
    OnClick(Engine::Ref<Engine::Button>(made->GetComponent<Engine::Button>()), *this,
            [id = r.Id()](LimitedItem&) { OpenTip(id); });
    // An item without a config row keeps its tile, count and click, but gets no frame, icon or
    // corner mark.
    if (row == nullptr) continue;
    if (auto* mark = ShopKit::At<Engine::SceneObject>(t, "leftBottom")) mark->SetActive(row->Type() == 1);
    [](Engine::Ref<Engine::Image> frame, Engine::Ref<Engine::Image> icon, int quality, std::string atlas,
       std::string name) -> Engine::Task<void> {
      // Works only on the tile's own image references, passed by value. The tile may be destroyed
      // by a rebind during the load, so each reference is checked before use.
      auto sprite = co_await LoadSpriteHelper::LoadItemBGByQuality(quality, LoadSpriteHelper::Bgtype::Type1);
      if (frame) LoadSpriteHelper::LoadSpriteByRes(frame.Get(), sprite);
      if (icon) co_await LoadSpriteHelper::LoadSpriteByRes(icon.Get(), atlas, name);
    }(made->GetComponent<Engine::Image>(), ShopKit::At<Engine::Image>(t, "goodsIcon"), static_cast<int>(row->Quality()),
      row->AltasName(), row->Icon())
        .Forget();
  }
}

std::size_t LimitedItem::Tiles() const {
  std::size_t n = 0;
  if (Engine::Transform* parent = content.Get())
    for (int i = 0; i < parent->childCount(); ++i)
      if (!parent->GetChild(i)->sceneObject()->IsDestroyed()) ++n;
  return n;
}

void LimitedItem::onClickBuyBtn() {
  MallModel* mall = Mall();
  MallSystem* rules = Rules();
  if (mall == nullptr || rules == nullptr) return;
  // The remaining count is worked out again from the model at the click, with the same subtraction
  // as in Labels, so it does not depend on how recent the label is.
  if (_model.RestrictionsNum - mall->GetLimitedMallDictByIdToValue(_model.Id) > 0) {
    rules->BuyItemUseRMB(_model);
  } else {
    ViewKit::Toast("限购次数上限");
  }
}

// Only the two texts depend on purchases. Leaving the tiles and sprites alone avoids rebuilding
// them on every refresh event.
void LimitedItem::onRefreshUI() { SetLabels(); }

// ---- the limited shop ----

void LimitedMallView::OnCreate() {
  UIView::OnCreate();
  _controller = ControllerAs<LimitedMallViewController>();
  if (LimitedMallViewController* c = _controller.Get()) OnClick(c->CloseBtn, *this, &LimitedMallView::onClickCloseBtn);
}

void LimitedMallView::OnShow() {
  UIView::OnShow();
  _param = ParamAs<LimitedMallViewParam>();
  RefreshUI();
}

void LimitedMallView::RefreshUI() {
  MallModel* mall = Mall();
  MallSystem* rules = Rules();
  if (mall == nullptr || rules == nullptr) return;
  _endTime = static_cast<std::int64_t>(std::trunc(mall->LimitedMallRefreshTime));
  std::weak_ptr<UIView> weak = weak_from_this();
  // Must be set before RefreshGridList below, which passes it to the timer. When time runs out it
  // builds the new limited offers and refills the list, and that starts the following countdown.
  _callBack = [weak] {
    MallSystem* r = Rules();
    auto v = Locked<LimitedMallView>(weak);
    if (r == nullptr || v == nullptr) return;
    r->GetInitLimitedMallDict();
    v->RefreshGridList(r->GetMallDataList(MallType::LimitedMall));
  };
  RefreshGridList(rules->GetMallDataList(MallType::LimitedMall));
}

void LimitedMallView::RefreshGridList(std::vector<MallItemData> list) {
  MallModel* mall = Mall();
  LimitedMallViewController* c = _controller.Get();
  if (mall == nullptr || c == nullptr) return;
  // Read again here because the callback arrives after new offers were built, when the value
  // stored by RefreshUI may be out of date.
  _endTime = static_cast<std::int64_t>(std::trunc(mall->LimitedMallRefreshTime));
  UpDateTime(Now(), _endTime, _callBack);
  if (c->ScrollView) c->ScrollView->SetItems(std::move(list));
}

void LimitedMallView::UpDateTime(std::int64_t ts, std::int64_t endTime, std::function<void()> callBack) {
  Engine::Ref<Engine::Text> text = _controller ? _controller->TimeText : Engine::Ref<Engine::Text>();
  _timer.Start(
      static_cast<double>(static_cast<float>(endTime - ts)),
      [text](std::int64_t left) {
        if (text) text->SetText(StaticHelper::SecondsToCD(left, "后刷新"));
      },
      std::move(callBack), ViewObject());
}

void LimitedMallView::OnClose() {
  // Ends the countdown with the showing, so no new offers are built for a closed page; OnShow
  // starts it again through RefreshUI.
  _timer.Cancel();
  UIView::OnClose();
}

void LimitedMallView::OnDestroy() {
  UIView::OnDestroy();
  // Covers a page that is destroyed, in the same way as MallView, though there is no currency
  // watch to stop because these packs are not paid for with an item.
  _timer.Cancel();
}

void LimitedMallView::Register() {
  Engine::ComponentRegistry::Define<LimitedMallScrollView>("LimitedMallScrollView")
      .Reference("list", &LimitedMallScrollView::list);
  using C = LimitedMallViewController;
  UIController::Define<C>("LimitedMallViewController")
      .Reference("CloseBtn", &C::CloseBtn)
      .Reference("ScrollView", &C::ScrollView)
      .Reference("TimeText", &C::TimeText);
  ZEL::Core::UI::UIViewRegistry::Register<LimitedMallView>();
}

}  // namespace App::Runtime::View
