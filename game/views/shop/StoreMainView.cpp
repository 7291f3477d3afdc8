/*
 * Shows the store's frame and swaps the page inside it when a tab is chosen. OnShow takes the tab
 * from the parameter and goes through OnTabClick just as a tap does. OnTabClick starts the
 * SwitchTab coroutine, which sets up the currency header, opens the page under Content and marks
 * the tab's button. _iTabType holds the latest tab asked for, and SwitchTab looks at it again
 * after its waits, so a second tap takes over from the first.
 */
#include "game/views/shop/StoreMainView.h"

#include <algorithm>
#include <cmath>

#include "framework/extensions/RichTextExtension.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/views/tips/CommonItemTipView.h"
#include "game/views/common/ViewKit.h"
#include "game/views/shop/RechargeView.h"

#include "game/views/shop/LimitedMallView.h"
#include "game/views/shop/MallKit.h"
#include "game/views/shop/MallView.h"
#include "platform/core/FindByPath.h"

namespace App::Runtime::View {

using ZEL::Core::UI::UIController;

using namespace MallKit;

// ---- the store frame ----

const std::vector<std::pair<int, MallType>>& StoreMainView::StoreConst() {
  static const std::vector<std::pair<int, MallType>> tabs = {{0, MallType::CollectMall}, {1, MallType::LingYuMall}};
  return tabs;
}

namespace {

// Null means that the number has no tab; otherwise the pointer leads into StoreConst's static list
// and stays valid.
const MallType* TypeOfTab(int tab) {
  for (const auto& [key, type] : StoreMainView::StoreConst())
    if (key == tab) return &type;
  return nullptr;
}

}  // namespace

void StoreMainView::OnCreate() {
  UIView::OnCreate();
  StoreMainViewController* c = Elements();
  if (c == nullptr) {
    Engine::Debug::LogError("shop: the template has no StoreMainViewController");
    return;
  }
  OnClick(c->CloseBtn, *this, &StoreMainView::OnClickCloseBtn);
  for (int i = 0; i < static_cast<int>(c->TabContent.size()); ++i) {
    const auto& button = c->TabContent[static_cast<std::size_t>(i)];
    // Buttons in the template beyond the known tabs are hidden: of four buttons, 2 and 3
    // disappear.
    ViewKit::SetActive(button, TypeOfTab(i) != nullptr);
    OnClick(button, *this, [i](StoreMainView& v) {
      ViewKit::PlaySound("SFX/Interactive4.mp3");
      v.OnTabClick(i);
    });
  }
  OnClick(c->ConsumablesBtn, *this, &StoreMainView::OnConsumablesClick);
}

void StoreMainView::OnShow() {
  UIView::OnShow();
  if (auto param = Param()) {
    // A number without a tab falls back to the first one, so 7 opens tab 0. Without a parameter
    // _iTabType keeps its value, and a view shown again returns to its last tab.
    _iTabType = TypeOfTab(param->TabType) != nullptr ? param->TabType : StoreConst().front().first;
  }
  OnTabClick(_iTabType);
}

void StoreMainView::OnClose() {
  _currency.Stop();
  UIView::OnClose();
}

void StoreMainView::OnTabClick(int tab) {
  if (TypeOfTab(tab) == nullptr) tab = StoreConst().front().first;
  _tab = SwitchTab(Showing(), tab);
  // Forget is called on a copy, so _tab still holds the task for TabTask.
  Engine::Task<void> running = _tab;
  running.Forget();
}

Engine::Task<void> StoreMainView::SwitchTab(ZEL::Core::UI::ShowingToken showing, int tab) {
  auto view = showing.Lock<StoreMainView>();
  if (view == nullptr) co_return;
  StoreMainViewController* c = view->Elements();
  if (c == nullptr) co_return;
  view->_iTabType = tab;
  // The dereference relies on OnTabClick, which replaces a number without a tab before it starts
  // this coroutine.
  view->_mallType = *TypeOfTab(tab);
  const MallType type = view->_mallType;
  std::weak_ptr<ZEL::Core::UI::UIView> weak = view;
  Engine::Ref<Engine::Image> header = c->ConsumablesImage;
  Engine::Ref<Engine::Transform> content = c->Content;
  if (header) header->transform()->parent()->sceneObject()->SetActive(type != MallType::LimitedMall);
  if (type != MallType::LimitedMall) {
    const char* flag = FlagOf(type);
    view->_currency.Watch(flag, [weak](std::int32_t n) {
      if (auto v = Locked<StoreMainView>(weak)) v->ChangeValue(n);
    });
    const Item* item = ItemHelper::GetItemByFlag(flag);
    // 0 stands for a currency flag that has no item.
    view->_consumablesID = item != nullptr ? item->ID() : 0;
    view->ChangeValue(HeldByFlag(flag));
    // The strong pointer is let go for the wait, so a slow icon does not keep the view alive; the
    // token is locked again afterwards.
    view.reset();
    co_await LoadCurrencyIcon(header, flag);
    view = showing.Lock<StoreMainView>();
    // A tap on another tab during the load has changed _iTabType and started its own switch, so
    // this one stops before it opens the old tab's page.
    if (view == nullptr || view->_iTabType != tab) co_return;
    view->ChangeValue(HeldByFlag(flag));
  }
  // The tab's page under Content.
  std::shared_ptr<ZEL::Core::UI::UIViewParam> param;
  if (type == MallType::CollectMall || type == MallType::LingYuMall) {
    auto p = std::make_shared<MallViewParam>();
    p->mallType = type;
    param = p;
  }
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
  if (StoreMainViewController* cc = view->Elements())
    for (int i = 0; i < static_cast<int>(cc->TabContent.size()); ++i) {
      const auto& button = cc->TabContent[static_cast<std::size_t>(i)];
      if (!button) continue;
      // The mark is compared with _iTabType and not with this call's tab, so an older switch that
      // finishes late still marks the tab chosen last.
      if (auto* mark = Engine::FindByPath<Engine::Transform>(button->transform()->parent(), "Image"))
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
  if (StoreMainViewController* c = Elements(); c != nullptr && c->ConsumablesText)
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

}  // namespace App::Runtime::View
