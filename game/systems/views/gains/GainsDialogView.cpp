/*
 * Turns a reward parameter into display rows, credits them on request and hands them to the grid.
 * Each showing builds the rows afresh and moves the caller's action into the view's keeping. The
 * confirm button merely closes, and the closing runs that action, so the action does not depend on
 * which control ended the dialog.
 */
#include "game/systems/views/gains/GainsDialogView.h"

#include <algorithm>

#include "framework/ui/core/ViewBinding.h"
#include "game/core/items/ItemHelper.h"
#include "platform/core/SceneObject.h"

namespace App::Runtime::View {

using Engine::IsNull;

std::shared_ptr<std::vector<ItemGainsData>> GainsDialogView::BuildRows(const GainsDialogViewParam& param) {
  auto rows = std::make_shared<std::vector<ItemGainsData>>(param.RewardList);
  bool credited = false;
  if (param.IsAddItems) {
    // These rows are credited as given, without the table lookup that the items below go through.
    for (const auto& row : *rows) {
      ItemHelper::AddItem(row.itemID, row.itemCount, false);
      credited = true;
    }
  }
  for (const auto& [id, count] : param.items) {
    const auto* cfg = ItemHelper::GetItemCfg(id);
    if (cfg == nullptr) continue;
    rows->push_back(ItemGainsData{id, count, cfg->Quality()});
    if (param.IsAddItems) {
      ItemHelper::AddItem(id, count, false);
      credited = true;
    }
  }
  // The credits reach the archive even when the caller saved before.
  if (credited) ItemHelper::SaveData(false);
  if (param.IsSort) {
    // Qualities 2, 5, 2 become 5, 2, 2, with the first 2 still ahead of the second.
    std::stable_sort(rows->begin(), rows->end(), [](const ItemGainsData& a, const ItemGainsData& b) {
      return static_cast<int>(a.quality) > static_cast<int>(b.quality);
    });
  }
  return rows;
}

void GainsDialogView::OnCreate() {
  UIView::OnCreate();
  auto* c = Elements();
  if (c == nullptr) return;
  ZEL::Core::UI::OnClick(c->sureButton, *this, &GainsDialogView::OnClickSure);
}

void GainsDialogView::OnShow() {
  UIView::OnShow();
  auto param = Param();
  const GainsDialogViewParam none;
  _callBack = param != nullptr ? param->CallBack : nullptr;
  _rows = BuildRows(param != nullptr ? *param : none);
  if (auto* c = Elements(); c != nullptr && !IsNull(c->itemGainsScrollView)) c->itemGainsScrollView->SetItems(_rows);
}

void GainsDialogView::OnClose() {
  UIView::OnClose();
  // Once per opening: a dialog kept for reuse takes the next caller's.
  auto callBack = std::move(_callBack);
  // A moved-from std::function has an unspecified value, hence the explicit reset. Done before the
  // call, it also leaves nothing to run twice if the action itself leads to another close.
  _callBack = nullptr;
  if (callBack) callBack();
}

}  // namespace App::Runtime::View
