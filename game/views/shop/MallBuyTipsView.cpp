/*
 * Shows an offer's price and rewards and buys it on confirmation. Each showing copies the offer
 * out of the view's parameter, and both drawing and buying work from that copy. The callback stays
 * in the parameter until a purchase succeeds, so it has to be fetched before closing, which drops
 * the parameter.
 */
#include "game/views/shop/MallBuyTipsView.h"

#include <algorithm>
#include <cmath>

#include "framework/extensions/RichTextExtension.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/views/gains/ItemGainsScrollView.h"
#include "game/views/common/ViewKit.h"

#include "game/views/shop/MallKit.h"

namespace App::Runtime::View {

using ZEL::Core::UI::UIController;

using namespace MallKit;

// ---- the buy confirmation ----

void MallBuyTipsView::OnCreate() {
  UIView::OnCreate();
  if (MallBuyTipsViewController* c = Elements()) {
    OnClick(c->SureBtn, *this, &MallBuyTipsView::onClickSureBtn);
    OnClick(c->CloseBtn, *this, &MallBuyTipsView::onClickCloseBtn);
  }
}

void MallBuyTipsView::OnShow() {
  UIView::OnShow();
  // Assigned on each showing, so an opening without a parameter shows an empty offer and not the
  // one from last time.
  _itemData = Param() != nullptr ? Param()->ItemData : MallItemData{};
  RefreshUI();
}

void MallBuyTipsView::OnClose() {
  ForgetParam();
  UIView::OnClose();
}

void MallBuyTipsView::RefreshUI() {
  MallBuyTipsViewController* c = Elements();
  if (c == nullptr) return;
  if (c->priceText) c->priceText->SetText(_itemData.price == 0 ? std::string("免费") : std::to_string(_itemData.price));
  ViewKit::SetActive(c->priceImage, true);
  LoadCurrencyIcon(c->priceImage, FlagOf(_itemData.mallType)).Forget();
  InitGainsScrollView();
}

void MallBuyTipsView::InitGainsScrollView() {
  MallBuyTipsViewController* c = Elements();
  if (c == nullptr || !c->ScrollView) return;
  auto rows = std::make_shared<ItemGainsScrollView::Rows>();
  for (const auto& r : _itemData.RewardList) {
    ItemGainsData d;
    d.itemID = r.Id();
    d.itemCount = r.Num();
    // An item without a config row keeps the default quality and is still listed.
    if (const auto* row = ItemHelper::GetItemCfg(r.Id())) d.quality = row->Quality();
    rows->push_back(d);
  }
  // Higher quality comes first, then the larger count; full ties keep the offer's own order. As
  // (quality, count), the rewards (3, 5), (4, 1), (3, 20) become (4, 1), (3, 20), (3, 5).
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
  // Copied before Close(), because OnClose forgets the parameter that holds it. It runs last, when
  // the dialog has already been told to close.
  auto callBack = Param() != nullptr ? Param()->CallBack : nullptr;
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

}  // namespace App::Runtime::View
