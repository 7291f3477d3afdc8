/*
 * Fills the conversion dialog and carries out the exchange. OnShow resets the counters and finds
 * the piece item; from then on the plus and minus handlers go through Compute, which settles the
 * chosen levels and the exchange items they cost and redraws the texts. OnClickSure does not
 * calculate again: it spends the _exhangeCount the last Compute left, so a change to the choice
 * has to pass through Compute. _addLevel counts from zero, so 0 stands for one level.
 */
#include "game/views/soul/SoulConversionView.h"

#include <algorithm>
#include <string>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/event/TypeEventSystem.h"
#include "framework/extensions/RichTextExtension.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/ViewBinding.h"
#include "framework/ui/resources/ResManager.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/common/GameEvents.h"
#include "game/core/items/Item.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/seams/Notices.h"
#include "game/systems/common/SystemEvents.h"
#include "game/systems/soul/GeneralSoulSystem.h"
#include "game/views/common/CategoryGrid.h"
#include "game/views/common/ViewKit.h"

#include "game/views/soul/SoulPieceKit.h"
namespace App::Runtime::View {

using ZEL::App::Config::ConfigManager;
using ZEL::Core::Extensions::RichTextExtension;
using ZEL::Core::UI::UIController;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;
using ZEL::Manager::ResManager;

using namespace SoulPieceKit;

void SoulConversionViewController::Register() {
  using C = SoulConversionViewController;
  UIController::Define<C>("SoulConversionViewController")
      .Reference("LeftItemBg", &C::LeftItemBg)
      .Reference("LeftItemIcon", &C::LeftItemIcon)
      .Reference("LeftCountMsg", &C::LeftCountMsg)
      .Reference("LeftName", &C::LeftName)
      .Reference("RightItemBg", &C::RightItemBg)
      .Reference("RightItemIcon", &C::RightItemIcon)
      .Reference("RightName", &C::RightName)
      .Reference("LevelTxt", &C::LevelTxt)
      .Reference("ProcessTxt", &C::ProcessTxt)
      .Reference("LevelUpTxt", &C::LevelUpTxt)
      .Reference("MinusBtn", &C::MinusBtn)
      .Reference("PlusBtn", &C::PlusBtn)
      .Reference("ConsumeTxt", &C::ConsumeTxt)
      .Reference("CancleBtn", &C::CancleBtn)
      .Reference("SureBtn", &C::SureBtn)
      .Reference("ProcessImage", &C::ProcessImage);
}

void SoulConversionView::OnCreate() {
  UIView::OnCreate();
  SoulConversionViewController* c = Elements();
  if (c == nullptr) return;
  OnClick(c->CancleBtn, *this, &SoulConversionView::OnClickCancel);
  OnClick(c->SureBtn, *this, &SoulConversionView::OnClickSure);
  OnClick(c->MinusBtn, *this, &SoulConversionView::OnClickMinus);
  OnClick(c->PlusBtn, *this, &SoulConversionView::OnClickPlus);
}

void SoulConversionView::OnShow() {
  UIView::OnShow();
  // A default parameter replaces a missing one so that the lines below can read Param() unchecked.
  // Its cfg is null, which leaves _itemCfg null.
  if (Param() == nullptr) SetParam(std::make_shared<SoulConversionViewParam>());
  _exhangeCount = 0;
  _addLevel = 0;
  // Compute only ever sets this flag to true, so a tip left over from an earlier showing has to be
  // cleared here.
  _isShowLevelUpTip = false;
  SoulConversionViewController* c = Elements();
  if (c == nullptr) return;
  _itemCfg = Param()->cfg != nullptr ? ItemHelper::GetItemCfg(Param()->cfg->PieceID()) : nullptr;
  const auto* exchange = ExchangeItemOf(_itemCfg);
  LoadFrame(Param()->data.Quality, c->LeftItemBg, Showing());
  LoadFrame(Param()->data.Quality, c->RightItemBg, Showing());
  if (c->LeftName) c->LeftName->SetText(exchange != nullptr ? exchange->Name() : std::string());
  if (exchange != nullptr) LoadIcon(exchange, exchange->Icon(), c->LeftItemIcon, Showing());
  if (c->RightName) c->RightName->SetText(Param()->data.Name);
  LoadIcon(_itemCfg, Param()->data.IconRes, c->RightItemIcon, Showing());
  // The current level goes in first because Compute rewrites this text only when the choice is
  // affordable.
  if (c->LevelTxt) c->LevelTxt->SetText(std::to_string(Param()->data.Level));
  Compute(_addLevel, false);
}

// Ends in one of three ways: r is affordable and becomes the choice, an asked r is refused, or the
// old _addLevel stays and all exchange items held are offered. With a need of 50 and 20 pieces
// held, 40 exchange items pass (40 >= 30) and 30 are to be spent; with 25 the test fails and all
// 25 are offered.
void SoulConversionView::Compute(int r, bool asked) {
  SoulConversionViewController* c = Elements();
  if (c == nullptr || Param() == nullptr) return;
  const auto* exchange = ExchangeItemOf(_itemCfg);
  const std::int32_t a = exchange != nullptr ? Held(exchange->ID()) : 0;
  const std::int32_t b = _itemCfg != nullptr ? Held(_itemCfg->ID()) : 0;
  const std::int32_t level = Param()->data.Level;
  // A level without a row in the level-up table cannot be reached: the
  // need is -1 and the request is never affordable.
  const std::int32_t need = PiecesForLevels(level, level + r);
  const bool affordable = need >= 0 && a > 0 && static_cast<std::int64_t>(a) >= static_cast<std::int64_t>(need) - b;
  std::int32_t target = level + r;
  if (affordable) {
    _levelUpConsumableCount = need;
    _exhangeCount = need - b;
    _addLevel = r;
    _isShowLevelUpTip = true;
    // One more than the target because r = 0 already means one level: at level 3, r = 2 shows 6
    // here and +3 in the tip.
    if (c->LevelTxt) c->LevelTxt->SetText(std::to_string(target + 1));
  } else if (asked) {
    // A refused request leaves the dialog as it was.
    Seams::Notices::Toast(kRefused);
    // Goes one call deep at most, since asked is false this time.
    Compute(_addLevel, false);
    return;
  } else {
    _levelUpConsumableCount = need;
    target = level + _addLevel;
    _exhangeCount = a;
  }
  // The pieces held may cover the need by themselves: with 60 held and 50 needed the subtraction
  // above gives -10, which must reach neither the label nor the spend.
  if (need >= 0 && b >= need) _exhangeCount = 0;
  ViewKit::SetActive(c->LevelUpTxt, _isShowLevelUpTip);
  if (c->LevelUpTxt) c->LevelUpTxt->SetText("等级+" + std::to_string(_addLevel + 1));
  if (c->ConsumeTxt) c->ConsumeTxt->SetText(std::to_string(_addLevel + 1));
  // The bar compares the pieces held with the cost looked up for the target alone, not with the
  // whole need: 30 held of 40 fills 0.75. A cost of zero or less gives a full bar instead of a
  // division by zero.
  const std::int32_t n = PiecesForLevel(target);
  if (c->ProcessTxt) c->ProcessTxt->SetText(std::to_string(b) + " / " + std::to_string(n));
  if (c->ProcessImage) c->ProcessImage->SetFillAmount(n > 0 ? static_cast<float>(b) / static_cast<float>(n) : 1.0f);
  if (c->LeftCountMsg)
    c->LeftCountMsg->SetText("数量:" + std::to_string(a) + RichTextExtension::Color("-" + std::to_string(_exhangeCount), "#FF0000"));
}

void SoulConversionView::OnClickMinus() { Compute(std::max(_addLevel - 1, 0), false); }

void SoulConversionView::OnClickPlus() {
  if (Param() == nullptr) return;
  const std::int32_t top = ConfigManager::Tables().Vertical().MaxSoulLevel();
  // With a top level of 10 and a soul at 7, _addLevel may still go from 1 to 2 (9 < 10), which
  // displays level 10. The next press fails 10 < 10 and does nothing, without a toast.
  if (Param()->data.Level + _addLevel + 1 < top) Compute(_addLevel + 1, true);
}

void SoulConversionView::OnClickCancel() {
  if (UIManager* ui = UIManager::Instance()) ui->CloseView<SoulConversionView>();
}

void SoulConversionView::OnClickSure() {
  // The dialog is closed before the outcome is known, so the player learns of a failure by toast
  // and has to reopen it to try again.
  OnClickCancel();
  const auto* exchange = ExchangeItemOf(_itemCfg);
  const Item* held = exchange != nullptr ? ItemHelper::GetItem(exchange->ID()) : nullptr;
  // A missing exchange item also ends here, so exchange is not null below.
  if (held == nullptr) {
    Seams::Notices::Toast(kNoItems);
    return;
  }
  if (_exhangeCount <= 0) {
    Seams::Notices::Toast(kNotNeeded);
    return;
  }
  // Spent first: pieces come only for exchange items actually given.
  if (held->LeftNum() <= 0 || !GeneralSoulSystem::ConvertIntoPieces(exchange->ID(), _itemCfg->ID(), _exhangeCount)) {
    Seams::Notices::Toast(kNoItems);
    return;
  }
  Seams::Notices::Toast(kDone);
  // Sent only after a successful conversion; the refused paths above return without asking anyone
  // to refresh.
  SendSoulRefresh();
  ZEL::Event::TypeEventSystem::Global().Send(GhostChestEvent{});
}

}  // namespace App::Runtime::View
