/*
 * Shows a table of quality chances, one row per period. Rows turns the config table into text
 * models, and OnShow hands them to the adapter, which keeps them in a shared vector and tells the
 * list how many there are. The list then asks for cells through the two hooks set in Attach: one
 * finds a cell's texts once, the other fills them from the row at the cell's index.
 */
#include "game/views/plotshop/GhostTipsView.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/core/FindByPath.h"
#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/ui/core/ViewBinding.h"

namespace App::Runtime::View {

using Engine::IsNull;
using ZEL::App::Config::ConfigManager;

namespace {
// A cell that lacks one of the texts still gets the others filled.
void Put(const Engine::Ref<Engine::Text>& t, const std::string& s) {
  if (!IsNull(t)) t->SetText(s);
}
}  // namespace

// The paths are relative to the cell's root, so renaming a child in the cell layout breaks its
// lookup here.
GhostTipsItem::GhostTipsItem(Engine::SceneObject& root)
    : Name(Engine::FindByPath<Engine::Text>(&root, "Name")),
      Putong(Engine::FindByPath<Engine::Text>(&root, "Group/Putong/label")),
      Shishi(Engine::FindByPath<Engine::Text>(&root, "Group/Shishi/label")),
      Chuanshuo(Engine::FindByPath<Engine::Text>(&root, "Group/Chuanshuo/label")),
      Shenhua(Engine::FindByPath<Engine::Text>(&root, "Group/Shenhua/label")) {}

void GhostTipsItem::UpdataData(const GhostTipsItemModel& model) {
  Put(Name, model.Name);
  Put(Putong, model.Putong);
  Put(Shishi, model.Shishi);
  Put(Chuanshuo, model.Chuanshuo);
  Put(Shenhua, model.Shenhua);
}

void GhostTipsGridAdapter::Attach(Engine::ListView* list) {
  _list = list;
  if (list == nullptr) return;
  list->onCellCreated = [](Engine::ListCell& cell) { cell.holder = std::make_shared<GhostTipsItem>(*cell.root); };
  // The hook shares the rows, so it never reaches the adapter itself.
  list->onFillCell = [data = _data](Engine::ListCell& cell) {
    // An index outside the rows leaves the cell's texts as they were.
    if (cell.index >= 0 && cell.index < static_cast<int>(data->size()))
      cell.Holder<GhostTipsItem>()->UpdataData((*data)[cell.index]);
  };
}

void GhostTipsGridAdapter::SetItems(std::vector<GhostTipsItemModel> items) {
  *_data = std::move(items);
  // The new rows are assigned into the existing vector, because the fill hook holds that same
  // vector; pointing _data at another one would leave the hook reading the old rows. The list
  // hears of the count only after the rows are in place.
  if (Engine::ListView* list = _list.Get()) list->SetItemCount(static_cast<int>(_data->size()));
}

void GhostTipsGridAdapter::AddItemsAt(int index, const std::vector<GhostTipsItemModel>& items) {
  // An index equal to the size is accepted and appends: with 3 rows, 0 to 3 are valid and 4 is
  // ignored.
  if (index < 0 || index > static_cast<int>(_data->size())) return;
  _data->insert(_data->begin() + index, items.begin(), items.end());
  if (Engine::ListView* list = _list.Get()) list->InsertItems(index, static_cast<int>(items.size()));
}

void GhostTipsGridAdapter::RemoveItemsFrom(int index, int count) {
  if (index < 0 || count <= 0 || index >= static_cast<int>(_data->size())) return;
  // Cuts the count to the rows that exist, and the list is told the cut number: with 5 rows, index
  // 3 and count 10 remove 2.
  count = std::min(count, static_cast<int>(_data->size()) - index);
  _data->erase(_data->begin() + index, _data->begin() + index + count);
  if (Engine::ListView* list = _list.Get()) list->RemoveItems(index, count);
}

void GhostTipsViewController::Register() {
  ZEL::Core::UI::UIController::Define<GhostTipsViewController>("GhostTipsViewController")
      .Reference("GhostTipsGridAdapter", &GhostTipsViewController::GhostTipsGridAdapter)
      .Reference("BtnClose", &GhostTipsViewController::BtnClose);
}

std::vector<GhostTipsItemModel> GhostTipsView::Rows() {
  std::vector<GhostTipsItemModel> rows;
  for (const auto& period : ConfigManager::Tables().Period().DataList()) {
    const auto& hidden = period->HideSetAttrs();
    // Setting i as a percentage text: settings of 60 and 40 alone give 60%, 40%, 0% and 0%.
    auto chance = [&](std::size_t i) { return std::to_string(i < hidden.size() ? hidden[i].Value() : 0) + "%"; };
    rows.push_back({period->Name(), chance(0), chance(1), chance(2), chance(3)});
  }
  return rows;
}

void GhostTipsView::OnCreate() {
  UIView::OnCreate();
  GhostTipsViewController* c = Elements();
  if (c == nullptr) return;
  // The hooks must be in place before OnShow sets the rows, since SetItems reaches the list
  // through the reference kept here.
  _adapter.Attach(c->GhostTipsGridAdapter.Get());
  ZEL::Core::UI::OnClick(c->BtnClose, *this, [](GhostTipsView& v) { v.Close(); });
}

void GhostTipsView::OnShow() {
  UIView::OnShow();
  _adapter.SetItems(Rows());
}

}  // namespace App::Runtime::View
