/*
 * Asks the player whether to enter the tribulation dungeon and hands the answer to the opener's
 * callbacks. OnPreload loads the event picture into _eventSprite, and OnShow sets it together with
 * the texts of the current and next period. OnShow also sets _isShowOK and _atTop, which the two
 * button handlers read to decide whether a tap counts.
 */
#include "game/views/plotshop/RobSureView.h"

#include <utility>

#include "framework/ui/core/UIManager.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/userdata/GlobalUserData.h"
#include "game/views/common/ViewKit.h"
#include "game/views/common/PlaySprites.h"

#include "game/views/plotshop/PlotPopupKit.h"

namespace App::Runtime::View {

using PlotPopupKit::OnClickThenSound;
using ViewKit::SetText;

void RobSureViewController::Register() {
  UIController::Define<RobSureViewController>("RobSureViewController")
      .Reference("textDesc", &RobSureViewController::textDesc)
      .Reference("btnSure", &RobSureViewController::btnSure)
      .Reference("btnCancel", &RobSureViewController::btnCancel)
      .Reference("CurPeriod", &RobSureViewController::CurPeriod)
      .Reference("NextPeriod", &RobSureViewController::NextPeriod)
      .Reference("imgIcon", &RobSureViewController::imgIcon);
}

Engine::Task<void> RobSureView::OnPreload() {
  co_await UIView::OnPreload();
  // Dropped first, so that a showing without a current plot does not keep the picture of an
  // earlier one; OnShow leaves the icon alone when this is null.
  _eventSprite.reset();
  PlotManager* plots = PlotManager::Instance();
  const auto* plot = plots != nullptr ? plots->CurPlotDefine() : nullptr;
  if (plot == nullptr) co_return;
  // The first image of the plot's list is used; an empty list falls back to kDefaultImage, held in
  // _res.
  const std::string key = !plot->EventImageRes().empty() ? plot->EventImageRes()[0] : _res;
  _eventSprite = co_await LoadPlaySprite(key);
}

void RobSureView::OnCreate() {
  UIView::OnCreate();
  RobSureViewController* c = Elements();
  if (c == nullptr) return;
  OnClickThenSound(c->btnSure, *this, &RobSureView::OnButtonSureClick);
  OnClickThenSound(c->btnCancel, *this, &RobSureView::OnButtonCancelClick);
}

void RobSureView::OnShow() {
  UIView::OnShow();
  // Both flags are cleared before the checks below, so after an early return neither button
  // answers.
  _isShowOK = false;
  _atTop = false;
  const GlobalUserData* life = ViewKit::Life();
  const auto* current = life != nullptr ? life->PromotionCtrl().CurPeriodDefine() : nullptr;
  const auto& next = life != nullptr ? life->PromotionCtrl().NextLvlPeriodDefines() : std::nullopt;
  RobSureViewController* c = Elements();
  if (current == nullptr || c == nullptr) return;
  SetText(c->textDesc, current->UpGradeDesc());
  SetText(c->CurPeriod, current->LvlName());
  if (!IsNull(c->imgIcon) && _eventSprite != nullptr) c->imgIcon->SetSprite(_eventSprite);
  // At the top level the list names the top periods themselves.
  if (life->PromotionCtrl().IsMaxLvl() || !next.has_value() || next->empty() || next->front() == nullptr) {
    // The top period: nothing to enter, but the question can be closed.
    SetText(c->NextPeriod, "");
    // _isShowOK stays false here: a tap on sure returns at once, while cancel passes its check
    // through _atTop.
    _atTop = true;
    return;
  }
  SetText(c->NextPeriod, next->front()->LvlName());
  _isShowOK = true;
}

void RobSureView::OnClose() {
  UIView::OnClose();
  ForgetParam();
}

void RobSureView::OnButtonSureClick() {
  if (!_isShowOK) return;
  auto param = Param();
  // The callback runs before CloseView, because OnClose forgets the parameter that carries it.
  if (param != nullptr && param->sureAction) param->sureAction();
  if (UIManager* ui = UIManager::Instance()) ui->CloseView<RobSureView>();
}

void RobSureView::OnButtonCancelClick() {
  // Ignored only when both flags are false, which means OnShow found no current period or no
  // controller.
  if (!_isShowOK && !_atTop) return;
  auto param = Param();
  if (param != nullptr && param->cancelAction) param->cancelAction();
  if (UIManager* ui = UIManager::Instance()) ui->CloseView<RobSureView>();
}

}  // namespace App::Runtime::View
