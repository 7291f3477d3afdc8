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

namespace App::Runtime::View {

using ZEL::App::Config::ConfigManager;
using ZEL::Core::Extensions::RichTextExtension;
using ZEL::Core::UI::OnClick;
using ZEL::Core::UI::UIController;
using ZEL::Core::UI::UIManager;
using ZEL::Core::UI::UIView;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;
using ZEL::Manager::ResManager;

namespace {

std::int32_t Held(std::int32_t id) {
  const Item* item = ItemHelper::GetItem(id);
  return item != nullptr ? item->LeftNum() : 0;
}

const ::cfg::item::ItemCfg* ExchangeItemOf(const ::cfg::item::ItemCfg* piece) {
  return piece != nullptr ? ItemHelper::GetItemCfg(piece->ExChange().Id()) : nullptr;
}

void LoadIcon(const ::cfg::item::ItemCfg* row, const std::string& icon, const Engine::Ref<Engine::Image>& image,
              const std::shared_ptr<std::uint64_t>& loads) {
  if (row == nullptr || !NamesAtlas(row->AltasName())) return;
  LoadSpriteFor(ResManager::LoadSpriteAsync(row->AltasName(), icon), image, loads, *loads).Forget();
}

void LoadFrame(::cfg::TypeQuality quality, const Engine::Ref<Engine::Image>& image, const std::shared_ptr<std::uint64_t>& loads) {
  LoadSpriteFor(LoadSpriteHelper::LoadItemBGByQuality(quality, LoadSpriteHelper::Bgtype::Type1), image, loads, *loads).Forget();
}

void SendSoulRefresh() { ZEL::Event::TypeEventSystem::Global().Send(SoulRefreshEvent{}); }

}  // namespace

std::int32_t PiecesForLevel(std::int32_t level) {
  auto* souls = QXArchitecture::Interface().GetSystem<GeneralSoulSystem>();
  return souls != nullptr ? souls->getCurLevelNeedNum(level) : -1;
}

std::int32_t PiecesForLevels(std::int32_t from, std::int32_t to) {
  std::int64_t sum = 0;
  for (std::int32_t level = from; level <= to; ++level) {
    const std::int32_t need = PiecesForLevel(level);
    if (need < 0) return -1;
    sum += need;
  }
  return static_cast<std::int32_t>(std::min<std::int64_t>(sum, INT32_MAX));
}

// ---- conversion ----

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
  _controller = ControllerAs<SoulConversionViewController>();
  SoulConversionViewController* c = _controller.Get();
  if (c == nullptr) return;
  OnClick(c->CancleBtn, *this, &SoulConversionView::OnClickCancel);
  OnClick(c->SureBtn, *this, &SoulConversionView::OnClickSure);
  OnClick(c->MinusBtn, *this, &SoulConversionView::OnClickMinus);
  OnClick(c->PlusBtn, *this, &SoulConversionView::OnClickPlus);
}

void SoulConversionView::OnShow() {
  UIView::OnShow();
  _param = ParamAs<SoulConversionViewParam>();
  if (_param == nullptr) _param = std::make_shared<SoulConversionViewParam>();
  _exhangeCount = 0;
  _addLevel = 0;
  _isShowLevelUpTip = false;
  ++*_loads;
  SoulConversionViewController* c = _controller.Get();
  if (c == nullptr) return;
  _itemCfg = _param->cfg != nullptr ? ItemHelper::GetItemCfg(_param->cfg->PieceID()) : nullptr;
  const auto* exchange = ExchangeItemOf(_itemCfg);
  LoadFrame(_param->data.Quality, c->LeftItemBg, _loads);
  LoadFrame(_param->data.Quality, c->RightItemBg, _loads);
  if (c->LeftName) c->LeftName->SetText(exchange != nullptr ? exchange->Name() : std::string());
  if (exchange != nullptr) LoadIcon(exchange, exchange->Icon(), c->LeftItemIcon, _loads);
  if (c->RightName) c->RightName->SetText(_param->data.Name);
  LoadIcon(_itemCfg, _param->data.IconRes, c->RightItemIcon, _loads);
  if (c->LevelTxt) c->LevelTxt->SetText(std::to_string(_param->data.Level));
  Compute(_addLevel, false);
}

void SoulConversionView::Compute(int r, bool asked) {
  SoulConversionViewController* c = _controller.Get();
  if (c == nullptr || _param == nullptr) return;
  const auto* exchange = ExchangeItemOf(_itemCfg);
  const std::int32_t a = exchange != nullptr ? Held(exchange->ID()) : 0;
  const std::int32_t b = _itemCfg != nullptr ? Held(_itemCfg->ID()) : 0;
  const std::int32_t level = _param->data.Level;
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
    if (c->LevelTxt) c->LevelTxt->SetText(std::to_string(target + 1));
  } else if (asked) {
    // A refused request leaves the dialog as it was.
    Seams::Notices::Toast(kRefused);
    Compute(_addLevel, false);
    return;
  } else {
    _levelUpConsumableCount = need;
    target = level + _addLevel;
    _exhangeCount = a;
  }
  if (need >= 0 && b >= need) _exhangeCount = 0;
  ViewKit::SetActive(c->LevelUpTxt, _isShowLevelUpTip);
  if (c->LevelUpTxt) c->LevelUpTxt->SetText("等级+" + std::to_string(_addLevel + 1));
  if (c->ConsumeTxt) c->ConsumeTxt->SetText(std::to_string(_addLevel + 1));
  const std::int32_t n = PiecesForLevel(target);
  if (c->ProcessTxt) c->ProcessTxt->SetText(std::to_string(b) + " / " + std::to_string(n));
  if (c->ProcessImage) c->ProcessImage->SetFillAmount(n > 0 ? static_cast<float>(b) / static_cast<float>(n) : 1.0f);
  if (c->LeftCountMsg)
    c->LeftCountMsg->SetText("数量:" + std::to_string(a) + RichTextExtension::Color("-" + std::to_string(_exhangeCount), "#FF0000"));
}

