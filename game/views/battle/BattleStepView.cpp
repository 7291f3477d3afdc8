/*
 * Fills the popup for one fight from the parameter it was opened with. OnCreate binds the buttons,
 * OnShow writes the damage figures and hides the detail box, and a detail button then opens that
 * box through ShowDetail until the mask is tapped. A missing parameter counts as an empty
 * BattleData in both places that read it.
 */
#include "game/views/battle/BattleStepView.h"

#include "game/views/common/ViewKit.h"

namespace App::Runtime::View {

using namespace BattlePopupKit;
using ViewKit::SetActive;
using ViewKit::SetText;
using AttrType = ::cfg::Role::AttrType;

void BattleStepViewController::Register() {
  UIController::Define<BattleStepViewController>("BattleStepViewController")
      .Reference("textWuHurt", &BattleStepViewController::textWuHurt)
      .Reference("textFashuHurt", &BattleStepViewController::textFashuHurt)
      .Reference("textSpeHurt", &BattleStepViewController::textSpeHurt)
      .Reference("textTotalHurt", &BattleStepViewController::textTotalHurt)
      .Reference("textTZBearHurt", &BattleStepViewController::textTZBearHurt)
      .Reference("btnSure", &BattleStepViewController::btnSure)
      .Reference("btnWuLiHurt", &BattleStepViewController::btnWuLiHurt)
      .Reference("btnFashuHurt", &BattleStepViewController::btnFashuHurt)
      .Reference("btnTeshuHurt", &BattleStepViewController::btnTeshuHurt)
      .Reference("btnFinalHurt", &BattleStepViewController::btnFinalHurt)
      .Reference("btnMask", &BattleStepViewController::btnMask)
      .Reference("objParent", &BattleStepViewController::objParent)
      .Reference("txtTitle", &BattleStepViewController::txtTitle)
      .Reference("txtContent", &BattleStepViewController::txtContent)
      .Reference("contentSizeFitter", &BattleStepViewController::contentSizeFitter);
}

void BattleStepView::OnCreate() {
  UIView::OnCreate();
  BattleStepViewController* c = Elements();
  if (c == nullptr) return;
  // Bound at creation and not in OnShow, so showing the view again does not bind the handlers a
  // second time.
  BindButtons(*c, *this);
}

void BattleStepView::OnShow() {
  UIView::OnShow();
  BattleStepViewController* c = Elements();
  if (c == nullptr) return;
  const BattleData d = Param() != nullptr ? Param()->data : BattleData{};
  SetText(c->textWuHurt, std::to_string(d.realWuliHurt));
  SetText(c->textFashuHurt, std::to_string(d.realFashuHurt));
  SetText(c->textTotalHurt, std::to_string(d.realFinalHurt));
  // This figure belongs to the hero and not to the fight, so it comes from the battle under way
  // and not from the parameter.
  SetText(c->textTZBearHurt, std::to_string(RoleData().tzDefence));
  attrHurtDesc = StaticHelper::GetAttrKeyNameByType(static_cast<AttrType>(d.teshuType));
  SetText(c->textSpeHurt, BattleTexts::SpecialLine(d, true));
  // A detail box left open at an earlier showing would otherwise still cover the new figures.
  SetActive(c->objParent, false);
}

void BattleStepView::ShowDetail(BattleTexts::Detail detail) {
  BattleStepViewController* c = Elements();
  if (c == nullptr) return;
  // Indexed by the value of Detail, so the order must match the enum: TeShu is 2 and takes the
  // third title.
  static const char* const kTitles[] = {"受到的外伤", "受到的内伤", "受到的属性伤害", "受到的最终伤害"};
  SetActive(c->objParent, true);
  SetText(c->txtTitle, kTitles[static_cast<int>(detail)]);
  // The text is built at each tap, so it uses the hero's figures and candle values of that moment.
  SetText(c->txtContent, BattleTexts::RoundDetail(detail, Param() != nullptr ? Param()->data : BattleData{}));
  // Must follow the new text, since the box's size depends on it.
  Relayout(c->contentSizeFitter);
}

void BattleStepView::OnMaskClick() {
  if (BattleStepViewController* c = Elements()) SetActive(c->objParent, false);
}

}  // namespace App::Runtime::View
