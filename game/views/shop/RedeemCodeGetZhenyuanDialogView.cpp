/*
 * Shows an amount taken from the view's param and credits it to the user record when the button is
 * pressed. OnShow copies the amount into count, and the click handler credits that same field, so
 * the number displayed and the number requested agree.
 */
#include "game/views/shop/RedeemCodeGetZhenyuanDialogView.h"

#include <string>

#include "framework/ui/core/UIViewInfoAttribute.h"
#include "framework/ui/core/ViewBinding.h"
#include "game/core/userdata/UserDataManager.h"
#include "game/views/common/ViewKit.h"

namespace App::Runtime::View {

using ZEL::Core::UI::OnClick;
using ZEL::Core::UI::UIController;

void RedeemCodeGetZhenyuanDialogView::OnCreate() {
  UIView::OnCreate();
  if (RedeemCodeGetZhenyuanDialogViewController* c = Elements())
    OnClick(c->buttonOK, *this, &RedeemCodeGetZhenyuanDialogView::OnButtonOKClick);
}

void RedeemCodeGetZhenyuanDialogView::OnShow() {
  UIView::OnShow();
  const auto param = Param();
  // Set at each showing, so a showing without a param gets 0 and not the previous amount.
  count = param != nullptr ? param->zhenyuanCount : 0;
  if (RedeemCodeGetZhenyuanDialogViewController* c = Elements(); c != nullptr && c->textNum)
    c->textNum->SetText(std::to_string(count));
}

void RedeemCodeGetZhenyuanDialogView::OnButtonOKClick() {
  // The toast tells what the record got, which is the amount shown unless
  // the record is full.
  const std::int32_t credited = UserDataManager::Instance()->AddSpiritPoint(count);
  Close();
  // If 50 is shown but the record takes only 20, the toast ends in 20.
  ViewKit::Toast(kToast + std::to_string(credited));
}

void RedeemCodeGetZhenyuanDialogView::Register() {
  using C = RedeemCodeGetZhenyuanDialogViewController;
  UIController::Define<C>("RedeemCodeGetZhenyuanDialogViewController")
      .Reference("buttonOK", &C::buttonOK)
      .Reference("textNum", &C::textNum);
  ZEL::Core::UI::UIViewRegistry::Register<RedeemCodeGetZhenyuanDialogView>();
}

}  // namespace App::Runtime::View
