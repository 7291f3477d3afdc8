/*
 * Runs the bag screen for either bag, chosen by the parameter's iType. OnPreload loads the atlas,
 * OnCreate wires buttons and builds the listeners, and each OnShow starts the Show task, which
 * attaches the currency listener, loads sprites one after another and then fills the first tab.
 * Tab taps and bag refresh events both end in refreshTab, with iTabType remembering the selected
 * tab between them. Callbacks hold the view weakly, so a pending event or load callback does not
 * keep it alive.
 */
#include "game/views/bag/ItemBagView.h"

#include "framework/event/TypeEventSystem.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/resources/ResManager.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/userdata/UserDataManager.h"
#include "game/systems/views/tips/CommonItemTipView.h"
#include "game/views/common/ViewKit.h"
#include "platform/core/FindByPath.h"
#include "platform/core/Log.h"

namespace App::Runtime::View {

using ZEL::Manager::ResManager;
using Bag = ItemBagSystem::ItemBagType;
using ViewKit::Life;

namespace {

// The same flag finds the currency item, registers the points listener and removes it again, so
// the three uses must agree.
constexpr const char* kPoints = "JiFen";
constexpr const char* kGold = "money";

// Turns a load that throws a std::exception into a null sprite, so one missing picture does not
// end the Show task before the grid is filled. The strings are taken by value because a coroutine
// keeps its parameters in its frame, while a reference could dangle across the suspension.
Engine::Task<std::shared_ptr<Engine::Sprite>> TryLoad(std::string atlas, std::string sprite) {
  try {
    co_return co_await ResManager::LoadSpriteAsync(std::move(atlas), std::move(sprite));
  } catch (const std::exception&) {
    co_return nullptr;
  }
}

}  // namespace

void ItemBagViewController::Register() {
  UIController::Define<ItemBagViewController>("ItemBagViewController")
      .Reference("CloseBtn", &ItemBagViewController::CloseBtn)
      .Reference("Title", &ItemBagViewController::Title)
      .ReferenceList("TabContent", &ItemBagViewController::TabContent)
      .Reference("GridView", &ItemBagViewController::GridView)
      .Reference("ConsumablesImage", &ItemBagViewController::ConsumablesImage)
      .Reference("ConsumablesText", &ItemBagViewController::ConsumablesText)
      .Reference("ConsumablesBtn", &ItemBagViewController::ConsumablesBtn)
      .Reference("BannerBg", &ItemBagViewController::BannerBg)
      .ReferenceList("AnneImageList", &ItemBagViewController::AnneImageList);
}

Engine::Task<void> ItemBagView::OnPreload() {
  co_await UIView::OnPreload();
  try {
    // The flag becomes true only for a non-null atlas. A throwing load is logged and the screen
    // still opens, with Show skipping the tab pictures and the banner.
    _atlasReady = co_await ResManager::LoadSpriteAtlasAsync(kAtlas) != nullptr;
  } catch (const std::exception& e) {
    Engine::Debug::LogWarning(std::string("bag: ") + e.what());
  }
}

void ItemBagView::OnCreate() {
  UIView::OnCreate();
  if (ItemBagViewController* c = Elements()) {
    OnClick(c->CloseBtn, *this, &ItemBagView::OnClickClose);
    OnClick(c->ConsumablesBtn, *this, &ItemBagView::OnClickConsumables);
    for (std::size_t i = 0; i < c->TabContent.size(); ++i) {
      // The index is copied into the handler; a reference to the loop variable would be dangling
      // by the time of a tap.
      const int tab = static_cast<int>(i);
      OnClick(c->TabContent[i], *this, [tab](ItemBagView& v) { v.OnTabClick(tab); });
    }
  }
  std::weak_ptr<UIView> weak = weak_from_this();
  _bagHandle = ZEL::Event::TypeEventSystem::Global().Register<BagRefreshEvent>([weak](const BagRefreshEvent&) {
    if (auto view = std::dynamic_pointer_cast<ItemBagView>(weak.lock())) view->refreshUI();
  });
  // This function is stored in the view itself, so capturing a shared_ptr here would make the view
  // own itself and never be freed.
  RefreshConsumbles = [weak](std::int32_t count) {
    auto view = std::dynamic_pointer_cast<ItemBagView>(weak.lock());
    if (view == nullptr) return;
    if (ItemBagViewController* c = view->Elements(); c != nullptr && c->ConsumablesText)
      c->ConsumablesText->SetText(std::to_string(count));
  };
  // Built once and kept as a member because the same callback object is passed to both register
  // and unregister. It is attached only when Show finds the outside bag.
  _pointsListener = ItemHasEvent::Callback([weak](std::int32_t count) {
    if (auto view = std::dynamic_pointer_cast<ItemBagView>(weak.lock()); view != nullptr && view->RefreshConsumbles)
      view->RefreshConsumbles(count);
  });
}

void ItemBagView::OnShow() {
  UIView::OnShow();
  // Show and refreshTab read the parameter's fields, so a view opened without one gets the
  // defaults first.
  if (Param() == nullptr) SetParam(std::make_shared<ItemBagViewParam>());
  Show(Showing()).Forget();
}

// Static, so it reaches the view through the showing token and not through this. After each
// co_await the view is fetched from the token again, and the task ends if it no longer yields one.
// The currency listener is attached ahead of the first co_await, so DropCurrencyListeners can find
// it even if the screen closes while sprites are loading.
Engine::Task<void> ItemBagView::Show(ZEL::Core::UI::ShowingToken showing) {
  const auto current = [showing] { return showing.Lock<ItemBagView>(); };
  auto view = current();
  if (view == nullptr || view->Elements() == nullptr) co_return;
  const std::int32_t bag = view->Param()->iType;
  const Item* currency = nullptr;
  std::string banner;
  const std::array<std::string, 4>* tabSprites = nullptr;
  if (bag == static_cast<int>(Bag::OutsideBag)) {
    currency = ItemHelper::GetItemByFlag(kPoints);
    ItemHelper::RegisterOnValueChanged(kPoints, view->_pointsListener);
    view->_listeningPoints = true;
    if (view->Elements()->ConsumablesText)
      view->Elements()->ConsumablesText->SetText(std::to_string(currency != nullptr ? currency->LeftNum() : 0));
    banner = "Bag_Frame_1_1";
    tabSprites = &_outResList;
  } else if (bag == static_cast<int>(Bag::InsideBag)) {
    // Here the item supplies only the icon and the ID for the tip; the amount shown comes from the
    // life's stone().
    currency = ItemHelper::GetItemByFlag(kGold);
    if (GlobalUserData* life = Life()) {
      if (view->Elements()->ConsumablesText) view->Elements()->ConsumablesText->SetText(std::to_string(life->stone()));
      std::weak_ptr<UIView> w = view;
      view->_goldHandle = life->RefreshStone.Register([w] {
        auto v = std::dynamic_pointer_cast<ItemBagView>(w.lock());
        // The life is looked up again at each change instead of being captured, as the one present
        // at registration may have gone by then.
        GlobalUserData* l = Life();
        if (v != nullptr && l != nullptr && v->RefreshConsumbles) v->RefreshConsumbles(l->stone());
      });
    }
    banner = "Bag_Frame_1_2";
    tabSprites = &_inResList;
  }
  if (tabSprites != nullptr && view->_atlasReady) {
    // Pictures and sprite names are paired by index, and the shorter of the two lists ends the
    // loop.
    for (std::size_t i = 0; i < view->Elements()->AnneImageList.size() && i < tabSprites->size(); ++i) {
      Engine::Ref<Engine::Image> image = view->Elements()->AnneImageList[i];
      auto sprite = co_await TryLoad(kAtlas, (*tabSprites)[i]);
      view = current();
      if (view == nullptr) co_return;
      if (image && sprite) image->SetSprite(sprite);
    }
  }
  if (currency != nullptr && currency->Cfg() != nullptr && NamesAtlas(currency->Cfg()->AltasName())) {
    Engine::Ref<Engine::Image> icon = view->Elements()->ConsumablesImage;
    auto sprite = co_await TryLoad(currency->Cfg()->AltasName(), currency->Cfg()->Icon());
    view = current();
    if (view == nullptr) co_return;
    if (icon && sprite) icon->SetSprite(sprite);
  }
  if (!banner.empty() && view->_atlasReady) {
    Engine::Ref<Engine::Image> image = view->Elements()->BannerBg;
    auto sprite = co_await TryLoad(kAtlas, banner);
    view = current();
    if (view == nullptr) co_return;
    if (image && sprite) image->SetSprite(sprite);
  }
  // Set before the grid is filled, so that a later refreshUI rebuilds this same tab.
  view->iTabType = 0;
  view->refreshTab(0);
  if (currency != nullptr) view->ConsumablesID = currency->ID();
}

void ItemBagView::refreshTab(int tab) {
  ItemBagViewController* c = Elements();
  if (c == nullptr || Param() == nullptr) return;
  for (std::size_t i = 0; i < c->TabContent.size(); ++i) {
    if (!c->TabContent[i]) continue;
    c->TabContent[i]->sceneObject()->SetActive(true);
    if (Engine::Transform* mark = Engine::FindByPath<Engine::Transform>(c->TabContent[i]->transform(), "Image"))
      mark->sceneObject()->SetActive(static_cast<int>(i) == tab);
  }
  // Tab 0 covers all kinds, so it takes every caption but the first, while tab n takes only
  // texts[n]. With texts A, B, C, D, tab 0 passes B, C, D and tab 2 passes C. The emptiness test
  // keeps begin() + 1 within the list, and a tab beyond it passes no captions.
  std::vector<std::string> captions;
  const auto& texts = Param()->TabTexts;
  if (tab != 0) {
    if (static_cast<std::size_t>(tab) < texts.size()) captions.push_back(texts[static_cast<std::size_t>(tab)]);
  } else if (!texts.empty()) {
    captions.assign(texts.begin() + 1, texts.end());
  }
  auto* system = QXArchitecture::Interface().GetSystem<ItemBagSystem>();
  if (system == nullptr || !c->GridView) return;
  auto categories = system->GetBagItemCategories(tab, Param()->iType, captions);
  if (!categories.empty()) c->GridView->ResetData(std::move(categories));
}

void ItemBagView::OnTabClick(int tab) {
  ViewKit::PlaySound(kTabSound);
  iTabType = tab;
  refreshTab(tab);
}

void ItemBagView::OnClickConsumables() {
  auto p = std::make_shared<CommonItemTipViewParam>();
  p->ItemId = ConsumablesID;
  p->pos = Engine::Vector3{0, 0, 0};
  if (UIManager* ui = UIManager::Instance()) ui->OpenView<CommonItemTipView>(p).Forget();
}

void ItemBagView::OnClickClose() {
  StaticHelper::PlayClickSound();
  Close();
}

// Can be called repeatedly: the flag and the reset handle make a second call do nothing. OnClose
// and OnDestroy both rely on this.
void ItemBagView::DropCurrencyListeners() {
  if (_listeningPoints) ItemHelper::UnRegisterOnValueChanged(kPoints, _pointsListener);
  _listeningPoints = false;
  if (_goldHandle) _goldHandle->Unregister();
  _goldHandle.reset();
}

void ItemBagView::OnClose() {
  UIView::OnClose();
  DropCurrencyListeners();
}

void ItemBagView::OnDestroy() {
  UIView::OnDestroy();
  DropCurrencyListeners();
  // Belongs here and not in OnClose because OnCreate registers it once per view; dropped on close,
  // it would be missing at the next showing.
  if (_bagHandle) _bagHandle->Unregister();
  _bagHandle.reset();
}

}  // namespace App::Runtime::View
