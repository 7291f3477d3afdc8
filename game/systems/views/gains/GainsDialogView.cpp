#include "game/systems/views/gains/GainsDialogView.h"

#include <algorithm>

#include "game/core/items/ItemHelper.h"
#include "platform/core/SceneObject.h"

namespace App::Runtime::View {

using Engine::IsNull;

void GainsDialogViewController::VisitReferences(Engine::ReferenceVisitor& v) {
  UIController::VisitReferences(v);
  v(itemGainsScrollView);
  v(sureButton);
}

std::shared_ptr<std::vector<ItemGainsData>> GainsDialogView::BuildRows(const GainsDialogViewParam& param) {
  auto rows = std::make_shared<std::vector<ItemGainsData>>(param.RewardList);
  bool credited = false;
  if (param.IsAddItems) {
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
    std::stable_sort(rows->begin(), rows->end(), [](const ItemGainsData& a, const ItemGainsData& b) {
      return static_cast<int>(a.quality) > static_cast<int>(b.quality);
    });
  }
  return rows;
}

void GainsDialogView::OnCreate() {
  UIView::OnCreate();
  auto* c = ControllerAs<GainsDialogViewController>();
  if (c == nullptr) return;
  _controller = c;
  if (IsNull(c->sureButton)) return;
  std::weak_ptr<UIView> weak = weak_from_this();
  c->sureButton->onClick().RemoveAllListeners();
  c->sureButton->onClick().AddListener(Engine::Delegate<void()>([weak] {
    if (auto view = std::static_pointer_cast<GainsDialogView>(weak.lock())) view->OnClickSure();
  }));
}

void GainsDialogView::OnShow() {
  UIView::OnShow();
  auto param = ParamAs<GainsDialogViewParam>();
  const GainsDialogViewParam none;
  _callBack = param != nullptr ? param->CallBack : nullptr;
  _rows = BuildRows(param != nullptr ? *param : none);
  if (auto* c = _controller.Get(); c != nullptr && !IsNull(c->itemGainsScrollView)) c->itemGainsScrollView->SetItems(_rows);
}

void GainsDialogView::OnClose() {
  UIView::OnClose();
  // Once per opening: a dialog kept for reuse takes the next caller's.
  auto callBack = std::move(_callBack);
  _callBack = nullptr;
  if (callBack) callBack();
}

}  // namespace App::Runtime::View
