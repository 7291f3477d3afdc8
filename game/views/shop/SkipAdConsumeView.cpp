/*
 * Lets the player choose a number of skip-ad cards, takes them and hands the number to the
 * opener's callback. OnShow resets the count and copies the limit from the parameter; the plus and
 * minus buttons then move _cost, and ConfirmConsumption takes the cards and closes. The number of
 * cards held is read anew at each use, while _holdsCard is settled once per showing.
 */
#include "game/views/shop/SkipAdConsumeView.h"

#include <algorithm>

#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/UIViewInfoAttribute.h"
#include "framework/ui/core/ViewBinding.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/views/tips/CommonItemTipView.h"
#include "game/views/common/ViewKit.h"
#include "game/views/shop/ShopKit.h"

namespace App::Runtime::View {

using ZEL::Core::UI::OnClick;
using ZEL::Core::UI::UIController;

void SkipAdConsumeView::OnCreate() {
  UIView::OnCreate();
  SkipAdConsumeViewController* c = Elements();
  if (c == nullptr) return;
  OnClick(c->ItemInfoButton, *this, [](SkipAdConsumeView&) {
    auto p = std::make_shared<CommonItemTipViewParam>();
    p->ItemId = kSkipAdCardId;
    if (auto* ui = ZEL::Core::UI::UIManager::Instance()) ui->OpenView<CommonItemTipView>(p).Forget();
  });
  OnClick(c->CancelButton, *this, [](SkipAdConsumeView& v) { v.Close(); });
  OnClick(c->ConfirmButton, *this, &SkipAdConsumeView::ConfirmConsumption);
  OnClick(c->MinusButton, *this, &SkipAdConsumeView::MinusBtnClick);
  OnClick(c->PlusButton, *this, &SkipAdConsumeView::PlusBtnClick);
}

void SkipAdConsumeView::OnShow() {
  UIView::OnShow();
  // Everything from the parameter is read at each showing (a cached picker
  // opened again gets its new counts and action).
  _cost = 1;
  _maxCount = Param() != nullptr ? Param()->MaxConsumeAmount : 0;
  SkipAdConsumeViewController* c = Elements();
  if (c != nullptr && c->IntroText) c->IntroText->SetText(Param() != nullptr ? Param()->IntroContent : std::string());
  _holdsCard = ItemHelper::GetItem(kSkipAdCardId) != nullptr;
  ShowAmount();
}

void SkipAdConsumeView::OnClose() {
  ForgetParam();
  UIView::OnClose();
}

std::int32_t SkipAdConsumeView::HeldCount() const { return ShopKit::Held(kSkipAdCardId); }

// Worked out at each call, so cards gained or spent while the picker is open are counted: with a
// limit of 5, 8 held gives 5 and 3 held gives 3.
std::int32_t SkipAdConsumeView::MaxCount() const { return std::min(HeldCount(), _maxCount); }

void SkipAdConsumeView::ShowCost() {
  if (SkipAdConsumeViewController* c = Elements(); c != nullptr && c->CostText)
    c->CostText->SetText(std::to_string(_cost));
}

void SkipAdConsumeView::ShowAmount() {
  if (SkipAdConsumeViewController* c = Elements(); c != nullptr && c->AmountText)
    c->AmountText->SetText("拥有: " + std::to_string(HeldCount()));
}

// Counts down and wraps from 1 to the maximum: with a maximum of 3, 2 becomes 1, and 1 becomes 0
// and then 3. When the maximum is 0 the count stays at 0, which ConfirmConsumption answers with
// kChooseCount.
void SkipAdConsumeView::MinusBtnClick() {
  if (!_holdsCard) return;
  if (_cost >= 1) {
    --_cost;
    ShowCost();
    if (_cost > 0) {
      ShowAmount();
      return;
    }
  }
  _cost = MaxCount();
  ShowCost();
  ShowAmount();
}

// Counts up and wraps past the maximum to 1: with a maximum of 3, 3 becomes 4 and then 1. A count
// above a maximum that has since fallen goes to 1 as well.
void SkipAdConsumeView::PlusBtnClick() {
  if (!_holdsCard) return;
  const std::int32_t max = MaxCount();
  if (_cost <= max) ++_cost;
  if (_cost > max) _cost = 1;
  ShowCost();
  ShowAmount();
}

void SkipAdConsumeView::ConfirmConsumption() {
  if (_cost <= 0) {
    ViewKit::Toast(kChooseCount);
    return;
  }
  // The cards first: the action runs only for cards actually taken.
  if (!ItemHelper::UseItem(kSkipAdCardId, _cost, false)) {
    ViewKit::Toast(kTooFew);
    return;
  }
  // The callback and the count are copied before Close, because OnClose forgets the parameter that
  // holds the callback.
  auto onConfirm = Param() != nullptr ? Param()->OnConfirm : nullptr;
  const std::int32_t cost = _cost;
  Close();
  if (onConfirm) onConfirm(cost);
}

void SkipAdConsumeView::Register() {
  using C = SkipAdConsumeViewController;
  UIController::Define<C>("SkipAdConsumeViewController")
      .Reference("IntroText", &C::IntroText)
      .Reference("ItemInfoButton", &C::ItemInfoButton)
      .Reference("CancelButton", &C::CancelButton)
      .Reference("ConfirmButton", &C::ConfirmButton)
      .Reference("MinusButton", &C::MinusButton)
      .Reference("PlusButton", &C::PlusButton)
      .Reference("AmountText", &C::AmountText)
      .Reference("CostText", &C::CostText);
  ZEL::Core::UI::UIViewRegistry::Register<SkipAdConsumeView>();
}

}  // namespace App::Runtime::View
