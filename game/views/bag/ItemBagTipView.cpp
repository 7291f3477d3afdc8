/*
 * Shows one item's tip and leads on to its exchange dialog or its own screen. OnCreate records the
 * template's button positions and panel height, and OnShow restores them before it adapts the
 * layout to the item's config row. The item comes from the view's parameter, which the button
 * handlers read again at the time of the tap instead of keeping a copy. Sprite loads carry the
 * token of the showing that began them.
 */
#include "game/views/bag/ItemBagTipView.h"

#include "framework/ui/resources/ResManager.h"
#include "framework/ui/widgets/ColorString.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/items/Item.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/itembag/ItemBagSystem.h"
#include "game/views/common/CategoryGrid.h"
#include "game/views/common/ViewKit.h"
#include "framework/ui/core/UIManager.h"
#include "game/views/bag/ItemConsumablesView.h"

namespace App::Runtime::View {

using ZEL::Core::UI::Widgets::ColorString;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;

namespace {

// Gives null when the component is null or its transform is not a RectTransform, so callers test
// the result before touching the layout.
Engine::RectTransform* RectOf(Engine::Component* c) {
  return c != nullptr ? dynamic_cast<Engine::RectTransform*>(c->transform()) : nullptr;
}

// The panel that holds the name.
Engine::RectTransform* NamePanel(ItemBagTipViewController* c) {
  return c != nullptr && c->nameText ? dynamic_cast<Engine::RectTransform*>(c->nameText->transform()->parent()) : nullptr;
}

}  // namespace

void ItemBagTipViewController::Register() {
  UIController::Define<ItemBagTipViewController>("ItemBagTipViewController")
      .Reference("leftBtn", &ItemBagTipViewController::leftBtn)
      .Reference("rightBtn", &ItemBagTipViewController::rightBtn)
      .Reference("nameText", &ItemBagTipViewController::nameText)
      .Reference("qualityFrame", &ItemBagTipViewController::qualityFrame)
      .Reference("goodsBg", &ItemBagTipViewController::goodsBg)
      .Reference("goodsIcon", &ItemBagTipViewController::goodsIcon)
      .Reference("descText", &ItemBagTipViewController::descText)
      .Reference("leftBottomImage", &ItemBagTipViewController::leftBottomImage);
}

void ItemBagTipView::OnCreate() {
  UIView::OnCreate();
  if (ItemBagTipViewController* c = Elements()) {
    OnClick(c->leftBtn, *this, &ItemBagTipView::OnClickExchange);
    OnClick(c->rightBtn, *this, &ItemBagTipView::OnClickGoTo);
    // These must be read here, before the first OnShow moves a button or resizes the panel; read
    // later, they would record an altered layout as the template's.
    if (auto* rt = RectOf(c->leftBtn.Get())) _leftAt = rt->anchoredPosition();
    if (auto* rt = RectOf(c->rightBtn.Get())) _rightAt = rt->anchoredPosition();
    if (auto* panel = NamePanel(c)) _panelHeight = panel->sizeDelta().y;
  }
}

void ItemBagTipView::OnShow() {
  UIView::OnShow();
  ItemBagTipViewController* c = Elements();
  const auto* row = Param() != nullptr && Param()->Item != nullptr ? Param()->Item->Cfg() : nullptr;
  if (c == nullptr || row == nullptr) return;
  const ZEL::Core::UI::ShowingToken showing = Showing();
  // Restoring comes before the visibility and centring steps below. Otherwise a button centred for
  // the last item would stay in the middle when this item shows both.
  if (auto* rt = RectOf(c->leftBtn.Get())) rt->SetAnchoredPosition(_leftAt);
  if (auto* rt = RectOf(c->rightBtn.Get())) rt->SetAnchoredPosition(_rightAt);
  Engine::RectTransform* panel = NamePanel(c);
  if (panel != nullptr) panel->SetSizeDelta({panel->sizeDelta().x, _panelHeight});

  const bool goTo = row->JumpType() != ::cfg::item::JumpType::JumpToNU;
  const bool exchange = row->ExChange2().Id() != 0;
  ViewKit::SetActive(c->rightBtn, goTo);
  ViewKit::SetActive(c->leftBtn, exchange);
  if ((goTo || exchange) && panel != nullptr) panel->SetSizeDelta({panel->sizeDelta().x, kButtonsPanelHeight});
  // True when exactly one button is shown. With goTo true and exchange false, rightBtn moves to x
  // 0 and keeps its own y; with both or neither, the restored positions stand.
  if (goTo != exchange) {
    const Engine::Ref<Engine::Button>& lone = goTo ? c->rightBtn : c->leftBtn;
    if (auto* rt = RectOf(lone.Get())) rt->SetAnchoredPosition({0.0f, rt->anchoredPosition().y});
  }

  if (c->nameText)
    c->nameText->SetText("<color=" + ColorString::GetColorStringByQuality(row->Quality()) + ">" + row->Name() + "</color>");
  if (c->descText) c->descText->SetText(row->Desc());
  // The B frame is the default, so any quality other than SS, S or A gets it.
  const char* frame = _qualityBBgPath;
  switch (row->Quality()) {
    case ::cfg::TypeQuality::SS: frame = _qualitySSBgPath; break;
    case ::cfg::TypeQuality::S: frame = _qualitySBgPath; break;
    case ::cfg::TypeQuality::A: frame = _qualityABgPath; break;
    default: break;
  }
  LoadSpriteFor(ZEL::Manager::ResManager::LoadSpriteAsync("CommonAtlas", frame), c->qualityFrame, showing).Forget();
  LoadSpriteFor(LoadSpriteHelper::LoadItemBGByQuality(row->Quality(), LoadSpriteHelper::Bgtype::Type1), c->goodsBg, showing)
      .Forget();
  if (NamesAtlas(row->AltasName()))
    LoadSpriteFor(ZEL::Manager::ResManager::LoadSpriteAsync(row->AltasName(), row->Icon()), c->goodsIcon, showing).Forget();
  ViewKit::SetActive(c->leftBottomImage, row->Type() == 1);
  if (row->Type() == 1)
    LoadSpriteFor(LoadSpriteHelper::LoadItemSuiPianyQuality(row->Quality()), c->leftBottomImage, showing).Forget();
}

// The dialog receives the held item and the config row of its exchange target, looked up by the
// ExChange2 id. The parameter is filled and the dialog opened before Close, so nothing here reads
// the tip's own Param after it has closed.
void ItemBagTipView::OnClickExchange() {
  const auto* row = Param() != nullptr && Param()->Item != nullptr ? Param()->Item->Cfg() : nullptr;
  if (row == nullptr) return;
  auto p = std::make_shared<ItemConsumablesViewParam>();
  p->leftItem = Param()->Item;
  p->rightItemCfg = ItemHelper::GetItemCfg(row->ExChange2().Id());
  if (auto* ui = ZEL::Core::UI::UIManager::Instance()) ui->OpenView<ItemConsumablesView>(p).Forget();
  Close();
}

// Leaves the choice of screen to ItemBagSystem, which gets the row's jump type. The tip does not
// close itself here, unlike in OnClickExchange.
void ItemBagTipView::OnClickGoTo() {
  const auto* row = Param() != nullptr && Param()->Item != nullptr ? Param()->Item->Cfg() : nullptr;
  auto* system = QXArchitecture::Interface().GetSystem<ItemBagSystem>();
  if (row == nullptr || system == nullptr) return;
  system->GoToViewByJumpType(row->JumpType());
}

}  // namespace App::Runtime::View
