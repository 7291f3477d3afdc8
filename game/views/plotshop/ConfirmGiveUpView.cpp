/*
 * Asks whether the player really leaves the plot shop. OnShow takes the plot id and the question
 * from the view's parameter, and OnConfirm hands that id to PlotManager's give-up callback before
 * it closes the dialog and then the shop. The close button dismisses the dialog without calling
 * back, so the shop stays open.
 */
#include "game/views/plotshop/ConfirmGiveUpView.h"

#include <utility>

#include "framework/ui/core/UIManager.h"
#include "game/core/plot/PlotManager.h"

#include "game/views/common/ViewKit.h"
#include "game/views/plotshop/BuyItemView.h"
#include "game/views/plotshop/PlotPopupKit.h"

namespace App::Runtime::View {

using PlotPopupKit::OnClickThenSound;
using ViewKit::SetText;

void ConfirmGiveUpViewController::Register() {
  UIController::Define<ConfirmGiveUpViewController>("ConfirmGiveUpViewController")
      .Reference("buttonClose", &ConfirmGiveUpViewController::buttonClose)
      .Reference("buttonConfirm", &ConfirmGiveUpViewController::buttonConfirm)
      .Reference("_dialogInfo", &ConfirmGiveUpViewController::_dialogInfo);
}

void ConfirmGiveUpView::OnCreate() {
  UIView::OnCreate();
  ConfirmGiveUpViewController* c = Elements();
  if (c == nullptr) return;
  OnClick(c->buttonClose, *this, [](ConfirmGiveUpView& v) {
    v.Close();
    StaticHelper::PlayClickSound();
  });
  OnClickThenSound(c->buttonConfirm, *this, &ConfirmGiveUpView::OnConfirm);
}

void ConfirmGiveUpView::OnShow() {
  UIView::OnShow();
  auto p = Param();
  // Falls back to 0 without a parameter, so the id of an earlier showing is not sent again.
  idPlot = p != nullptr ? p->idPlot : 0;
  if (p != nullptr)
    if (ConfirmGiveUpViewController* c = Elements()) SetText(c->_dialogInfo, p->text);
}

void ConfirmGiveUpView::OnConfirm() {
  // An unset callback is skipped, and both views still close.
  if (PlotManager* plots = PlotManager::Instance(); plots != nullptr && plots->CallBackDrawCardGiveupEvent)
    plots->CallBackDrawCardGiveupEvent(idPlot);
  Close();
  if (UIManager* ui = UIManager::Instance()) ui->CloseView<BuyItemView>();
}

}  // namespace App::Runtime::View