void SoulConversionView::OnClickMinus() { Compute(std::max(_addLevel - 1, 0), false); }

void SoulConversionView::OnClickPlus() {
  if (_param == nullptr) return;
  const std::int32_t top = ConfigManager::Tables().Vertical().MaxSoulLevel();
  if (_param->data.Level + _addLevel + 1 < top) Compute(_addLevel + 1, true);
}

void SoulConversionView::OnClickCancel() {
  if (UIManager* ui = UIManager::Instance()) ui->CloseView<SoulConversionView>();
}

void SoulConversionView::OnClickSure() {
  OnClickCancel();
  const auto* exchange = ExchangeItemOf(_itemCfg);
  const Item* held = exchange != nullptr ? ItemHelper::GetItem(exchange->ID()) : nullptr;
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
  SendSoulRefresh();
  ZEL::Event::TypeEventSystem::Global().Send(GhostChestEvent{});
}

// ---- decomposition and exchange ----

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
  _controller = ControllerAs<SoulExchangeViewController>();
  SoulExchangeViewController* c = _controller.Get();
  if (c == nullptr) return;
  OnClick(c->cancelBtn, *this, &SoulExchangeView::OnClickCancel);
  OnClick(c->SureBtn, *this, &SoulExchangeView::OnClickSure);
}

void SoulExchangeView::OnShow() {
  UIView::OnShow();
  _param = ParamAs<SoulExchangeViewParam>();
  if (_param == nullptr) _param = std::make_shared<SoulExchangeViewParam>();
  iType = _param->iType;
  ++*_loads;
  SoulExchangeViewController* c = _controller.Get();
  if (c == nullptr) return;
  const auto* piece = _param->cfg != nullptr ? ItemHelper::GetItemCfg(_param->cfg->PieceID()) : nullptr;
  const auto* exchange = ExchangeItemOf(piece);
  LoadFrame(_param->data.Quality, c->rightBg, _loads);
  LoadFrame(_param->data.Quality, c->leftBg, _loads);
  const auto overlay = [](const Engine::Ref<Engine::Image>& bg) -> Engine::Ref<Engine::Image> {
    return bg ? FindIn<Engine::Image>(*bg->sceneObject(), "Image") : Engine::Ref<Engine::Image>();
  };
  const Engine::Ref<Engine::Image> pieceSide = overlay(iType == 1 ? c->leftBg : c->rightBg);
  ViewKit::SetActive(overlay(iType == 1 ? c->rightBg : c->leftBg), false);
  ViewKit::SetActive(pieceSide, true);
  if (piece != nullptr) LoadSpriteFor(LoadSpriteHelper::LoadItemSuiPianyQuality(piece->Quality()), pieceSide, _loads, *_loads).Forget();
  const std::int32_t pieces = piece != nullptr ? Held(piece->ID()) : 0;
  const Engine::Ref<Engine::Image>& pieceImage = iType == 1 ? c->leftImage : c->rightImage;
  const Engine::Ref<Engine::Image>& exchangeImage = iType == 1 ? c->rightImage : c->leftImage;
  LoadIcon(piece, _param->data.IconRes, pieceImage, _loads);
  if (exchange != nullptr) LoadIcon(exchange, exchange->Icon(), exchangeImage, _loads);
  if (iType == 1) {
    if (c->titleText) c->titleText->SetText("分解碎片");
    if (c->exchangeLabel) c->exchangeLabel->SetText("兑换比例:" + std::to_string(piece != nullptr ? piece->ExChangeRadio() : 0) + "/1");
    if (c->leftNum) c->leftNum->SetText(std::to_string(pieces));
    if (c->rightNum) c->rightNum->SetText(std::to_string(piece != nullptr ? ItemHelper::GetExChangeNum(piece->ID(), pieces) : 0));
  } else {
    if (c->titleText) c->titleText->SetText("兑换碎片");
    if (c->exchangeLabel) c->exchangeLabel->SetText("兑换比例:1/1");
    const std::int32_t need = PiecesForLevel(_param->data.Level);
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
  if (_param == nullptr) return;
  const auto* piece = _param->cfg != nullptr ? ItemHelper::GetItemCfg(_param->cfg->PieceID()) : nullptr;
  const std::int32_t pieces = piece != nullptr ? Held(piece->ID()) : 0;
  if (iType == 1) {
    const std::int32_t ratio = piece != nullptr ? piece->ExChangeRadio() : 0;
    const std::int64_t gives = piece != nullptr ? ItemHelper::GetExChangeNum(piece->ID(), pieces) : 0;
    // Whole batches of the ratio are what the exchange spends, whatever
    // one batch gives.
    const std::int32_t spent = ratio > 0 ? pieces / ratio * ratio : 0;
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
  if (held <= 0) {
    Seams::Notices::Toast(SoulConversionView::kNoItems);
    return;
  }
  const std::int32_t need = PiecesForLevel(_param->data.Level);
  const std::int32_t shortfall = need - pieces;
  if (need < 0 || shortfall <= 0) {
    Seams::Notices::Toast(SoulConversionView::kNotNeeded);
    return;
  }
  if (!GeneralSoulSystem::ConvertIntoPieces(exchange->ID(), piece->ID(), std::min(shortfall, held))) {
    Seams::Notices::Toast(SoulConversionView::kNoItems);
    return;
  }
  Seams::Notices::Toast(SoulConversionView::kDone);
  SendSoulRefresh();
}

}  // namespace App::Runtime::View
