/*
 * Fills a grid with the top-up packs of the mall system and turns a tap on a cell into a purchase
 * of its pack. The view holds the sprite atlas and the mall-refresh listening while it is shown;
 * each refresh signal reads the packs again and refills the grid. Cells are redrawn in place for
 * other packs, so their icon loads carry a number that tells a late result from a current one.
 */
#include "game/views/shop/RechargeView.h"

#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/UIViewInfoAttribute.h"
#include "framework/ui/core/ViewBinding.h"
#include "framework/ui/dialogs/AlertViewParam.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "framework/ui/resources/ResManager.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/seams/SystemSeams.h"
#include "game/systems/mall/MallSystem.h"
#include "game/views/common/ViewKit.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/FindByPath.h"

namespace App::Runtime::View {

using ZEL::Core::UI::OnClick;
using ZEL::Core::UI::UIController;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;
using ZEL::Manager::ResManager;

namespace {

// Looked up at each use and may be null, which the callers check.
MallSystem* Rules() { return QXArchitecture::Interface().GetSystem<MallSystem>(); }

}  // namespace

// ---- a top-up cell ----

void RechargeItem::CollectViews(Engine::SceneObject& root) {
  Engine::Transform* t = root.transform();
  name = Engine::FindByPath<Engine::Text>(t, "name");
  giftImage = Engine::FindByPath<Engine::Image>(t, "GiftImage");
  consumableText = Engine::FindByPath<Engine::Text>(t, "consumables/num");
  bgBtn = Engine::FindByPath<Engine::Button>(t, "bg");
  consumableBtn = Engine::FindByPath<Engine::Button>(t, "consumables");
  Tips = Engine::FindByPath<Engine::Image>(t, "tips");
  Tips1 = Engine::FindByPath<Engine::Image>(t, "tips1");
  TipsText = Engine::FindByPath<Engine::Text>(t, "tips1/label");
}

void RechargeItem::UpdateViews(const RechargeItemData& model) {
  // A cell is updated many times but bound once; binding again at each update could make one tap
  // start several purchases.
  if (!_bound) {
    _bound = true;
    OnClick(bgBtn, *this, &RechargeItem::onClickconsumableBtn);
    OnClick(consumableBtn, *this, &RechargeItem::onClickconsumableBtn);
  }
  _mdoel = model;
  RefreshUI();
}

void RechargeItem::RefreshUI() {
  // Numbers this redraw so that an older icon load can be told apart. If redraw 1 is still loading
  // when redraw 2 starts, its sprite arrives to find _binding at 2 and is dropped.
  const std::uint64_t binding = ++_binding;
  if (!_mdoel.GoodsResAtlas.empty() || !_mdoel.GoodsRes.empty()) {
    // The values go in as parameters, not captures: the coroutine frame keeps its own copies,
    // while the lambda object itself dies at the end of this statement, before the load finishes.
    [](std::weak_ptr<RechargeItem> weak, std::uint64_t binding, std::string atlas, std::string res) -> Engine::Task<void> {
      auto sprite = co_await ResManager::LoadSpriteAsync(atlas, res);
      auto cell = weak.lock();
      if (cell == nullptr || cell->_binding != binding || !cell->giftImage) co_return;
      LoadSpriteHelper::LoadSpriteByRes(cell->giftImage.Get(), sprite);
    }(weak_from_this(), binding, _mdoel.GoodsResAtlas, _mdoel.GoodsRes)
                                                                       .Forget();
  }
  ViewKit::SetActive(Tips, false);
  ViewKit::SetActive(Tips1, false);
  if (name) name->SetText(_mdoel.Desc);
  if (consumableText) consumableText->SetText(ShopKit::YuanText(_mdoel.price));
}

void RechargeItem::onClickconsumableBtn() {
  // The pack is read at the tap, so a reused cell buys the one it shows now.
  if (MallSystem* rules = Rules()) rules->BuyLingYuByRMB(_mdoel.PackageId);
  Engine::Debug::Log("shop: ==========购买" + _mdoel.Desc + "============");
}

// ---- the top-up list ----

Engine::Task<void> RechargeView::OnPreload() {
  co_await ResManager::LoadSpriteAtlasAsync(kBindResKey);
  // Marks one hold on the atlas, which OnClose gives back.
  _atlasHeld = true;
}

void RechargeView::OnCreate() {
  UIView::OnCreate();
  if (RechargeViewController* c = Elements()) OnClick(c->CloseBtn, *this, [](RechargeView& v) { v.Close(); });
}

void RechargeView::OnShow() {
  UIView::OnShow();
  // A kept list shown again takes its atlas and its listening back.
  if (!_atlasHeld) {
    _atlasHeld = true;
    // Not awaited, so the list is filled without waiting for the atlas.
    ResManager::LoadSpriteAtlasAsync(kBindResKey).Forget();
  }
  // The listener holds the view weakly, so a refresh arriving after the view is gone does nothing.
  std::weak_ptr<UIView> weak = weak_from_this();
  _page.OnMallRefresh([weak] {
    if (auto v = std::dynamic_pointer_cast<RechargeView>(weak.lock())) v->OnRefreshUI();
  });
  RefreshUI();
}

void RechargeView::RefreshUI() {
  MallSystem* rules = Rules();
  RechargeViewController* c = Elements();
  if (rules == nullptr || c == nullptr || !c->GridView) return;
  auto packs = rules->GetRechageItemDatas();
  // An empty answer leaves the grid's present cells alone.
  if (!packs.empty()) ShopPage::Fill(c->GridView, std::move(packs), false);
}

void RechargeView::OnRefreshUI() { RefreshUI(); }

void RechargeView::OnClose() {
  // The flag pairs the unload with a load, so closing twice cannot release the atlas twice.
  if (_atlasHeld) ResManager::Unload(kBindResKey);
  _atlasHeld = false;
  UIView::OnClose();
  _page.Stop();
}

void RechargeView::OnDestroy() {
  UIView::OnDestroy();
  // Stops the listening here too, in case the view is destroyed without a close.
  _page.Stop();
}

void RechargeView::Register() {
  Engine::ComponentRegistry::Define<RechargeGridView>("RechargeGridView").Reference("list", &RechargeGridView::list);
  using C = RechargeViewController;
  UIController::Define<C>("RechargeViewController")
      .Reference("CloseBtn", &C::CloseBtn)
      .Reference("BannerImage", &C::BannerImage)
      .Reference("ConsumablesNumText", &C::ConsumablesNumText)
      .Reference("GridView", &C::GridView);
  ZEL::Core::UI::UIViewRegistry::Register<RechargeView>();
}

}  // namespace App::Runtime::View
