/*
 * Lets the player choose how many of one item to exchange for another and carries out the
 * exchange. curNum is the single source for the amount: the buttons and the slider change it, then
 * the texts and, for the buttons, the slider position are derived from it. It is meant to stay
 * between 0 and the held count, which is read afresh from the item store each time. Each showing
 * starts again from 0 with the items given in the parameter.
 */
#include "game/views/bag/ItemConsumablesView.h"

#include <string>

#include "framework/event/TypeEventSystem.h"
#include "framework/extensions/RichTextExtension.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/ViewBinding.h"
#include "framework/ui/resources/ResManager.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/items/Item.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/seams/Notices.h"
#include "game/systems/common/SystemEvents.h"
#include "game/views/common/CategoryGrid.h"
#include "game/views/common/ViewKit.h"

namespace App::Runtime::View {

using ZEL::Core::Extensions::RichTextExtension;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;
using ZEL::Manager::ResManager;

namespace {

// An item that is not in the store counts as 0 held, so callers need no null test.
std::int32_t HeldOf(std::int32_t id) {
  const Item* item = ItemHelper::GetItem(id);
  return item != nullptr ? item->LeftNum() : 0;
}

}  // namespace

void ItemConsumablesViewController::Register() {
  using C = ItemConsumablesViewController;
  UIController::Define<C>("ItemConsumablesViewController")
      .Reference("leftGoodsBg", &C::leftGoodsBg)
      .Reference("leftGoodsIcon", &C::leftGoodsIcon)
      .Reference("leftDescText", &C::leftDescText)
      .Reference("leftImage", &C::leftImage)
      .Reference("rightGoodsBg", &C::rightGoodsBg)
      .Reference("rightGoodsIcon", &C::rightGoodsIcon)
      .Reference("rightDescText", &C::rightDescText)
      .Reference("rightImage", &C::rightImage)
      .Reference("minusBtn", &C::minusBtn)
      .Reference("plusBtn", &C::plusBtn)
      .Reference("numText", &C::numText)
      .Reference("leftBtn", &C::leftBtn)
      .Reference("rightBtn", &C::rightBtn)
      .Reference("consumableSlider", &C::consumableSlider);
}

void ItemConsumablesView::OnCreate() {
  UIView::OnCreate();
  ItemConsumablesViewController* c = Elements();
  if (c == nullptr) return;
  OnClick(c->leftBtn, *this, &ItemConsumablesView::OnClickCancel);
  OnClick(c->rightBtn, *this, &ItemConsumablesView::OnClickConvert);
  OnClick(c->minusBtn, *this, &ItemConsumablesView::OnClickMinus);
  OnClick(c->plusBtn, *this, &ItemConsumablesView::OnClickPlus);
  if (c->consumableSlider) {
    std::weak_ptr<UIView> weak = weak_from_this();
    // Old listeners go first, so a slider change reaches OnSlider just once.
    c->consumableSlider->onValueChanged().RemoveAllListeners();
    c->consumableSlider->onValueChanged().AddListener(Engine::Delegate<void(float)>([weak](float value) {
      if (auto v = std::dynamic_pointer_cast<ItemConsumablesView>(weak.lock())) v->OnSlider(value);
    }));
  }
}

void ItemConsumablesView::OnShow() {
  UIView::OnShow();
  auto p = Param();
  curNum = 0;
  _leftId = p != nullptr && p->leftItem != nullptr ? p->leftItem->ID() : 0;
  _rightCfg = p != nullptr ? p->rightItemCfg : nullptr;
  const ZEL::Core::UI::ShowingToken showing = Showing();
  ItemConsumablesViewController* c = Elements();
  if (c == nullptr) return;
  const auto* left = ItemHelper::GetItemCfg(_leftId);
  // Draws either side of the exchange. The piece marker is set before the null test, so a side
  // without a config row still has a marker from an earlier showing hidden.
  const auto side = [&](const ::cfg::item::ItemCfg* row, const Engine::Ref<Engine::Image>& tag, const Engine::Ref<Engine::Image>& bg,
                        const Engine::Ref<Engine::Image>& icon) {
    const bool piece = row != nullptr && row->Type() == 1;
    ViewKit::SetActive(tag, piece);
    if (row == nullptr) return;
    if (piece) LoadSpriteFor(LoadSpriteHelper::LoadItemSuiPianyQuality(row->Quality()), tag, showing).Forget();
    LoadSpriteFor(LoadSpriteHelper::LoadItemBGByQuality(row->Quality(), LoadSpriteHelper::Bgtype::Type1), bg, showing).Forget();
    if (NamesAtlas(row->AltasName())) LoadSpriteFor(ResManager::LoadSpriteAsync(row->AltasName(), row->Icon()), icon, showing).Forget();
  };
  side(left, c->leftImage, c->leftGoodsBg, c->leftGoodsIcon);
  side(_rightCfg, c->rightImage, c->rightGoodsBg, c->rightGoodsIcon);
  UpdateTexts();
  SyncSlider();
}

std::int32_t ItemConsumablesView::LeftHeld() const { return HeldOf(_leftId); }

// With 10 held and curNum 3, the left text is the count 10 followed by a coloured -3. The right
// side's gain comes from GetExChangeNum2 and need not equal curNum. At curNum 0 both show the held
// counts alone.
void ItemConsumablesView::UpdateTexts() {
  ItemConsumablesViewController* c = Elements();
  if (c == nullptr) return;
  if (c->numText) c->numText->SetText(std::to_string(curNum));
  std::string left = "拥有:" + std::to_string(LeftHeld());
  std::string right = "拥有:" + std::to_string(_rightCfg != nullptr ? HeldOf(_rightCfg->ID()) : 0);
  if (curNum != 0) {
    left += RichTextExtension::Color("-" + std::to_string(curNum), "#FF4343");
    right += RichTextExtension::Color("+" + std::to_string(ItemHelper::GetExChangeNum2(_leftId, curNum)), "#0fff00");
  }
  if (c->leftDescText) c->leftDescText->SetText(left);
  if (c->rightDescText) c->rightDescText->SetText(right);
}

void ItemConsumablesView::SyncSlider() {
  ItemConsumablesViewController* c = Elements();
  if (c == nullptr || !c->consumableSlider) return;
  const std::int32_t held = LeftHeld();
  // Notifying would run OnSlider, which works curNum out again from the float; rounding could land
  // just under a whole number and lose one. The held test avoids a division by zero.
  c->consumableSlider->SetValueWithoutNotify(held > 0 ? static_cast<float>(curNum) / static_cast<float>(held) : 0.0f);
}

void ItemConsumablesView::OnSlider(float value) {
  const std::int32_t held = LeftHeld();
  if (held <= 0) {
    SyncSlider();
    return;
  }
  curNum = static_cast<std::int32_t>(static_cast<float>(held) * value);
  UpdateTexts();
}

void ItemConsumablesView::OnClickMinus() {
  if (curNum <= 0) return;
  --curNum;
  UpdateTexts();
  SyncSlider();
}

void ItemConsumablesView::OnClickPlus() {
  if (LeftHeld() > curNum) {
    ++curNum;
    UpdateTexts();
    SyncSlider();
    return;
  }
  // Reached when the held count is not above curNum. If curNum is 0, that means nothing is held;
  // otherwise the chosen amount has reached the limit.
  Seams::Notices::Toast(curNum != 0 ? kAtMost : kNoneHeld);
}

void ItemConsumablesView::OnClickCancel() {
  if (UIManager* ui = UIManager::Instance()) ui->CloseView<ItemConsumablesView>();
}

void ItemConsumablesView::OnClickConvert() {
  if (curNum == 0) {
    Seams::Notices::Toast(kNoneChosen);
    return;
  }
  // Only the left item's ID and the amount are passed; _rightCfg serves the display alone. The
  // call must come before curNum is reset below.
  if (ItemHelper::ExChangeItem2(_leftId, curNum)) {
    Seams::Notices::Toast(kDone);
    OnClickCancel();
  } else {
    Seams::Notices::Toast(kFailed);
  }
  // Sent after a failed exchange as well, so an existing bag screen rebuilds its grid in either
  // case.
  ZEL::Event::TypeEventSystem::Global().Send(BagRefreshEvent{});
  // After a failure the dialog stays open, so the choice goes back to 0 and the held counts are
  // read again.
  curNum = 0;
  UpdateTexts();
  SyncSlider();
}

}  // namespace App::Runtime::View
