/*
 * Draws and carries out a swap between a soul's pieces and the piece item's exchange item. The
 * controller binds the widgets by name, OnCreate wires the two buttons, and OnShow copies the mode
 * from the param and draws both sides from the current holdings. Mode 1 puts the pieces on the
 * left and what they give on the right; another value puts the exchange item on the left and the
 * pieces on the right. OnClickSure counts the holdings again rather than reusing the drawn
 * numbers, and a successful swap ends in a toast and a soul refresh.
 */
#include "game/views/soul/SoulExchangeView.h"

#include <algorithm>
#include <string>

#include "App/Config/ConfigManager.h"
#include "framework/extensions/RichTextExtension.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/resources/ResManager.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/seams/Notices.h"
#include "game/systems/soul/GeneralSoulSystem.h"
#include "game/views/common/CategoryGrid.h"
#include "game/views/common/ViewKit.h"

#include "game/views/soul/SoulConversionView.h"
#include "game/views/soul/SoulPieceKit.h"
#include "platform/core/FindByPath.h"
namespace App::Runtime::View {

using ZEL::Core::UI::Widgets::LoadSpriteHelper;

using namespace SoulPieceKit;

void SoulExchangeViewController::Register() {
  using C = SoulExchangeViewController;
  UIController::Define<C>("SoulExchangeViewController")
      .Reference("titleText", &C::titleText)
      .Reference("leftBg", &C::leftBg)
      .Reference("leftImage", &C::leftImage)
      .Reference("leftNum", &C::leftNum)
      .Reference("rightBg", &C::rightBg)
      .Reference("rightImage", &C::rightImage)
      .Reference("rightNum", &C::rightNum)
      .Reference("exchangeLabel", &C::exchangeLabel)
      .Reference("cancelBtn", &C::cancelBtn)
      .Reference("SureBtn", &C::SureBtn);
}

void SoulExchangeView::OnCreate() {
  UIView::OnCreate();
  SoulExchangeViewController* c = Elements();
  if (c == nullptr) return;
  OnClick(c->cancelBtn, *this, &SoulExchangeView::OnClickCancel);
  OnClick(c->SureBtn, *this, &SoulExchangeView::OnClickSure);
}

void SoulExchangeView::OnShow() {
  UIView::OnShow();
  // An opener that passes no param gets a default one, whose null cfg leaves piece and exchange
  // null and the counts at 0.
  if (Param() == nullptr) SetParam(std::make_shared<SoulExchangeViewParam>());
  iType = Param()->iType;
  SoulExchangeViewController* c = Elements();
  if (c == nullptr) return;
  const auto* piece = Param()->cfg != nullptr ? ItemHelper::GetItemCfg(Param()->cfg->PieceID()) : nullptr;
  const auto* exchange = ExchangeItemOf(piece);
  LoadFrame(Param()->data.Quality, c->rightBg, Showing());
  LoadFrame(Param()->data.Quality, c->leftBg, Showing());
  const auto overlay = [](const Engine::Ref<Engine::Image>& bg) -> Engine::Ref<Engine::Image> {
    return Engine::Ref<Engine::Image>(bg ? Engine::FindByPath<Engine::Image>(bg.Get(), "Image") : nullptr);
  };
  // The overlay belongs to whichever side holds the pieces. Both sides are set on each show, so a
  // view shown again in the other mode does not keep the earlier state.
  const Engine::Ref<Engine::Image> pieceSide = overlay(iType == 1 ? c->leftBg : c->rightBg);
  ViewKit::SetActive(overlay(iType == 1 ? c->rightBg : c->leftBg), false);
  ViewKit::SetActive(pieceSide, true);
  if (piece != nullptr) LoadSpriteFor(LoadSpriteHelper::LoadItemSuiPianyQuality(piece->Quality()), pieceSide, Showing()).Forget();
  const std::int32_t pieces = piece != nullptr ? Held(piece->ID()) : 0;
  const Engine::Ref<Engine::Image>& pieceImage = iType == 1 ? c->leftImage : c->rightImage;
  const Engine::Ref<Engine::Image>& exchangeImage = iType == 1 ? c->rightImage : c->leftImage;
  LoadIcon(piece, Param()->data.IconRes, pieceImage, Showing());
  if (exchange != nullptr) LoadIcon(exchange, exchange->Icon(), exchangeImage, Showing());
  if (iType == 1) {
    if (c->titleText) c->titleText->SetText("分解碎片");
    if (c->exchangeLabel) c->exchangeLabel->SetText("兑换比例:" + std::to_string(piece != nullptr ? piece->ExChangeRadio() : 0) + "/1");
    if (c->leftNum) c->leftNum->SetText(std::to_string(pieces));
    if (c->rightNum) c->rightNum->SetText(std::to_string(piece != nullptr ? ItemHelper::GetExChangeNum(piece->ID(), pieces) : 0));
  } else {
    if (c->titleText) c->titleText->SetText("兑换碎片");
    if (c->exchangeLabel) c->exchangeLabel->SetText("兑换比例:1/1");
    const std::int32_t need = PiecesForLevel(Param()->data.Level);
    // A level without a table row gives a need of -1, which the clamp turns into a shortfall of 0.
    // With need 50, 30 pieces and 12 exchange items, the shortfall is 20 and both sides show 12.
    const std::int32_t shortfall = std::max(need - pieces, 0);
    const std::int32_t n = std::min(exchange != nullptr ? Held(exchange->ID()) : 0, shortfall);
    if (c->leftNum) c->leftNum->SetText(std::to_string(n));
    if (c->rightNum) c->rightNum->SetText(std::to_string(n));
  }
}

void SoulExchangeView::OnClickCancel() {
  if (UIManager* ui = UIManager::Instance()) ui->CloseView<SoulExchangeView>();
}

void SoulExchangeView::OnClickSure() {
  OnClickCancel();
  if (Param() == nullptr) return;
  const auto* piece = Param()->cfg != nullptr ? ItemHelper::GetItemCfg(Param()->cfg->PieceID()) : nullptr;
  const std::int32_t pieces = piece != nullptr ? Held(piece->ID()) : 0;
  if (iType == 1) {
    const std::int32_t ratio = piece != nullptr ? piece->ExChangeRadio() : 0;
    const std::int64_t gives = piece != nullptr ? ItemHelper::GetExChangeNum(piece->ID(), pieces) : 0;
    // Whole batches of the ratio are what the exchange spends, whatever
    // one batch gives.
    const std::int32_t spent = ratio > 0 ? pieces / ratio * ratio : 0;
    // With 47 pieces and a ratio of 10, spent is 40 and 7 pieces stay. The order of the tests
    // matters: a positive gives means piece is not null, and ExChangeItem is not called when there
    // is no whole batch to spend.
    if (gives > 0 && spent > 0 && ItemHelper::ExChangeItem(piece->ID(), spent)) {
      Seams::Notices::Toast(kDecomposed);
      SendSoulRefresh();
    } else {
      Seams::Notices::Toast(kTooFewToDecompose);
    }
    return;
  }
  const auto* exchange = ExchangeItemOf(piece);
  const std::int32_t held = exchange != nullptr ? Held(exchange->ID()) : 0;
  // Passing this test means exchange is not null, and so piece is not null either; the conversion
  // below dereferences both.
  if (held <= 0) {
    Seams::Notices::Toast(SoulConversionView::kNoItems);
    return;
  }
  const std::int32_t need = PiecesForLevel(Param()->data.Level);
  const std::int32_t shortfall = need - pieces;
  // A need of -1 means the level has no cost to fill, so it gets the same answer as already
  // holding enough pieces.
  if (need < 0 || shortfall <= 0) {
    Seams::Notices::Toast(SoulConversionView::kNotNeeded);
    return;
  }
  // The smaller number wins: a shortfall of 20 with 12 items held converts 12 and leaves 8 pieces
  // still missing.
  if (!GeneralSoulSystem::ConvertIntoPieces(exchange->ID(), piece->ID(), std::min(shortfall, held))) {
    Seams::Notices::Toast(SoulConversionView::kNoItems);
    return;
  }
  Seams::Notices::Toast(SoulConversionView::kDone);
  SendSoulRefresh();
}

}  // namespace App::Runtime::View
