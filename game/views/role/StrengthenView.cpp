/*
 * Shows the years lived, up to two tips and a list of hints, each with a button that runs its own
 * action. RefreshUI takes the hints from UserSystem and gives them to the scroll view, which keeps
 * them in _data; the list's callbacks build a row for a cell and fill it from there. The change
 * button refreshes only the tips. Closing the screen runs the opener's callback.
 */
#include "game/views/role/StrengthenView.h"

#include <algorithm>

#include "platform/core/FindByPath.h"
#include "framework/ui/core/ViewBinding.h"
#include "game/core/architecture/QXArchitecture.h"
#include "platform/core/Log.h"

namespace App::Runtime::View {

using ZEL::Core::UI::OnClick;

// ---- one row ----

void StrengthTipsItem::CollectViews() {
  Title = Engine::FindByPath<Engine::Text>(_root, "Title");
  Desc = Engine::FindByPath<Engine::Text>(_root, "tips1");
  GoToBtn = Engine::FindByPath<Engine::Button>(_root, "GoToBtn");
}

// The row keeps its own copy of the action, so a tap does not look into _data. Filling the row
// again replaces the action along with the texts.
void StrengthTipsItem::UpdateViews(const TipsItemData& data) {
  if (Title) Title->SetText(data.Title);
  if (Desc) Desc->SetText(data.Desc);
  _callBack = data.GoToCallBack;
}

void StrengthTipsItem::OnClickGoToBtn() const {
  if (_callBack) _callBack();
}

// ---- the list ----

void StrengthenViewScrollView::Register() {
  Engine::ComponentRegistry::Define<StrengthenViewScrollView>("StrengthenViewScrollView")
      .Reference("list", &StrengthenViewScrollView::list);
}

// Sets the list's callbacks once. While there is no list, _hooked stays false, so the next
// SetItems or AddItemsAt tries again.
void StrengthenViewScrollView::Hook() {
  if (_hooked || !list) return;
  _hooked = true;
  Engine::Ref<StrengthenViewScrollView> self(this);
  list->onCellCreated = [](Engine::ListCell& cell) {
    auto item = std::make_shared<StrengthTipsItem>(*cell.root);
    item->CollectViews();
    // The row is a plain holder: the tap is bound to its cell's object.
    OnClick(item->GoToBtn, *cell.root, [weak = std::weak_ptr<StrengthTipsItem>(item)](Engine::SceneObject&) {
      // The row's action may close the screen: it runs on a copy.
      if (auto row = weak.lock()) StrengthTipsItem(*row).OnClickGoToBtn();
    });
    // The cell owns the row through its holder. The tap handler has only a weak pointer, so it
    // does not keep the row alive and does nothing once the row is gone.
    cell.holder = item;
  };
  list->onFillCell = [self](Engine::ListCell& cell) {
    StrengthenViewScrollView* view = self.Get();
    auto* item = cell.Holder<StrengthTipsItem>();
    // An index outside _data leaves the cell as it is; _data must therefore be up to date before
    // the list is told of a change.
    if (view == nullptr || item == nullptr || cell.index < 0 || cell.index >= static_cast<int>(view->_data.size())) return;
    item->UpdateViews(view->_data[static_cast<std::size_t>(cell.index)]);
  };
}

void StrengthenViewScrollView::SetItems(std::vector<TipsItemData> items) {
  Hook();
  // Replaced before SetItemCount, because the fill callback reads _data and skips indices beyond
  // its end.
  _data = std::move(items);
  if (!list) return;
  list->SetItemCount(static_cast<int>(_data.size()));
  list->RefreshShown();
}

void StrengthenViewScrollView::AddItemsAt(int index, std::vector<TipsItemData> items) {
  Hook();
  // With 5 items, index 9 becomes 5 and appends, and index -1 becomes 0 and inserts at the front.
  index = std::clamp(index, 0, static_cast<int>(_data.size()));
  const int count = static_cast<int>(items.size());
  _data.insert(_data.begin() + index, std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
  if (list) list->InsertItems(index, count);
}

void StrengthenViewScrollView::RemoveItemsFrom(int index, int count) {
  if (index < 0 || count <= 0 || index >= static_cast<int>(_data.size())) return;
  // Cut to what is left after index: with 5 items, index 3 and count 10 remove 2, the items 3 and
  // 4. The list gets the same cut count, so it stays in step with _data.
  count = std::min(count, static_cast<int>(_data.size()) - index);
  _data.erase(_data.begin() + index, _data.begin() + index + count);
  if (list) list->RemoveItems(index, count);
}

// Gives null when there is no list, when the list has no cell for the index, or when the cell has
// no such row. The cell keeps ownership of the row.
StrengthTipsItem* StrengthenViewScrollView::ShownItem(int index) {
  Engine::ListCell* cell = list ? list->CellOf(index) : nullptr;
  return cell != nullptr ? cell->Holder<StrengthTipsItem>() : nullptr;
}

// ---- the screen ----

void StrengthenViewController::Register() {
  using C = StrengthenViewController;
  StrengthenViewScrollView::Register();
  UIController::Define<C>("StrengthenViewController")
      .Reference("CloseBtn", &C::CloseBtn)
      .Reference("LifeText", &C::LifeText)
      .Reference("Tips1", &C::Tips1)
      .Reference("Tips2", &C::Tips2)
      .Reference("ChangeTipsBtn", &C::ChangeTipsBtn)
      .Reference("ScrollView", &C::ScrollView);
}

void StrengthenView::OnCreate() {
  UIView::OnCreate();
  StrengthenViewController* c = Elements();
  if (c == nullptr) {
    Engine::Debug::LogError("role: the template has no StrengthenViewController");
    return;
  }
  OnClick(c->CloseBtn, *this, &StrengthenView::OnClickCloseBtn);
  OnClick(c->ChangeTipsBtn, *this, &StrengthenView::OnClickChangeTipBtn);
}

void StrengthenView::OnShow() {
  UIView::OnShow();
  if (Param() == nullptr) {
    Engine::Debug::LogError("role: StrengthenView opened without its StrengthenViewParam");
    return;
  }
  if (Elements() == nullptr) return;
  RefreshUI();
}

void StrengthenView::RefreshUI() {
  StrengthenViewController* c = Elements();
  if (c == nullptr || Param() == nullptr) return;
  if (c->LifeText) c->LifeText->SetText("当前享年：" + std::to_string(Param()->LifeNum));
  auto* users = QXArchitecture::Interface().GetSystem<UserSystem>();
  // Without a UserSystem the hints and tips are left alone, but the years lived above are still
  // written.
  if (c->ScrollView && users != nullptr) c->ScrollView->SetItems(users->GetTipsItemDataList());
  RefreshTips();
}

void StrengthenView::RefreshTips() {
  StrengthenViewController* c = Elements();
  auto* users = QXArchitecture::Interface().GetSystem<UserSystem>();
  if (c == nullptr || Param() == nullptr || users == nullptr) return;
  // Asked for again at each call, so the change button shows whatever UserSystem returns at that
  // moment.
  const std::vector<std::string> tips = users->GetStrengthTips(Param()->LifeNum);
  if (c->Tips1) c->Tips1->SetText(tips.empty() ? "" : tips[0]);
  if (tips.size() >= 2 && c->Tips2) c->Tips2->SetText(tips[1]);
}

void StrengthenView::OnClickChangeTipBtn() { RefreshTips(); }

void StrengthenView::OnClickCloseBtn() { Close(); }

void StrengthenView::OnClose() {
  UIView::OnClose();
  // The parameter goes with this showing: its callback runs once.
  auto param = Param();
  // Forgotten before the callback runs, so that if the callback opens this screen again, the new
  // parameter is not dropped here. The local param keeps the callback reachable.
  ForgetParam();
  if (param != nullptr && param->CallBack) param->CallBack();
}

}  // namespace App::Runtime::View
