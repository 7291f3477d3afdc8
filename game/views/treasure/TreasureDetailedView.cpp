/*
 * Shows one treasure, medium, candle or elixir and carries out its equip and sell buttons. OnShow
 * reads mode and item from the parameter, brings back what an earlier showing hid and applies the
 * mode; refreshUI then fills in the item's data and lays out the panel. The item's Type() picks
 * the system and model that are asked, both for the texts and for the actions. The actions reach
 * the rest of the game through the bag system, the play screen and global events, so bag lists and
 * places are updated by their own listeners.
 */
#include "game/views/treasure/TreasureDetailedView.h"

#include <string>

#include "framework/event/TypeEventSystem.h"
#include "framework/extensions/RichTextExtension.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/widgets/ColorString.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/common/GameEvents.h"
#include "game/core/common/GameKeys.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/seams/Notices.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/systems/common/SystemEvents.h"
#include "game/systems/consumable/ConsumableModel.h"
#include "game/systems/consumable/ConsumableSystem.h"
#include "game/systems/fulu/FuLuModel.h"
#include "game/systems/fulu/FuLuSystem.h"
#include "game/systems/growth/GrowthEvents.h"
#include "game/systems/itembag/ItemBagSystem.h"
#include "game/systems/soul/GeneralSoulSystem.h"
#include "game/systems/treasure/TreasureModel.h"
#include "game/systems/treasure/TreasureSystem.h"
#include "game/systems/zhenfa/ZhenFaModel.h"
#include "game/systems/zhenfa/ZhenFaSystem.h"
#include "game/views/common/CategoryGrid.h"
#include "game/views/common/ViewKit.h"
#include "game/views/common/DetailKit.h"

