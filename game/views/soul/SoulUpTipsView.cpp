/*
 * Fills a popup that sets a soul's state before a level-up beside its state after it. The level is
 * read from GeneralSoulModel when the popup is shown, so the raise must already be applied by
 * then. Both attribute lists arrive in the parameter, so the opener has to collect the earlier
 * list before it raises the level. Icon, frame and name come from one item row and are written to
 * both sides.
 */
#include "game/views/soul/SoulUpTipsView.h"

#include <string>

#include "framework/ui/core/UIManager.h"
#include "framework/ui/resources/ResManager.h"
#include "framework/ui/widgets/ColorString.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/soul/GeneralSoulModel.h"
#include "game/views/common/CategoryGrid.h"
#include "game/views/common/EquipmentLevelBase.h"

namespace App::Runtime::View {

using ZEL::Core::UI::UIController;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;
using ZEL::Manager::ResManager;

// The shared formatter does the work; " +" goes between name and value and a newline separates the
// attributes.
std::string SoulUpTipsView::AttrLines(const GeneralSoulSystem::AddAttrList& attrs) {
  return EquipmentLevel::AttrLines(attrs, " +", "\n");
}

void SoulUpTipsViewController::Register() {
  using C = SoulUpTipsViewController;
  UIController::Define<C>("SoulUpTipsViewController")
      .Reference("leftLabel", &C::leftLabel)
      .Reference("rightLabel", &C::rightLabel)
      .Reference("leftAttrText", &C::leftAttrText)
      .Reference("rightAttrText", &C::rightAttrText)
      .Reference("leftIconBg", &C::leftIconBg)
      .Reference("leftIcon", &C::leftIcon)
      .Reference("rightIconBg", &C::rightIconBg)
      .Reference("rightIcon", &C::rightIcon)
      .Reference("leftName", &C::leftName)
      .Reference("rightName", &C::rightName)
      .Reference("closeBtn", &C::closeBtn);
}

void SoulUpTipsView::OnCreate() {
  UIView::OnCreate();
  // The button is bound once at creation, not at each showing, so reopening does not add another
  // handler.
  if (SoulUpTipsViewController* c = Elements()) OnClick(c->closeBtn, *this, &SoulUpTipsView::onCloseBtnClick);
}

void SoulUpTipsView::OnShow() {
  UIView::OnShow();
  auto p = Param();
  SoulUpTipsViewController* c = Elements();
  auto* model = QXArchitecture::Interface().GetModel<GeneralSoulModel>();
  // Without parameter, elements or model nothing is written, and the texts keep what they had.
  if (p == nullptr || c == nullptr || model == nullptr) return;
  const std::int32_t level = model->getSoulLevel(p->ID);
  // With the model at level 5, the left label reads 4 and the right label reads 5.
  if (c->leftLabel) c->leftLabel->SetText(std::to_string(level - 1 < 0 ? 1 : level - 1));
  if (c->rightLabel) c->rightLabel->SetText(std::to_string(level));
  // A soul without an item row skips icons, frames and names, while levels and attributes are
  // still filled.
  if (const auto* item = ItemHelper::GetItemCfg(p->ID)) {
    for (const auto& icon : {c->leftIcon, c->rightIcon})
      if (NamesAtlas(item->AltasName())) LoadSpriteFor(ResManager::LoadSpriteAsync(item->AltasName(), item->Icon()), icon, Showing()).Forget();
    for (const auto& bg : {c->leftIconBg, c->rightIconBg})
      LoadSpriteFor(LoadSpriteHelper::LoadItemBGByQuality(item->Quality(), LoadSpriteHelper::Bgtype::Type1), bg, Showing()).Forget();
    const std::string name =
        "<color=" + ZEL::Core::UI::Widgets::ColorString::GetColorStringByQuality(item->Quality()) + ">" + item->Name() + "</color>";
    for (const auto& t : {c->leftName, c->rightName})
      if (t) t->SetText(name);
  }
  if (c->leftAttrText) c->leftAttrText->SetText(AttrLines(p->preAttrs));
  if (c->rightAttrText) c->rightAttrText->SetText(AttrLines(p->curAttrs));
}

void SoulUpTipsView::onCloseBtnClick() { Close(); }

}  // namespace App::Runtime::View
