/*
 * Shows the list of titles, either to choose one (type 1) or only to look (type 2). OnShow
 * registers for AchieveEvent, reads the rows from AchievementSystem and gives them to
 * DesignationScrollview, which fills reused ItemAchievement cells. A tapped row sends its id
 * through the global event system, and SetSelect keeps it in tempSelectId. The choice reaches
 * AchievementModel only through OnButtonCloseClick, so closing the view by another path does not
 * save it.
 */
#include "game/views/achieve/AchievementView.h"

#include <algorithm>

#include "framework/event/TypeEventSystem.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/widgets/ButtonEffect.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/systems/achieve/AchievementModel.h"
#include "game/systems/achieve/AchievementSystem.h"
#include "game/views/achieve/AchieveText.h"
#include "game/views/common/ViewKit.h"
#include "game/views/setup/AssignAttrView.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Log.h"

namespace App::Runtime::View {

using AchieveText::Wrap;

namespace {

AchievementModel* AchieveModel() { return QXArchitecture::Interface().GetModel<AchievementModel>(); }

}  // namespace

// ---- a title row ----

void ItemAchievement::UpdateTitleByItemIndex(const AchieveData& data) {
  // An entry without a config row is skipped before anything in the cell is changed.
  if (data.achievementCfg == nullptr) return;
  const auto& row = *data.achievementCfg;
  _id = row.ID();
  // Look only: the rows cannot be tapped; choosing: they can (a picker
  // used both ways enables them again).
  const bool choosing = data.iType != 2;
  // The button's effect is switched together with the button, so a row that cannot be tapped does
  // not react as if it could.
  if (buttonSelect) {
    buttonSelect->SetEnabled(choosing);
    if (auto* effect = buttonSelect->sceneObject()->GetComponent<ZEL::Core::UI::Widgets::ButtonEffect>())
      effect->SetEnabled(choosing);
  }
  // The id is captured by value, so the handler does not depend on the data entry, which SetItems
  // may replace.
  OnClick(buttonSelect, *this, [id = row.ID()](ItemAchievement& item) { item.OnButtonSelectClick(id); });
  const bool unlocked = row.IsUnlock();
  // Both blocks get their texts below, but only the one matching the row's state is visible.
  ViewKit::SetActive(goActive, unlocked);
  ViewKit::SetActive(goUnActive, !unlocked);
  if (textActiveName) textActiveName->SetText(Wrap(row.Name(), StaticHelper::GetColorByAchieve(row.Quality())));
  if (textActiveCondition) textActiveCondition->SetText("激活条件：" + row.DescConditon());
  if (textActiveEffect) textActiveEffect->SetText("效果：" + row.DescEffect());
  AchievementModel* model = AchieveModel();
  // Marks the title saved in the model, and only when choosing; in look-only mode no row is
  // marked.
  ViewKit::SetActive(goSelect, model != nullptr && row.ID() == model->preSelect && data.iType == 1);
  if (textUnActiveName) textUnActiveName->SetText(row.Name());
  if (textUnActiveCondition) textUnActiveCondition->SetText("激活条件：" + row.DescConditon());
  if (textUnActiveEffect) textUnActiveEffect->SetText("效果：" + row.DescEffect());
}

void ItemAchievement::OnButtonSelectClick(std::int32_t id) {
  // The order matters: the event makes SetSelect clear the mark on every shown row, and only then
  // is this row marked. The other way round, the new mark would be cleared at once.
  ZEL::Event::TypeEventSystem::Global().Send(AchieveEvent{id});
  ViewKit::SetActive(goSelect, true);
}

// ---- the list ----

void DesignationScrollview::Hook() {
  // Set up once, as soon as a list is present; the callback holds a Ref to this component and
  // checks it at each fill.
  if (_hooked || !list) return;
  _hooked = true;
  Engine::Ref<DesignationScrollview> self(this);
  list->onFillCell = [self](Engine::ListCell& cell) {
    DesignationScrollview* s = self.Get();
    auto* item = cell.root->GetComponent<ItemAchievement>();
    if (s == nullptr || item == nullptr || cell.index < 0 || cell.index >= static_cast<int>(s->_rows.size())) return;
    item->UpdateTitleByItemIndex(s->_rows[static_cast<std::size_t>(cell.index)]);
  };
}

void DesignationScrollview::SetItems(std::vector<AchieveData> rows) {
  Hook();
  // Stored before the list is updated, since the fill callback reads _rows by cell index.
  _rows = std::move(rows);
  if (!list) return;
  list->SetItemCount(static_cast<int>(_rows.size()));
  list->RefreshShown();
}

// Returns only rows that currently have a cell; SetSelect uses it to clear the marks on screen.
std::vector<ItemAchievement*> DesignationScrollview::Shown() const {
  std::vector<ItemAchievement*> out;
  if (!list) return out;
  for (int i = 0; i < static_cast<int>(_rows.size()); ++i)
    if (Engine::ListCell* cell = list->CellOf(i))
      if (auto* item = cell->root->GetComponent<ItemAchievement>()) out.push_back(item);
  return out;
}

// ---- the picker ----

void AchievementViewController::Register() {
  using C = AchievementViewController;
  // The row and list components are defined here along with the controller, so a single call
  // registers all three.
  Engine::ComponentRegistry::Define<ItemAchievement>("ItemAchievement")
      .Reference("goActive", &ItemAchievement::goActive)
      .Reference("buttonSelect", &ItemAchievement::buttonSelect)
      .Reference("textActiveName", &ItemAchievement::textActiveName)
      .Reference("textActiveCondition", &ItemAchievement::textActiveCondition)
      .Reference("textActiveEffect", &ItemAchievement::textActiveEffect)
      .Reference("goSelect", &ItemAchievement::goSelect)
      .Reference("goUnActive", &ItemAchievement::goUnActive)
      .Reference("textUnActiveName", &ItemAchievement::textUnActiveName)
      .Reference("textUnActiveCondition", &ItemAchievement::textUnActiveCondition)
      .Reference("textUnActiveEffect", &ItemAchievement::textUnActiveEffect);
  Engine::ComponentRegistry::Define<DesignationScrollview>("DesignationScrollview")
      .Reference("list", &DesignationScrollview::list);
  UIController::Define<C>("AchievementViewController")
      .Reference("buttonClose", &C::buttonClose)
      .Reference("textActiveNum", &C::textActiveNum)
      .Reference("scrollview", &C::scrollview);
}

void AchievementView::OnCreate() {
  UIView::OnCreate();
  if (Elements() == nullptr) {
    Engine::Debug::LogError("achievements: the template has no AchievementViewController");
    return;
  }
  OnClick(Elements()->buttonClose, *this, &AchievementView::OnButtonCloseClick);
}

void AchievementView::OnShow() {
  UIView::OnShow();
  AchievementSystem* system = QXArchitecture::Interface().GetSystem<AchievementSystem>();
  AchievementModel* model = AchieveModel();
  AchievementViewController* c = Elements();
  if (system == nullptr || model == nullptr || c == nullptr) return;
  // The picks of this showing's rows (the registration ends with the showing).
  if (_selectHandle == nullptr) {
    // A weak pointer keeps the registration from extending the view's life; an event that finds
    // the view or its object gone is ignored.
    std::weak_ptr<UIView> weak = weak_from_this();
    _selectHandle = ZEL::Event::TypeEventSystem::Global().Register<AchieveEvent>([weak](const AchieveEvent& e) {
      if (auto v = std::dynamic_pointer_cast<AchievementView>(weak.lock()); v != nullptr && v->ViewObject() != nullptr)
        v->SetSelect(e);
    });
  }
  // Rebuilt at each showing, so the count and the rows reflect the unlocks known at that moment.
  AchievementList.clear();
  for (const auto* row : system->getAchieveList()) AchievementList.push_back(row);
  const auto unlocked = std::count_if(AchievementList.begin(), AchievementList.end(), [](const auto* r) { return r->IsUnlock(); });
  if (c->textActiveNum) c->textActiveNum->SetText(std::to_string(unlocked) + "/" + std::to_string(AchievementList.size()));
  // Starts from the saved title, so closing without a tap writes the same id back.
  tempSelectId = model->preSelect;
  // Each opening says what it is for; without a parameter it chooses.
  _iType = Param() != nullptr ? Param()->iType : 1;
  std::vector<AchieveData> rows;
  // Every entry carries the mode, because a cell sees only its own data when it is filled.
  for (const auto* row : AchievementList) rows.push_back({row, _iType});
  if (c->scrollview) c->scrollview->SetItems(std::move(rows));
}

void AchievementView::SetSelect(const AchieveEvent& e) {
  // Only rows with a cell can show a mark, so clearing the shown ones is enough.
  if (AchievementViewController* c = Elements(); c != nullptr && c->scrollview)
    for (ItemAchievement* row : c->scrollview->Shown()) ViewKit::SetActive(row->goSelect, false);
  tempSelectId = e.ID;
}

void AchievementView::OnButtonCloseClick() {
  if (_iType == 1) {
    // An id of 0 means nothing is selected, in which case the stored choice is left untouched.
    if (tempSelectId != 0)
      if (AchievementModel* model = AchieveModel()) {
        model->preSelect = tempSelectId;
        model->SaveData();
      }
    // Runs after the save so that the attribute view, if there is one, refreshes from the new
    // choice. It is refreshed even when the title did not change.
    if (auto* ui = ZEL::Core::UI::UIManager::Instance())
      if (auto assign = ui->GetSingletonView<AssignAttrView>()) assign->RefreshAchieve();
  }
  Close();
}

void AchievementView::OnClose() {
  UIView::OnClose();
  // Drops the mode of this opening. After a look-only showing with type 2, an opening without a
  // parameter thus falls back to type 1.
  ForgetParam();
  if (_selectHandle) _selectHandle->Unregister();
  // The empty handle lets the next OnShow register again; while it is set, OnShow skips the
  // registration.
  _selectHandle.reset();
}

void AchievementView::OnDestroy() {
  UIView::OnDestroy();
  // Covers a view destroyed without being closed; after OnClose the handle is already empty and
  // this does nothing.
  if (_selectHandle) _selectHandle->Unregister();
  _selectHandle.reset();
}

}  // namespace App::Runtime::View
