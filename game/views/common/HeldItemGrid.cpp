/*
 * Turns taps and holds on item cells into uses of the item. A screen's Tick reaches UpdatePress on
 * each registered button, where HoldRepeat decides whether this frame fires a use, reports a
 * release or does neither. RefreshCount re-reads the units held and, at zero, ends the hold, takes
 * the button off its list and calls RunOut. A button knows its list through a weak pointer, so
 * either can go first.
 */
#include "game/views/common/HeldItemGrid.h"

#include <algorithm>

#include "framework/extensions/RichTextExtension.h"
#include "framework/ui/core/ViewBinding.h"
#include "framework/ui/widgets/ColorString.h"
#include "game/core/items/Item.h"
#include "game/core/items/ItemHelper.h"
#include "game/views/common/ViewKit.h"

namespace App::Runtime::View {

void HeldItemButton::Bind() {
  if (!longPress) longPress = sceneObject()->GetComponent<ZEL::Core::UI::Widgets::ButtonLongPressUpSound>();
  // Returning before _bound is set when no long press was found lets a later Bind try again.
  if (_bound || !longPress) return;
  _bound = true;
  // The long press's own click: the release of a hold gives none.
  ZEL::Core::UI::OnClick(longPress, *this, &HeldItemButton::OnUseItemClick);
}

void HeldItemButton::UpdatePress() {
  switch (_repeat.Poll(longPress && longPress->onPress())) {
    case HoldRepeat::Step::Fire: Use(); break;
    case HoldRepeat::Step::Released:
      if (_savesHolds) ItemHelper::SaveData(false);
      break;
    case HoldRepeat::Step::Idle: break;
  }
  // Checked after the step, so OnNotHeld also runs in the frame of a release and in one where Use
  // spent the last unit and ended the hold.
  if (!_repeat.Repeating()) OnNotHeld();
}

void HeldItemButton::StopHold() {
  // Repeating has to be read before Stop clears it, or the save would be skipped.
  if (_savesHolds && _repeat.Repeating()) ItemHelper::SaveData(false);
  _repeat.Stop();
}

void HeldItemButton::RefreshCount(bool saveHold) {
  const Item* item = ItemHelper::GetItem(itemID);
  itemCount = item != nullptr ? item->LeftNum() : 0;
  if (itemCount > 0) {
    if (ItemCountText) ItemCountText->SetText(std::to_string(itemCount));
    return;
  }
  if (saveHold) {
    StopHold();
  } else {
    // This hold ends without a save here, even for a kind that saves holds.
    _repeat.Stop();
  }
  Leave();
  RunOut();
}

void HeldItemButton::Leave() {
  if (auto presses = _presses.lock()) presses->Remove(this);
}

void HeldItemButton::OnDestroy() {
  // A hold cut short still gets its save. Never through the view manager
  // here: it may be gone already.
  if (_savesHolds && _repeat.Repeating()) ItemHelper::SaveData(false);
  Leave();
}

void HeldItemPresses::Add(HeldItemButton* button) {
  if (button == nullptr) return;
  for (const auto& b : _buttons)
    if (b.Get() == button) return;
  button->_presses = weak_from_this();
  _buttons.emplace_back(button);
}

void HeldItemPresses::Remove(HeldItemButton* button) {
  std::erase_if(_buttons, [button](const auto& b) { return !b || b.Get() == button; });
}

void HeldItemPresses::Tick() {
  const auto buttons = _buttons;
  // A button that an earlier step removed but did not destroy is still polled in this pass; a
  // destroyed one reads as null.
  for (const auto& b : buttons)
    if (HeldItemButton* button = b.Get()) button->UpdatePress();
}

void HeldItemPresses::StopHolds() {
  for (const auto& b : _buttons)
    if (HeldItemButton* button = b.Get()) button->StopHold();
}

void HeldItemPresses::StopAll() {
  StopHolds();
  _buttons.clear();
}

void HeldItemCellBase::Show(const ::cfg::item::ItemCfg* item, int quality, std::int32_t held, std::int32_t gain) {
  if (itemName && item != nullptr)
    itemName->SetText(ZEL::Core::Extensions::RichTextExtension::Color(
        item->Name(), ZEL::Core::UI::Widgets::ColorString::GetColorStringByQuality(static_cast<::cfg::TypeQuality>(quality))));
  if (item != nullptr) ViewKit::LoadItemFrameAndIcon(frame, icon, quality, item->AltasName(), item->Icon());
  if (count) count->SetText(std::to_string(held));
  if (value) value->SetText("+" + std::to_string(gain));
}

void HeldItemCellBase::BindButton(HeldItemButton* button) {
  if (button == nullptr) return;
  if (!button->ItemCountText) button->ItemCountText = count;
  button->Bind();
}

}  // namespace App::Runtime::View