namespace App::Runtime::View {

using ZEL::Core::Extensions::RichTextExtension;
using ZEL::Core::UI::UIController;
using ZEL::Core::UI::Widgets::ColorString;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;

namespace {

// These values are compared with the item row's Type(), and kMedium and kCandle are also handed to
// the play screen to ask for a free place.
enum Kind : std::int32_t { kTreasure = 2, kMedium = 3, kCandle = 4, kElixir = 5 };

void SendBagRefresh() { ZEL::Event::TypeEventSystem::Global().Send(BagRefreshEvent{}); }

// Where the piece is placed in this life (-1: nowhere).
std::int32_t PlaceOf(std::int32_t id, std::int32_t kind) {
  auto& a = QXArchitecture::Interface();
  // An elixir has no place to look up and falls to the default, -1.
  switch (kind) {
    case kTreasure: return a.GetModel<TreasureModel>()->GetTreasureIndexById(id);
    case kMedium: return a.GetModel<ZhenFaModel>()->GetZhenFaIndexById(id);
    case kCandle: return a.GetModel<FuLuModel>()->GetFuLuIndexById(id);
    default: return -1;
  }
}

// Only x changes; the current y is written back.
void SetX(Engine::Transform* t, float x) {
  if (auto* rt = DetailKit::RectOf(t)) rt->SetAnchoredPosition({x, rt->anchoredPosition().y});
}

}  // namespace

void TreasureDetailedViewController::Register() {
  using C = TreasureDetailedViewController;
  auto d = UIController::Define<C>("TreasureDetailedViewController");
  // The base declares the references shared by the detail popups; the two added after it belong to
  // this popup.
  EquipmentDetailController::Declare(d, "Name", "AttrTitleText");
  d.Reference("Desc", &C::Desc).Reference("StarTransform", &C::StarTransform);
}

void TreasureDetailedView::OnCreate() {
  EquipmentDetailBase::OnCreate();
  TreasureDetailedViewController* c = Elements();
  if (c == nullptr) return;
  // The template height of the set block is kept here, before refreshUI ever moves it. Later
  // positions are worked out from this value, so repeated showings do not push the block further
  // down.
  if (Engine::SceneObject* block = DetailKit::HolderOf(c->FetterTitle))
    if (auto* rect = DetailKit::RectOf(block->transform())) _setBlockY = rect->anchoredPosition().y;
}

void TreasureDetailedView::OnShow() {
  EquipmentDetailBase::OnShow();
  TreasureDetailedViewController* c = Elements();
  auto p = Param();
  if (c == nullptr) return;
  iType = p != nullptr ? p->iType : 0;
  _itemCfg = ItemHelper::GetItemCfg(p != nullptr ? p->ID : 0);
  if (c->Desc) c->Desc->SetText(_itemCfg != nullptr ? _itemCfg->Desc() : std::string());
  // refreshUI sets the shift only when the attribute text is too tall, so a value from the
  // previous item must be cleared first.
  _setShift = 0.0f;
  const std::int32_t kind = _itemCfg != nullptr ? _itemCfg->Type() : 0;
  Engine::SceneObject* panel = DetailKit::HolderOf(c->Bg);
  Engine::SceneObject* setBlock = DetailKit::HolderOf(c->FetterTitle);
  Engine::SceneObject* sellRow = DetailKit::HolderOf(c->SellBtn);
  // Everything the modes hide comes back first (the popup is shown again).
  for (Engine::SceneObject* o : {setBlock, sellRow})
    if (o != nullptr) o->SetActive(true);
  ViewKit::SetActive(c->fetterText, true);
  // The panel position is written at each showing, zero included, so the offset of an elixir offer
  // does not stay for the next item.
  Engine::Vector3 at{0.0f, 0.0f, 0.0f};
  if (iType == 2) {
    ViewKit::SetActive(c->EquipBtn, true);
  } else {
    ViewKit::SetActive(c->EquipBtn, false);
    // Outside the bag mode, candles and elixirs show neither sets nor a sell row. A treasure or a
    // medium keeps both here, and refreshUI may still hide them.
    if (kind == kCandle || kind == kElixir) {
      if (setBlock != nullptr) setBlock->SetActive(false);
      ViewKit::SetActive(c->fetterText, false);
      if (sellRow != nullptr) sellRow->SetActive(false);
    }
    if (kind == kElixir) at.y = kElixirOfferY;
  }
  if (panel != nullptr) {
    panel->transform()->SetLocalPosition(at);
    panel->SetActive(true);
  }
  refreshUI();
}

// Fills the popup in a fixed order: texts and look first, then the attribute overflow, then the
// set text, and last the panel height and button positions, which depend on all of these. The
// overflow is added to _height, so a second run without a reset of _height would count it twice.
void TreasureDetailedView::refreshUI() {
  TreasureDetailedViewController* c = Elements();
  if (c == nullptr || _itemCfg == nullptr) return;
  auto& a = QXArchitecture::Interface();
  const std::int32_t id = _itemCfg->ID();
  const std::int32_t kind = _itemCfg->Type();
  const ::cfg::TypeQuality quality = _itemCfg->Quality();

  std::string attrs;
  std::vector<std::int32_t> sets;
  bool stars = false;
  switch (kind) {
    case kTreasure: {
      auto* system = a.GetSystem<TreasureSystem>();
      auto* model = a.GetModel<TreasureModel>();
      if (c->TalentTitle)
        c->TalentTitle->SetText(RichTextExtension::Color("【天赋】", ColorString::GetColorStringByQuality(quality)));
      stars = true;
      const auto level = model->LevelDict().find(id);
      // An item without an entry in the level table lights no star. With level 3 and five star
      // objects, objects 0 to 2 are on and 3 and 4 off.
      const int lit = level != model->LevelDict().end() ? level->second : 0;
      if (c->StarTransform)
        for (int i = 0; i < c->StarTransform->childCount(); ++i) c->StarTransform->GetChild(i)->sceneObject()->SetActive(i < lit);
      // A treasure's attributes come from the system's current values for the id, whereas the
      // other kinds use the AddAttr list of their configuration row.
      attrs = StaticHelper::GetAttrStr(system->GetCurAttrs(id), &model->GetAttrsCtrl(), ItemBagItemType::itemType_2);
      if (const auto* row = system->getTreasCfgById(id)) sets = row->FetterIdList();
      break;
    }
    case kMedium:
      if (const auto* row = a.GetSystem<ZhenFaSystem>()->GetZhenFaCfg(id)) {
        attrs = StaticHelper::GetAttrStr(row->AddAttr(), &a.GetModel<ZhenFaModel>()->GetAttrsCtrl(), ItemBagItemType::itemType_3);
        sets = row->FetterIdList();
      }
      break;
    case kCandle:
      if (const auto* row = a.GetSystem<FuLuSystem>()->GetFuLuCfg(id)) {
        attrs = StaticHelper::GetAttrStr(row->AddAttr(), &a.GetModel<FuLuModel>()->GetAttrsCtrl(), ItemBagItemType::itemType_4);
        sets = row->FetterIdList();
      }
      break;
    case kElixir:
      if (const auto* row = a.GetSystem<ConsumableSystem>()->GetConsumableCfgById(id))
        attrs = StaticHelper::GetAttrStr(row->AddAttr(), &a.GetModel<ConsumableModel>()->GetAttrsCtrl(), ItemBagItemType::itemType_5);
      break;
    default: break;
  }
  // The star row belongs to treasures and is hidden for the other kinds, since the same popup
  // object serves them all.
  if (c->StarTransform) c->StarTransform->sceneObject()->SetActive(stars);

  Engine::SceneObject* sellRow = DetailKit::HolderOf(c->SellBtn);
  // A price whose currency id is 0 marks an item that cannot be sold.
  const bool sells = _itemCfg->BuyPrice().Id() != 0;
  if (!sells && sellRow != nullptr) sellRow->SetActive(false);
  if (c->SellPrice) c->SellPrice->SetText(std::to_string(_itemCfg->BuyPrice().Num()));

  ShowLook(_itemCfg, kind == kMedium || kind == kCandle ? LoadSpriteHelper::Bgtype::Type2 : LoadSpriteHelper::Bgtype::Type1);
  if (c->AttrText) {
    c->AttrText->SetText(attrs);
    // The panel has room for 47 of attribute text. A text 67 high exceeds that by 20, so the panel
    // grows by 20 and the set block moves down by 20; a shorter text changes nothing.
    const float excess = c->AttrText->preferredHeight() - kAttrLine;
    if (excess > 0.0f) {
      _height += excess;
      _setShift = excess;
    }
  }
  Engine::SceneObject* setBlock = DetailKit::HolderOf(c->FetterTitle);
  if (auto* block = setBlock != nullptr ? DetailKit::RectOf(setBlock->transform()) : nullptr)
    block->SetAnchoredPosition({block->anchoredPosition().x, _setBlockY - _setShift});
  const auto setText = DetailKit::SetText(sets, false);
  // An item that belongs to no set loses the whole block, title included.
  if (setText.count == 0) {
    if (setBlock != nullptr) setBlock->SetActive(false);
  } else {
    AddSets(setText, kPerSet);
  }
  if (kind == kTreasure && c->TalentContent) {
    if (Engine::Transform* block = c->TalentContent->parent()) block->sceneObject()->SetActive(false);
  }
  // Read from the object, because either OnShow (by mode) or the price check above may have hidden
  // the row.
  const bool sellShown = sellRow != nullptr && sellRow->activeSelf();
  FitPanel(sellShown ? 0.0f : kNoSellRow);
  // In mode 1 the sell row stands alone in the centre. In the bag mode it sits at -180 with the
  // equip button at 180, and an item without a price leaves the equip button centred at 0.
  if (sellShown) SetX(sellRow->transform(), iType == 1 ? 0.0f : -180.0f);
  if (c->EquipBtn) SetX(c->EquipBtn->transform(), sells ? 180.0f : 0.0f);
}

// Static and fed with ids alone, so the replacement question can call it when the popup no longer
// exists. Without an open play screen the candle system is still updated. The bag refresh goes
// last, so its listeners see the finished change.
void TreasureDetailedView::EquipCandle(std::int32_t id, std::int32_t place) {
  if (Seams::IPlayScreen* screen = Seams::OpenPlayScreen()) screen->setPropItem(id, place, false);
  Seams::Notices::Toast(kCandleEquipped);
  QXArchitecture::Interface().GetSystem<FuLuSystem>()->AddFuLu(id, place);
  SendBagRefresh();
}

void TreasureDetailedView::OnClickEquip() {
  if (_itemCfg == nullptr || iType != 2) return;
  Seams::IPlayScreen* screen = Seams::OpenPlayScreen();
  // Free places are known to the play screen, so without one the button does nothing.
  if (screen == nullptr) return;
  auto& a = QXArchitecture::Interface();
  const std::int32_t id = _itemCfg->ID();
  const std::int32_t kind = _itemCfg->Type();
  std::int32_t place = -1;
  bool duplicate = false;
  const char* noPlace = "";
  const char* twice = "";
  const char* done = "";
  switch (kind) {
    case kTreasure:
      place = screen->GetTreasureEmptyPlace();
      duplicate = a.GetSystem<TreasureSystem>()->checkHasTreasure(id);
      noPlace = "灵异物品栏已满，无法装备", twice = "不可装备相同灵异物品", done = "灵异物品装备成功";
      break;
    case kMedium:
      place = screen->GetEmptyPlace(kMedium);
      duplicate = a.GetSystem<ZhenFaSystem>()->checkHasZhenFa(id);
      noPlace = "灵媒栏已满，无法装备", twice = "不可装备相同灵媒", done = "灵媒装备成功";
      break;
    case kCandle:
      place = screen->GetEmptyPlace(kCandle);
      noPlace = "灵烛栏已满，无法装备";
      break;
    default: return;
  }
  // A full bar is reported before a duplicate, so an item that meets both conditions gets the
  // message about the full bar. Both refusals leave the popup open.
  if (place == -1) {
    Seams::Notices::Toast(noPlace);
    return;
  }
  if (duplicate) {
    Seams::Notices::Toast(twice);
    return;
  }
  // Candles finish inside this branch and never reach the bag removal below. One already worn is
  // refused, one for a place with nothing recorded goes straight in, and otherwise the player is
  // asked first.
  if (kind == kCandle) {
    if (a.GetSystem<FuLuSystem>()->checkHasFuLu(id)) {
      Seams::Notices::Toast(kCandleWorn);
      Close();
      return;
    }
    if (a.GetModel<FuLuModel>()->GetAllCharacterFuLuDict().Get(place, -1) == -1) {
      EquipCandle(id, place);
      Close();
      return;
    }
    auto question = std::make_shared<ZEL::App::Views::AlertViewParam>();
    question->title = "提示";
    question->content = kReplaceCandle;
    // Answered after this popup closed: only ids are kept.
    question->btnConfirmCallback = [id, place] { EquipCandle(id, place); };
    // The question stays open after this call, and nothing is changed unless it is confirmed;
    // EquipCandle then sends a bag refresh of its own.
    Seams::Notices::Alert(std::move(question));
    SendBagRefresh();
    Close();
    return;
  }
  // Out of the bag first: a copy that is no longer there is not equipped.
  if (a.GetSystem<ItemBagSystem>()->RemoveBagById(id)) {
    // Only the id is passed: for treasures and media the place found above served just to check
    // that there is room.
    screen->GetByPlotGains(id);
    Seams::Notices::Toast(done);
  }
  SendBagRefresh();
  Close();
}

void TreasureDetailedView::OnClickSell() {
  if (_itemCfg == nullptr) return;
  auto& a = QXArchitecture::Interface();
  const std::int32_t id = _itemCfg->ID();
  const std::int32_t kind = _itemCfg->Type();
  // Stays true outside the bag mode, where no bag removal can fail, so SellItem is always sent
  // there.
  bool sold = true;
  if (iType == 2) {
    sold = a.GetSystem<ItemBagSystem>()->SellFromBag(id);
    if (sold) {
      // A candle sold from the bag also announces its id and its place, which is -1 if it is in
      // none.
      if (kind == kCandle) ZEL::Event::TypeEventSystem::Global().Send(TreasureDetailedEvent{id, PlaceOf(id, kCandle)});
    }
  } else {
    // The place is looked up before the event goes out, while the piece is still recorded there.
    ZEL::Event::TypeEventSystem::Global().Send(TreasureDetailedEvent{id, PlaceOf(id, kind)});
  }
  // SellItem is held back when the bag sale failed, but the popup closes and the bag refreshes
  // either way.
  if (sold) ZEL::Event::TypeEventSystem::Global().Send(SellItem{id});
  Close();
  SendBagRefresh();
}

}  // namespace App::Runtime::View
