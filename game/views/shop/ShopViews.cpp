/*
 * Runs the Register functions of the shop group's screens, and of the card draw's result cell, in
 * one call.
 */
#include "game/views/shop/ShopViews.h"

#include "game/views/shop/LuckyCells.h"
#include "game/views/shop/LuckyMuchResultView.h"
#include "game/views/shop/LuckyPoolDetailView.h"
#include "game/views/shop/LuckyResultView.h"
#include "game/views/shop/LuckyView.h"
#include "game/views/shop/LimitedMallView.h"
#include "game/views/shop/MallBuyTipsView.h"
#include "game/views/shop/MallView.h"
#include "game/views/shop/StoreMainView.h"
#include "game/views/shop/PayGenQRCodeView.h"
#include "game/views/shop/RechargeView.h"
#include "game/views/shop/RedeemCodeGetZhenyuanDialogView.h"
#include "game/views/shop/ShopView.h"
#include "game/views/shop/SkipAdConsumeView.h"

namespace App::Runtime::View {

// A screen's Register, as in SkipAdConsumeView and StoreMainView, defines the controller's named
// references and then adds the view to UIViewRegistry, so a new screen of that kind needs its own
// line here.
void RegisterShopScreens() {
  ShopView::Register();
  SkipAdConsumeView::Register();
  LuckyResultCell::Register();
  LuckyView::Register();
  LuckyResultView::Register();
  LuckyMuchResultView::Register();
  LuckyPoolDetailView::Register();
  StoreMainView::Register();
  MallView::Register();
  MallBuyTipsView::Register();
  LimitedMallView::Register();
  RechargeView::Register();
  PayGenQRCodeView::Register();
  RedeemCodeGetZhenyuanDialogView::Register();
}

}  // namespace App::Runtime::View
